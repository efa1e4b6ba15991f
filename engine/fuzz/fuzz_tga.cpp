// Any file image decodes into small targets of every depth and position
// without writing outside them (the sanitizer watches the canvas buffers).
#include <cstddef>
#include <cstdint>

#include "canvas/canvas.h"
#include "image/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  const i16 x = static_cast<i16>(static_cast<i8>(data[0]));
  const i16 y = static_cast<i16>(static_cast<i8>(data[1]));
  BitmapPainter p;
  p.LoadImage(data + 2, static_cast<u32>(size - 2), "tga");
  for (u32 depth : {kCanvasDepth16, kCanvasDepth32}) {
    Canvas c(37, 23, 1, kCanvasMemory | depth);
    p.target = &c;
    p.x = x;
    p.y = y;
    p.transparentFlag = data[0] & 1;
    p.transparentIndex = 0xFF;
    p.Decode(1, 0);
    p.Decode(0, 1);
  }
  return 0;
}
