// The bands the sdl2 present shows of a frame over what its window shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace {

using platform::ChangedRowBands;
using platform::Display;
using platform::RowBand;
using Bands = std::vector<RowBand>;

constexpr int kWidth = 40, kHeight = 30, kGap = 4;

struct Frame {
  std::vector<std::uint16_t> back = std::vector<std::uint16_t>(kWidth * kHeight, 7);
  std::vector<std::uint16_t> shown = back;
  std::vector<std::uint8_t> hints = std::vector<std::uint8_t>(kHeight, Display::kRowMaybe);
  void Change(int x, int y) { ++back[static_cast<std::size_t>(y * kWidth + x)]; }
  Bands Unhinted() const {
    return ChangedRowBands(back.data(), shown.data(), kWidth, kHeight, nullptr, kGap);
  }
  Bands Hinted() const {
    return ChangedRowBands(back.data(), shown.data(), kWidth, kHeight, hints.data(), kGap);
  }
};

// A pixel anywhere in a row makes it changed, its last one too; rows closer
// than the gap share a band.
TEST(ChangedRowBands, ComparesWholeRowsAndJoinsNearOnes) {
  struct Case {
    std::vector<std::pair<int, int>> pixels;  // x, y
    Bands bands;
  };
  const Case cases[] = {
      {{}, {}},
      {{{0, 0}}, {{0, 1}}},
      {{{kWidth - 1, 5}}, {{5, 6}}},
      {{{kWidth / 2, 29}}, {{29, 30}}},
      {{{kWidth - 1, 3}, {kWidth - 2, 6}}, {{3, 7}}},          // three rows between: one band
      {{{kWidth - 1, 3}, {kWidth - 1, 8}}, {{3, 4}, {8, 9}}},  // four between: two
      {{{1, 10}, {kWidth - 1, 11}, {30, 12}}, {{10, 13}}},
  };
  for (const Case& c : cases) {
    Frame f;
    for (auto [x, y] : c.pixels) f.Change(x, y);
    EXPECT_EQ(f.Unhinted(), c.bands)
        << "first pixel at row " << (c.pixels.empty() ? -1 : c.pixels[0].second);
    // Rows maybe changed are compared just the same.
    EXPECT_EQ(f.Hinted(), c.bands);
  }
}

// Rows kept are not looked at, rows changed are shown without a comparison.
TEST(ChangedRowBands, HintsSayWhatIsShownWithoutComparing) {
  Frame f;
  f.Change(kWidth - 1, 2);   // kept: a miss the present may not find
  f.Change(kWidth - 1, 20);  // maybe: found
  f.hints[2] = Display::kRowKept;
  f.hints[10] = Display::kRowChanged;  // repainted the same pixels: shown all the same
  for (int y = 11; y < 20; ++y) f.hints[y] = Display::kRowKept;
  EXPECT_EQ(f.Hinted(), (Bands{{10, 11}, {20, 21}}));
  EXPECT_EQ(f.Unhinted(), (Bands{{2, 3}, {20, 21}}));
}

}  // namespace
