/*
 * Turns the three channel masks reported by the display into the shifts, masks and packed shift
 * counts that pixel code reads through DisplayRgb, replacing the shared copy in one assignment.
 */
#include "canvas/rgb_format.h"

#include "memory/debug_log.h"

namespace {

RgbFormat g_format;

u32 TrailingZeros(u32 mask) {
  // Without this test a zero mask would loop forever.
  if (mask == 0) return 0;
  u32 n = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++n;
  }
  return n;
}

u32 ChannelBits(u32 mask) {
  return (mask >> TrailingZeros(mask)) & 0x20u ? 6 : 5;
}

// The shift of the channel's five high bits.
u32 ChannelShift(u32 mask) {
  u32 shift = TrailingZeros(mask);
  // For green mask 0x7E0 the shift starts at 5; bit 5 of 0x3F is set, so it becomes 6 and the
  // five-bit mask is 0x7C0.
  if ((mask >> shift) & 0x20u) ++shift;
  return shift;
}

}  // namespace

const RgbFormat& DisplayRgb() {
  return g_format;
}

void SetRgbFormat(u32 redMask, u32 greenMask, u32 blueMask) {
  RgbFormat f;
  f.redShift = ChannelShift(redMask);
  f.greenShift = ChannelShift(greenMask);
  f.blueShift = ChannelShift(blueMask);
  f.redMask = 0x1Fu << f.redShift;
  f.greenMask = 0x1Fu << f.greenShift;
  f.blueMask = 0x1Fu << f.blueShift;
  f.unpackCounts = ((16 - f.redShift) & 0xFF) | (f.blueShift << 8) | (f.greenShift << 16);
  f.packCounts = ((24 - f.redShift) & 0xFF) | (((8 - f.blueShift) & 15) << 8) |
                 (((8 - f.greenShift) & 15) << 16);
  g_format = f;
  DebugMessage(FormatDebugText("RGB in format %u:%u:%u, Masks reported as %x:%x:%x",
                               ChannelBits(redMask), ChannelBits(greenMask), ChannelBits(blueMask),
                               redMask, greenMask, blueMask));
}
