// Writes a few animations made by our encoder into the folder given as the
// argument.
#include <array>
#include <vector>

#include "anim/vdo_encoder.h"
#include "seed_corpus.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::array<u8, kVdoPaletteSize> palette{};
  // The cast wraps the index at 256, so the values repeat from 0.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<u8>(i);
  constexpr u32 kW = 64, kH = 48;
  std::vector<std::vector<u8>> frames;
  std::vector<u8> pic(kW * kH, 0);
  // Draws diagonal stripes over the picture before, so frames share pixels. Stripes widen from 2
  // to 7 pixels in every 23, and the colour wraps: frame 5 at x = 63 gives 263, stored as 7.
  for (int f = 0; f < 6; ++f) {
    for (u32 y = 0; y < kH; ++y)
      for (u32 x = 0; x < kW; ++x)
        if ((x + y + static_cast<u32>(f) * 5) % 23 < static_cast<u32>(f) + 2)
          pic[y * kW + x] = static_cast<u8>(f * 40 + x);
    frames.push_back(pic);
  }
  std::vector<std::vector<u8>> none;
  // The first seed that cannot be saved stops the rest and makes the exit code 1.
  bool ok = SaveSeed(argv[1], "empty", EncodeVdoFile(palette, kW, kH, none)) &&
            SaveSeed(argv[1], "one", EncodeVdoFile(palette, kW, kH, {frames.data(), 1})) &&
            SaveSeed(argv[1], "six", EncodeVdoFile(palette, kW, kH, frames));
  return ok ? 0 : 1;
}
