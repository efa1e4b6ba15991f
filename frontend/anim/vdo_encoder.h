// Our ".vdo" encoder (the layout is in vdo_player.h): each frame is packed
// every way the format has and the smallest is kept (on a tie, the lower
// packing).
#pragma once

#include <array>
#include <span>
#include <vector>

#include "anim/vdo_player.h"

struct VdoEncodedFrame {
  u8 packing = kVdoRaw;
  std::vector<u8> data;
};

// `picture` as drawn over `previous` (both of one size).
VdoEncodedFrame EncodeVdoFrame(std::span<const u8> previous, std::span<const u8> picture);

// A whole file of `pictures` (each width x height bytes), the first drawn
// over a zeroed picture. `paletteRgb` holds red, green, blue per entry.
// *packings, when given, receives the packing of each frame.
std::vector<u8> EncodeVdoFile(const std::array<u8, kVdoPaletteSize>& paletteRgb, u32 width,
                              u32 height, std::span<const std::vector<u8>> pictures,
                              std::vector<u8>* packings = nullptr);
