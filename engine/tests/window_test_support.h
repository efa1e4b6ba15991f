// Shared pieces of the window, control and shell tests: a message log, a
// canvas with a palette, and a font book made with the sprite writers.
#pragma once

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "font/font.h"
#include "palette/palette.h"
#include "sprite/sprite_manager.h"
#include "sprite/sprite_writer.h"
#include "window/mwin.h"

namespace wintest {

struct Logged {
  void* window;
  u32 message;
  WinParam p1, p2;
};

inline std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

// Records every message and answers with the window's entry of `answers`
// (0 when absent).
inline u32 Recorder(void* window, u32 message, WinParam p1, WinParam p2) {
  Log().push_back({window, message, p1, p2});
  return 1;
}
inline u32 PassOn(void* window, u32 message, WinParam p1, WinParam p2) {
  Log().push_back({window, message, p1, p2});
  return 0;
}

inline std::vector<u16> Types(void* window = nullptr) {
  std::vector<u16> t;
  for (const Logged& l : Log())
    if (!window || l.window == window) t.push_back(MessageType(l.message));
  return t;
}

// A font book: glyph c (33..255) a w x h cell with its left column set, the
// space and glyph 127 empty cells of the same height.
inline std::vector<u8> FontBook(u16 w, u16 h) {
  std::vector<std::vector<u8>> records(256);
  for (int c = 32; c < 256; ++c) {
    SpriteSource s;
    s.width = c == 127 ? 2 : w;
    s.height = h;
    const std::size_t n = static_cast<std::size_t>(s.width) * h;
    s.indexes.assign(n, 255);
    s.alpha.assign(n, 0);
    if (c != 32 && c != 127)
      for (u16 y = 0; y < h; ++y) s.alpha[static_cast<std::size_t>(y) * s.width] = 255;
    records[c] = EncodeSprite(kSpriteIndexed, s);
  }
  return BuildSpriteBook(kSpriteIndexed, kBookIndexed, records, nullptr);
}

inline u16 LoadBook(SpriteManager& sm, const std::vector<u8>& block, const char* name) {
  u16 index = 0xFFFF;
  sm.ProcessBookBlock(name, block.data(), static_cast<u32>(block.size()), &index);
  return index;
}

// A grey ramp palette for 16-bit canvases.
inline void GreyPalette(Palette* p) {
  for (u32 i = 0; i < 256; ++i)
    p->SetRGB(i, static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(i), 0);
}

}  // namespace wintest
