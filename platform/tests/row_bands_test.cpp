// The bands the sdl2 present shows of a frame over what its window shows,
// and the headless display's check of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display.h"

namespace {

using platform::ChangedRowBands;
using platform::Display;
using platform::RowBand;
using platform::RowSpans;
using Bands = std::vector<RowBand>;

constexpr int kWidth = 40, kHeight = 30, kGap = 4;

struct Frame {
  std::vector<std::uint16_t> back = std::vector<std::uint16_t>(kWidth * kHeight, 7);
  std::vector<std::uint16_t> shown = back;
  // Every row maybe changed, whole.
  std::vector<RowSpans> hints = std::vector<RowSpans>(kHeight, RowSpans{0, 0, 0, kWidth});
  void Change(int x, int y) { ++back[static_cast<std::size_t>(y * kWidth + x)]; }
  Bands Unhinted() const {
    return ChangedRowBands(back.data(), shown.data(), kWidth, kHeight, nullptr, kGap);
  }
  Bands Hinted() const {
    return ChangedRowBands(back.data(), shown.data(), kWidth, kHeight, hints.data(), kGap);
  }
};

// A row's band reaches from its first to its last changed pixel; rows closer
// than the gap share a band, which covers the columns of all of them.
TEST(ChangedRowBands, ComparesWholeRowsAndJoinsNearOnes) {
  struct Case {
    std::vector<std::pair<int, int>> pixels;  // x, y
    Bands bands;
  };
  const Case cases[] = {
      {{}, {}},
      {{{0, 0}}, {{0, 1, 0, 1}}},
      {{{kWidth - 1, 5}}, {{5, 6, kWidth - 1, kWidth}}},
      {{{kWidth / 2, 29}, {3, 29}}, {{29, 30, 3, kWidth / 2 + 1}}},
      {{{kWidth - 1, 3}, {kWidth - 2, 6}}, {{3, 7, kWidth - 2, kWidth}}},  // three rows between
      {{{kWidth - 1, 3}, {kWidth - 1, 8}},
       {{3, 4, kWidth - 1, kWidth}, {8, 9, kWidth - 1, kWidth}}},  // four between: two bands
      {{{1, 10}, {kWidth - 1, 11}, {30, 12}}, {{10, 13, 1, kWidth}}},
  };
  for (const Case& c : cases) {
    Frame f;
    for (auto [x, y] : c.pixels) f.Change(x, y);
    EXPECT_EQ(f.Unhinted(), c.bands)
        << "first pixel at row " << (c.pixels.empty() ? -1 : c.pixels[0].second);
    // Rows maybe changed whole are compared just the same.
    EXPECT_EQ(f.Hinted(), c.bands);
  }
}

// Pixels no hint covers are not looked at, those changed are shown without
// a comparison, and only the columns maybe changed are compared.
TEST(ChangedRowBands, HintsSayWhatIsShownWithoutComparing) {
  Frame f;
  for (RowSpans& s : f.hints) s = RowSpans{};
  f.Change(kWidth - 1, 2);     // no hint: a miss the present may not find
  f.hints[10] = {5, 9, 0, 0};  // repainted the same pixels: shown all the same
  f.hints[20] = {0, 0, 10, 30};
  f.Change(12, 20);  // maybe: found
  f.Change(35, 20);  // beside what was maybe changed: a miss
  // Maybe changed on both sides of what changed: widened by what differs.
  f.hints[25] = {10, 20, 0, kWidth};
  f.Change(2, 25);
  f.Change(18, 25);
  f.hints[26] = {10, 20, 0, kWidth};
  f.Change(33, 26);
  EXPECT_EQ(f.Hinted(), (Bands{{10, 11, 5, 9}, {20, 21, 12, 13}, {25, 27, 2, 34}}));
  EXPECT_EQ(
      platform::RowsChangedOutside(f.back.data(), f.shown.data(), kWidth, kHeight, f.Hinted()), 2u);
  EXPECT_EQ(f.Unhinted(), (Bands{{2, 3, kWidth - 1, kWidth}, {20, 21, 12, 36}, {25, 27, 2, 34}}));
}

// The headless display lays the rectangles out as the sdl2 one does and
// counts the rows a frame changed outside what the window would show.
TEST(HeadlessDisplay, CountsRowsChangedOutsideItsHints) {
  std::unique_ptr<Display> d = platform::CreateHeadlessDisplay();
  ASSERT_TRUE(d->Init(kWidth, kHeight, 16, false));
  std::vector<std::uint16_t> front;
  ASSERT_TRUE(d->ReadFront(&front));  // from now on the front is kept and checked
  platform::DisplayLock lock;
  auto frame = [&](auto draw) {
    EXPECT_TRUE(d->Lock(&lock));
    d->BeginRowHints();
    draw([&](int x, int y) { ++lock.pixels[y * (lock.pitch / 2) + x]; });
    bool lost = false;
    EXPECT_TRUE(d->Present(&lost));
    return d->RowHintMisses();
  };
  EXPECT_EQ(frame([&](auto put) {
              d->HintRect(4, 2, 10, 6, Display::kRowChanged);
              d->HintRect(20, 3, 30, 4, Display::kRowMaybe);
              d->HintRect(-5, 28, 3, 99, Display::kRowMaybe);  // clipped to the screen
              put(4, 2), put(9, 5), put(25, 3), put(0, 29);
            }),
            0u);
  EXPECT_EQ(frame([&](auto put) {
              d->HintRect(4, 2, 10, 6, Display::kRowChanged);
              d->HintRect(0, 10, kWidth, 12, Display::kRowKept);  // tells nothing
              put(10, 2);                                         // right of the rectangle
              put(5, 6);                                          // below it
              put(30, 10);                                        // kept
            }),
            3u);
  // An unhinted frame is compared whole: nothing is missed.
  EXPECT_TRUE(d->Lock(&lock));
  lock.pixels[7] = 1;
  bool lost = false;
  EXPECT_TRUE(d->Present(&lost));
  EXPECT_EQ(d->RowHintMisses(), 3u);
}

}  // namespace
