// The main screen: the full-screen picture every running game shows, with
// the date, cash and score displays as its children, the left bar of panel
// buttons, the game-menu and message-log buttons, the news lines and the
// left bar's tooltips. The map view, side panel, card strip and panels of
// later screens are built on it through the screen services.
#pragma once

#include <memory>

#include "font/font.h"
#include "frame/notices.h"
#include "offices/office_controls.h"
#include "tables/news_ticker.h"
#include "window/mwin.h"

class Button;
class Canvas;
class MemManager;

// The left bar and the corner buttons carry the office window's ids.
namespace MainScreenButton = OfficeControl;

class MainScreen : public MWin {
 public:
  MainScreen(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~MainScreen() override;

  void Open();
  // The production, marketing and research buttons follow the buildings
  // of the player's offices; the others always show.
  void UpdatePanelButtons();
  void SetPanelButtons(u8 mask);
  // The tooltip for the pointer's place, repainted when it changes.
  void TrackPointer();
  // The tooltip under the pointer (0 none, else 1 + the left-bar button).
  u32 hoveredPanelButton = 0;
  Button* panelButtons[6] = {};
  Button* gameMenuButton = nullptr;
  Button* messageLogButton = nullptr;

  static void Paint(MWin* window);
  // The pointer at the screen's edges scrolls the map; the left bar's
  // buttons open the panels and windows.
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);
  // Copies the screen's picture under another full-screen window (the
  // office window stands on it too); false when there is none.
  bool DrawPictureFor(MWin* window) const;
  bool HasPicture() const { return picture_ != nullptr; }

 private:
  std::unique_ptr<Canvas> picture_;
  Font font_;
  DrawnTickerRows ticker_;
  // The ticker's lines and the pace are drawn on the picture.
  NoticeHandler<MainScreen> tickerChanged_;
  NoticeHandler<MainScreen> paceChanged_;
  NoticeHandler<MainScreen> screenHiding_;
  NoticeHandler<MainScreen> screenShowing_;
};

// The ticker's rows as controls over the lines drawn on the picture: a
// click on one whose text names a region takes the map there.
namespace TickerControl {
constexpr u16 kRow0 = 610;  // rows kRow0, kRow0 + 1, ...
constexpr i16 kLeft = 113, kWidth = 432, kRowHeight = 12;
constexpr u32 kMainScreenRows = 3;  // the rows the main screen draws
}  // namespace TickerControl

class TickerRow : public MWin {
 public:
  TickerRow(MWin* parent, const DrawnTickerRows* drawn, u32 row, i16 top);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

 private:
  const DrawnTickerRows* drawn_;
  u32 row_;
};
// `rows` ticker rows on `parent`, the first at `top`, over the rows its
// paint keeps in `drawn`.
void MakeTickerRows(MWin* parent, const DrawnTickerRows* drawn, u32 rows, i16 top);
// The map shows the region, selected and marked, in place of a left-bar
// panel; nothing for no region.
void GoToNamedRegion(u32 region);

// The left bar's tooltip for a pointer at (x, y) of the screen: 0 none,
// else 1 + the button's id.
u32 HoveredPanelButtonAt(i32 x, i32 y);
// The tooltip's text for a hovered button (null for none or a hidden one).
const char* PanelButtonTooltip(u32 hovered);
