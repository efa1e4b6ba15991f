// The results screen: the ending text for the way the game ended, the local
// player's final score and a table of bars, one row per company (the local
// player first) and six columns from ResultsBlock. Built once per run,
// filled when the Core reports a victory or the local player's removal,
// shown when the frame carries out the move to the results.
#pragma once

#include "font/font.h"
#include "frame/notices.h"
#include "window/mwin.h"

class MemManager;
class ProgressBar;
class WrapText;

// ResultsWindow::Fill kinds.
namespace ResultKind {
constexpr u16 kLost = 0;
constexpr u16 kWon = 1;
constexpr u16 kBankrupt = 2;
constexpr u16 kOther = 3;
}  // namespace ResultKind

constexpr u32 kResultColumns = 6;
constexpr u32 kResultRows = 8;

class ResultsWindow : public MWin {
 public:
  ResultsWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~ResultsWindow() override;

  void Fill(u16 kind, u16 winner);
  // Music by the kind, then shown with the keyboard focus (Escape closes it).
  void Open();
  void Close();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  static i16 RowY(u32 row, u32 rowCount) { return static_cast<i16>((300 / rowCount) * row + 150); }
  ProgressBar* Cell(u32 column, u32 row) const { return cells_[column][row]; }
  // The widest line of a column's title.
  static u16 TitleWidth(u32 column);
  // The widest a name may be drawn: from x 15 to the first cell's frame.
  static constexpr u16 kNameWidth = 80;

  u16 kind = 0;
  u16 winner = 0;
  u8 rowSlot[kResultRows] = {0, 8, 8, 8, 8, 8, 8, 8};
  u8 rowCount = 1;
  Font font;
  WrapText* ending = nullptr;

 private:
  ProgressBar* cells_[kResultColumns][kResultRows] = {};
  NoticeHandler<ResultsWindow> screenHiding_;
  NoticeHandler<ResultsWindow> screenShowing_;
};

// The column titles and their x, as drawn: in the second font, a long
// title in two lines (the second line at y 130).
struct ResultColumn {
  const char* title;
  const char* secondLine;
  i16 x;
};
extern const ResultColumn kResultColumnTable[kResultColumns];
