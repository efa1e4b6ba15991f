// A sprite-book block of any content loads or is refused; every sprite it
// keeps is drawn, filled, hit-tested and tiled, clipped and not, on 8- and
// 16-bit canvases without touching memory outside the book or the canvas.
#include <cstddef>
#include <cstdint>

#include "canvas/canvas.h"
#include "palette/palette.h"
#include "sprite/sprite_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  static SpriteManager* sm = [] {
    auto* m = new SpriteManager();
    Palette def;
    m->SetDefaultPalette(&def);
    return m;
  }();
  u16 book = 0;
  if (sm->ProcessBookBlock("fuzz", data, static_cast<u32>(size), &book) != kOk) return 0;
  Canvas c8(40, 30, 1, kCanvasMemory | kCanvasDepth8);
  Canvas c16(40, 30, 1, kCanvasMemory | kCanvasDepth16);
  Canvas t8(16, 16, 1, kCanvasMemory | kCanvasDepth8);
  Canvas t16(16, 16, 1, kCanvasMemory | kCanvasDepth16);
  const i32 clip[4] = {3, 2, 30, 25};
  for (Canvas* c : {&c8, &c16}) {
    sm->SetCanvas(c);
    for (u16 s = 0; s < sm->book_entries(book) && s < 64; ++s) {
      for (int pos : {0, -7, 25}) {
        const i16 p = static_cast<i16>(pos);
        sm->PutSprite(p, p, book, s, 0x04, 0, nullptr);
        sm->PutSprite(p, 1, book, s, 0x01, 0, clip);
        sm->PutSpriteColored(p, p, book, s, 0x60, 0, nullptr);
        sm->PutSpriteColored(1, p, book, s, 0x24, 0, clip);
        sm->PutSpriteTextured(p, p, book, s, 3, 4, 2, 2, 9, 7, c == &c8 ? &t8 : &t16, 0);
      }
      sm->TileSprite(-3, -3, 45, 35, book, s, 0);
      for (int y = -1; y < 5; ++y)
        for (int x = -1; x < 5; ++x) sm->HitTest(x, y, book, s, 0);
    }
  }
  sm->SetCanvas(nullptr);
  (void)sm->ReleaseBookIndex(book);
  sm->UnloadReleased();
  return 0;
}
