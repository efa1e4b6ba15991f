// Any TGA image decodes into small 16- and 32-bit targets without writing outside them.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzPictureDecode(data, size, "tga", kCanvasDepth16, kCanvasDepth32);
}
