/*
 * Encodes pixels into complete picture files held in a byte vector. Each encoder returns an empty
 * vector for a size its 16-bit header fields cannot hold, then writes the header, then packs the
 * rows one at a time, so no run crosses a row end.
 */
#include "image/image_writer.h"

#include "image/bitmap.h"

namespace {

void Put16(std::vector<u8>& out, u32 v) {
  out.push_back(static_cast<u8>(v));
  out.push_back(static_cast<u8>(v >> 8));
}

}  // namespace

std::vector<u8> EncodePcx8(u32 width, u32 height, const u8* indexes, const u8* paletteRgb) {
  std::vector<u8> out;
  if (width == 0 || height == 0 || width > 65535 || height > 65535) return out;
  const u32 bytesPerLine = (width + 1) & ~1u;  // rows hold an even number of bytes
  out.assign(kPcxHeaderBytes, 0);
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  out[8] = static_cast<u8>(width - 1);
  out[9] = static_cast<u8>((width - 1) >> 8);
  out[10] = static_cast<u8>(height - 1);
  out[11] = static_cast<u8>((height - 1) >> 8);
  out[12] = 72;  // resolution
  out[14] = 72;
  out[65] = 1;  // planes
  out[66] = static_cast<u8>(bytesPerLine);
  out[67] = static_cast<u8>(bytesPerLine >> 8);
  out[68] = 1;  // colour palette
  for (u32 y = 0; y < height; ++y) {
    const u8* row = indexes + static_cast<std::size_t>(y) * width;
    for (u32 x = 0; x < bytesPerLine;) {
      const u8 v = x < width ? row[x] : 0;
      u32 n = 1;
      while (x + n < bytesPerLine && n < 63 && (x + n < width ? row[x + n] : 0) == v) ++n;
      // The low six bits carry the run length, hence the limit of 63. A single byte of 0xC0 or
      // more would read as a run mark, so it gets a count of one: 0xC5 becomes 0xC1 0xC5, while
      // three 7s become 0xC3 0x07.
      if (n > 1 || v >= 0xC0) out.push_back(static_cast<u8>(0xC0 | n));
      out.push_back(v);
      x += n;
    }
  }
  out.push_back(12);
  out.insert(out.end(), paletteRgb, paletteRgb + 768);
  return out;
}

std::vector<u8> EncodeTga32(u32 width, u32 height, const u8* rgba, bool rle) {
  std::vector<u8> out;
  if (width == 0 || height == 0 || width > 65535 || height > 65535) return out;
  out.assign(12, 0);
  out[2] = rle ? 10 : 2;
  Put16(out, width);
  Put16(out, height);
  out.push_back(32);
  out.push_back(8);  // eight alpha bits, bottom row first
  // The cast keeps large pictures from overflowing 32-bit arithmetic.
  auto pixel = [&](u32 x, u32 y) { return rgba + (static_cast<std::size_t>(y) * width + x) * 4; };
  auto put = [&](const u8* p) {
    out.push_back(p[2]);
    out.push_back(p[1]);
    out.push_back(p[0]);
    out.push_back(p[3]);
  };
  auto same = [](const u8* a, const u8* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
  };
  for (u32 r = 0; r < height; ++r) {
    const u32 y = height - 1 - r;
    if (!rle) {
      for (u32 x = 0; x < width; ++x) put(pixel(x, y));
      continue;
    }
    // Packets never cross a row.
    for (u32 x = 0; x < width;) {
      u32 n = 1;
      while (x + n < width && n < 128 && same(pixel(x, y), pixel(x + n, y))) ++n;
      if (n > 1) {
        out.push_back(static_cast<u8>(0x80 | (n - 1)));
        put(pixel(x, y));
        x += n;
        continue;
      }
      // Pixel x differs from the next one or ends the row, so the loop below takes at least one
      // pixel and n - 1 cannot wrap. It stops before a pixel that equals its successor: A A A B C
      // C gives 0x82 A, 0x00 B, 0x81 C.
      u32 start = x;
      n = 0;
      while (x < width && n < 128 && !(x + 1 < width && same(pixel(x, y), pixel(x + 1, y))))
        ++x, ++n;
      out.push_back(static_cast<u8>(n - 1));
      for (u32 i = start; i < x; ++i) put(pixel(i, y));
    }
  }
  return out;
}
