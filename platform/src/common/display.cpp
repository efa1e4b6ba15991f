/*
 * Chooses a display backend, passes word of a lost display to one registered handler, and works
 * out which parts of a 16-bit frame need showing again. LayOutRowHints folds the hint rectangles
 * into two column ranges for each row. ChangedRowBands can take such ranges to compare the new
 * frame (back) with the displayed one (shown) only where needed, and joins nearby changed rows
 * into bands. RowsChangedOutside checks the other way round: it compares what the bands leave out
 * and counts the rows that were missed.
 */
#include "platform/display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

#ifndef VENDARIA_HAVE_SDL2
// Lets CreateDisplay name this backend in a build without SDL2; asking for it then yields null, as
// an unknown name does.
std::unique_ptr<Display> CreateSdl2Display() {
  return nullptr;
}
#endif

namespace {
void (*g_displayLost)(const char*) = nullptr;
}

void SetDisplayLostHandler(void (*handler)(const char* why)) {
  g_displayLost = handler;
}

void ReportDisplayLost(const char* why) {
  // With no handler set the report is dropped.
  if (g_displayLost) g_displayLost(why);
}

void Display::LayOutRowHints() {
  hints_.assign(static_cast<std::size_t>(height_ > 0 ? height_ : 0), RowSpans{});
  auto widen = [](std::int16_t* left, std::int16_t* right, int l, int r) {
    // A span whose left is not below its right is empty, so it takes the new columns whole instead
    // of merging with meaningless ends.
    if (*left >= *right) {
      *left = static_cast<std::int16_t>(l);
      *right = static_cast<std::int16_t>(r);
      return;
    }
    if (l < *left) *left = static_cast<std::int16_t>(l);
    if (r > *right) *right = static_cast<std::int16_t>(r);
  };
  // Rows index hints_ directly, so rectangles must already lie within the height. Two with the
  // same hint on one row merge with the gap between them: 10..20 and 40..50 become 10..50.
  for (const HintRectangle& h : rects_)
    for (int y = h.top; y < h.bottom; ++y) {
      RowSpans& s = hints_[static_cast<std::size_t>(y)];
      if (h.hint == kRowChanged)
        widen(&s.changedLeft, &s.changedRight, h.left, h.right);
      else
        widen(&s.maybeLeft, &s.maybeRight, h.left, h.right);
    }
}

namespace {

// Widens [*first, *last] to the pixels of [from, to) where a and b differ;
// false when none does.
bool WidenToDifferences(const std::uint16_t* a, const std::uint16_t* b, int from, int to,
                        int* first, int* last) {
  // Besides settling unchanged ranges quickly, this proves that a difference exists, which is why
  // the pixel scans below need no bounds check.
  if (from >= to ||
      std::memcmp(a + from, b + from, static_cast<std::size_t>(to - from) * sizeof *a) == 0)
    return false;
  // Whole chunks compared first: a row seldom differs pixel by pixel.
  constexpr int kChunk = 32;
  constexpr std::size_t kChunkBytes = kChunk * sizeof *a;
  // With only pixel 70 of 0..100 differing, l jumps to 32 and 64, then steps to 70; fewer than 32
  // pixels remain, so r steps back singly from 99 to 70.
  int l = from, r = to;
  while (r - l >= kChunk && std::memcmp(a + l, b + l, kChunkBytes) == 0) l += kChunk;
  while (a[l] == b[l]) ++l;
  while (r - l >= kChunk && std::memcmp(a + r - kChunk, b + r - kChunk, kChunkBytes) == 0)
    r -= kChunk;
  --r;
  while (a[r] == b[r]) --r;
  // The ends only ever move outwards, so calls for separate parts of a row add up to one range.
  if (l < *first) *first = l;
  if (r > *last) *last = r;
  return true;
}

}  // namespace

std::vector<RowBand> ChangedRowBands(const std::uint16_t* back, const std::uint16_t* shown,
                                     int width, int height, const RowSpans* hints, int gap) {
  const std::size_t row = static_cast<std::size_t>(width);
  // The columns [*left, *right) of row y to show; false when none.
  auto changed = [&](int y, int* left, int* right) {
    const std::uint16_t* a = back + y * row;
    const std::uint16_t* b = shown + y * row;
    // This is the empty range; the first difference found replaces both ends.
    int first = width, last = -1;
    if (!hints) {
      WidenToDifferences(a, b, 0, width, &first, &last);
    } else {
      const RowSpans& s = hints[y];
      const int cl = s.changedLeft, cr = s.changedRight;
      const int ml = s.maybeLeft, mr = s.maybeRight;
      if (cl < cr) {
        // Columns hinted as changed are taken without comparing them.
        first = cl;
        last = cr - 1;
        // What is maybe changed left and right of what changed.
        if (ml < mr) {
          // For changed 20..40 and maybe 10..60, only 10..20 and 40..60 are compared. If maybe
          // lies wholly to one side, the other call gets from >= to and finds nothing.
          WidenToDifferences(a, b, ml, std::min(mr, cl), &first, &last);
          WidenToDifferences(a, b, std::max(ml, cr), mr, &first, &last);
        }
      } else if (ml < mr) {
        WidenToDifferences(a, b, ml, mr, &first, &last);
      }
    }
    if (last < first) return false;
    *left = first;
    *right = last + 1;
    return true;
  };
  std::vector<RowBand> bands;
  int y = 0, left = 0, right = 0;
  while (y < height && !changed(y, &left, &right)) ++y;
  while (y < height) {
    RowBand band{y, y + 1, left, right};
    int quiet = 0;
    // A band ends after `gap` unchanged rows in succession. With gap 2 and rows 3, 5 and 9
    // changed, the bands are 3..6 and 9..10; with gap 0 no rows are joined.
    for (int r = band.bottom; r < height && quiet < gap; ++r) {
      if (changed(r, &left, &right)) {
        band.bottom = r + 1;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    bands.push_back(band);
    // The quiet rows have been compared already, so the search resumes after them.
    y = band.bottom + quiet;
    while (y < height && !changed(y, &left, &right)) ++y;
  }
  return bands;
}

std::uint64_t RowsChangedOutside(const std::uint16_t* back, const std::uint16_t* shown, int width,
                                 int height, const std::vector<RowBand>& bands) {
  const std::size_t row = static_cast<std::size_t>(width);
  auto differs = [&](int y, int from, int to) {
    return from < to && std::memcmp(back + y * row + from, shown + y * row + from,
                                    static_cast<std::size_t>(to - from) * sizeof *back) != 0;
  };
  std::uint64_t misses = 0;
  int y = 0;
  // y only moves forward, so the bands must be sorted from top to bottom and must not overlap. A
  // row counts once even if it differs on both sides of its band.
  for (const RowBand& b : bands) {
    for (; y < b.top; ++y) misses += differs(y, 0, width);
    for (; y < b.bottom; ++y) misses += differs(y, 0, b.left) || differs(y, b.right, width);
  }
  for (; y < height; ++y) misses += differs(y, 0, width);
  return misses;
}

std::unique_ptr<Display> CreateDisplay(const char* name) {
  // An explicit name wins over the environment, and an empty string counts as unset in both.
  if (!name || !*name) name = std::getenv("VENDARIA_BACKEND");
  // Unset means a real display; without one the caller reports why.
  if (!name || !*name) {
#ifdef VENDARIA_HAVE_SDL2
    return CreateSdl2Display();
#else
    return CreateHeadlessDisplay();
#endif
  }
  if (std::strcmp(name, "headless") == 0) return CreateHeadlessDisplay();
  if (std::strcmp(name, "sdl2") == 0) return CreateSdl2Display();
  return nullptr;
}

}  // namespace platform
