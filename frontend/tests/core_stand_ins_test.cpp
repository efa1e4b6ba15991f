// The Core's seams on their stand-ins before each test.
#include "core_stand_ins.h"
