// The body shared by the picture fuzzers: any file image decodes into small
// targets of two depths and any position without writing outside them (the
// sanitizer watches the canvas buffers). The first two bytes pick the place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "canvas/canvas.h"
#include "image/bitmap.h"

inline int FuzzPictureDecode(const std::uint8_t* data, std::size_t size, const char* kind,
                             u32 firstDepth, u32 secondDepth) {
  if (size < 2) return 0;
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  const i16 x = static_cast<i16>(static_cast<i8>(data[0]));
  const i16 y = static_cast<i16>(static_cast<i8>(data[1]));
  BitmapPainter p;
  (void)p.LoadImage(data + 2, static_cast<u32>(size - 2), kind);
  for (u32 depth : {firstDepth, secondDepth}) {
    Canvas c(37, 23, 1, kCanvasMemory | depth);
    p.target = &c;
    p.x = x;
    p.y = y;
    p.transparentFlag = data[0] & 1;
    p.transparentIndex = 0xFF;
    (void)p.Decode(1, 0);
    (void)p.Decode(0, 1);
  }
  return 0;
}
