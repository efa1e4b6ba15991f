// ByteReader and ByteWriter are header-only; this unit keeps the engine
// library non-empty and checks the header compiles on its own.
#include "base/bytes.h"
