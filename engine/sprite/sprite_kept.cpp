#include "sprite/sprite_kept.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "canvas/canvas.h"
#include "sprite/sprite_manager.h"
#include "sprite/sprite_record.h"

namespace {

struct Look {
  u64 changes = 0;
  bool kept = false;   // false: the sprite draws through the sprite manager
  bool whole = false;  // every pixel is the sprite's: a run a row, its width
  u16 width = 0, height = 0;
  std::vector<u16> pixels;  // width * height, only the runs' are the sprite's
  struct Run {
    u16 y, x, n;
  };
  std::vector<Run> runs;  // by row
};

// Few sprites are drawn this way (the controls' faces): a look is made again
// when any book changed, and all are dropped past a bound of their number or
// of their pixels' bytes. A screen's whole background is drawn only when the
// screen changes and is not worth its copy.
constexpr std::size_t kMaxLooks = 512;
constexpr std::size_t kMaxBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxLookPixels = std::size_t{1} << 17;
std::map<std::tuple<const SpriteManager*, u16, u16>, Look> looks;
std::size_t keptBytes = 0;

void Make(SpriteManager* sm, u16 book, u16 sprite, const SpriteView& s, Look* look) {
  look->kept = look->whole = false;
  look->runs.clear();
  look->pixels.clear();
  look->width = s.width;
  look->height = s.height;
  if (s.width == 0 || s.height == 0) return;
  Canvas under(s.width, s.height, 1, kCanvasMemory | kCanvasDepth16),
      over(s.width, s.height, 1, kCanvasMemory | kCanvasDepth16);
  for (Canvas* c : {&under, &over})
    if (c->QueryStatus() != 0 || !c->QueryRowTable() || !c->QueryPixelBase() ||
        c->QueryBits() != 16)
      return;
  under.FillPacked16(0x0000);
  over.FillPacked16(0xFFFF);
  Canvas* previous = sm->SetCanvas(&under);
  const int drawn = sm->PutSprite(0, 0, book, sprite, 0, 0, nullptr);
  sm->SetCanvas(&over);
  (void)sm->PutSprite(0, 0, book, sprite, 0, 0, nullptr);
  sm->SetCanvas(previous);
  if (!drawn) return;
  const int w = s.width, h = s.height;
  look->pixels.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* a = reinterpret_cast<const u16*>(under.Row(y));
    const auto* b = reinterpret_cast<const u16*>(over.Row(y));
    std::memcpy(look->pixels.data() + static_cast<std::size_t>(y) * w, a, 2 * std::size_t(w));
    for (int x = 0; x < w;) {
      if (a[x] == 0x0000 && b[x] == 0xFFFF) {
        ++x;
        continue;
      }
      // A pixel that shows its background's own mix is no pixel of the sprite.
      if (a[x] != b[x]) {
        look->runs.clear();
        look->pixels.clear();
        return;
      }
      const int from = x;
      while (x < w && a[x] == b[x]) ++x;
      look->runs.push_back(
          {static_cast<u16>(y), static_cast<u16>(from), static_cast<u16>(x - from)});
    }
  }
  look->kept = true;
  look->whole = look->runs.size() == static_cast<std::size_t>(h) &&
                std::all_of(look->runs.begin(), look->runs.end(),
                            [w](const Look::Run& r) { return r.n == w; });
}

}  // namespace

int PutKeptSprite(SpriteManager* sm, i16 x, i16 y, u16 book, u16 sprite) {
  if (!sm) return 0;
  Canvas* c = sm->QueryCanvas();
  const u8* rec = sm->SpriteRecord(book, sprite);
  if (!c || !rec || c->QueryBits() != 16 || !c->QueryRowTable() || !c->QueryPixelBase())
    return sm->PutSprite(x, y, book, sprite, 0, 0, nullptr);
  const SpriteView s = ReadSpriteHeader(rec);
  if (s.kind != kSpriteDirect || std::size_t{s.width} * s.height > kMaxLookPixels)
    return sm->PutSprite(x, y, book, sprite, 0, 0, nullptr);
  const int cw = c->QueryWidth(), ch = c->QueryHeight();
  // Wholly outside, as the sprite manager places it.
  if (x >= cw || y >= ch || x <= -s.width || y <= -s.height) return 0;
  const u64 changes = SpriteManager::QueryShapeChanges();
  auto at = looks.find({sm, book, sprite});
  if (at == looks.end() || at->second.changes != changes) {
    const std::size_t bytes = 2 * std::size_t{s.width} * s.height;
    if (looks.size() >= kMaxLooks || keptBytes + bytes > kMaxBytes) {
      looks.clear();
      keptBytes = 0;
      at = looks.end();
    }
    if (at == looks.end()) at = looks.emplace(std::make_tuple(sm, book, sprite), Look{}).first;
    keptBytes -= 2 * at->second.pixels.size();
    Make(sm, book, sprite, s, &at->second);
    keptBytes += 2 * at->second.pixels.size();
    at->second.changes = changes;
  }
  const Look& look = at->second;
  if (!look.kept || look.width != s.width || look.height != s.height)
    return sm->PutSprite(x, y, book, sprite, 0, 0, nullptr);
  // Cut at the canvas, as a clipped draw is.
  if (look.whole) {
    // Most faces are opaque rectangles: a copy a row, no runs read.
    const int a = std::max<int>(x, 0), b = std::min<int>(x + look.width, cw);
    const int top = std::max<int>(y, 0), bottom = std::min<int>(y + look.height, ch);
    if (b <= a) return 1;
    const std::size_t bytes = 2 * static_cast<std::size_t>(b - a);
    const u16* from = look.pixels.data() + static_cast<std::size_t>(top - y) * look.width + (a - x);
    for (int py = top; py < bottom; ++py, from += look.width)
      std::memcpy(c->Row(py) + 2 * static_cast<std::size_t>(a), from, bytes);
    return 1;
  }
  for (const Look::Run& r : look.runs) {
    const int py = y + r.y;
    if (py < 0) continue;
    if (py >= ch) break;
    const int a = std::max(x + r.x, 0), b = std::min(x + r.x + r.n, cw);
    if (b > a)
      std::memcpy(c->Row(py) + 2 * static_cast<std::size_t>(a),
                  look.pixels.data() + static_cast<std::size_t>(r.y) * look.width + (a - x),
                  2 * static_cast<std::size_t>(b - a));
  }
  return 1;
}

std::size_t KeptSpriteLooks() {
  return looks.size();
}

void ForgetKeptSprites() {
  looks.clear();
  keptBytes = 0;
}
