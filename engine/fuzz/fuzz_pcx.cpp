// Any PCX image decodes into small 8- and 16-bit targets without writing outside them.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzPictureDecode(data, size, "pcx", kCanvasDepth8, kCanvasDepth16);
}
