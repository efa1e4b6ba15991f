// The display's 16-bit pixel layout, kept once for the whole program.
//
// The engine draws 16-bit pixels with five bits per channel. Each channel's
// shift comes from the mask the display reports; a six-bit channel's shift is
// raised by one so that its lowest bit stays 0 in pixels the engine makes.
// Colours travel as 0xRRGGBBxx and become pixels only through this format.
#pragma once

#include "base/types.h"

struct RgbFormat {
  u32 redShift = 0, greenShift = 0, blueShift = 0;
  u32 redMask = 0, greenMask = 0, blueMask = 0;  // five bits at each shift
  // byte 0: 16 - red shift, byte 1: blue shift, byte 2: green shift.
  u32 unpackCounts = 0;
  // byte 0: 24 - red shift, byte 1: (8 - blue shift) % 16, byte 2: (8 - green shift) % 16.
  u32 packCounts = 0;
};

// The current display format (all zero until SetRgbFormat runs).
const RgbFormat& DisplayRgb();
// Derives the format from the three channel masks the display reports.
void SetRgbFormat(u32 redMask, u32 greenMask, u32 blueMask);

// 0xRRGGBBxx to a display pixel: the top five bits of each channel.
inline u16 PackRgb(u32 colour) {
  const RgbFormat& f = DisplayRgb();
  return static_cast<u16>((((colour >> 27) << f.redShift) & f.redMask) |
                          (((colour >> 19) << f.greenShift) & f.greenMask) |
                          (((colour >> 11) << f.blueShift) & f.blueMask));
}
// A display pixel back to 0xRRGGBB00 with five-bit channels.
inline u32 UnpackRgb(u16 pixel) {
  const RgbFormat& f = DisplayRgb();
  return (((pixel & f.redMask) >> f.redShift) << 27) |
         (((pixel & f.greenMask) >> f.greenShift) << 19) |
         (((pixel & f.blueMask) >> f.blueShift) << 11);
}
// Five-bit channels to a display pixel.
inline u16 PackFive(u32 r, u32 g, u32 b) {
  const RgbFormat& f = DisplayRgb();
  return static_cast<u16>(((r & 31) << f.redShift) | ((g & 31) << f.greenShift) |
                          ((b & 31) << f.blueShift));
}
