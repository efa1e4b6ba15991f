// The high-score window: the local table or the lobby's online table fifteen
// rows at a time over the picture "high.tga", with "Fertig" back to the main
// menu (the local table) or the lobby, "Löschen" to reset the local table and
// a scroll bar over the 86 first rows.
#pragma once

#include <memory>

#include "font/font.h"
#include "window/mwin.h"

class BitmapPainter;
class Button;
class MemManager;
class ScrollBar;

namespace HighScoreIds {
constexpr u16 kDone = 1;
constexpr u16 kClear = 101;
constexpr u16 kScroll = 201;
}  // namespace HighScoreIds

constexpr u32 kHighScoreRowsShown = 15;
constexpr u32 kHighScoreLastOffset = 85;

// The screens' number format for a score: thousands separated by ",".
// `out` holds at least 16 bytes.
void FormatScore(u32 value, char* out);

class HighScoreWindow : public MWin {
 public:
  // Built hidden; a child of the root window at 70, 150.
  HighScoreWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~HighScoreWindow() override;

  // The table of `mode` from its first row, opened modally (the previous
  // modal window is hidden); the online table is requested again.
  void Open();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  u8 mode = 0;  // 0 the local table, 1 the online table; set before Open
  u32 scrollOffset = 0;
  Button* done = nullptr;
  Button* clear = nullptr;
  ScrollBar* scrollBar = nullptr;
  Font font;

 private:
  void Scroll(u32 code, u32 position);
  void Close();
  std::unique_ptr<BitmapPainter> picture_;
};
