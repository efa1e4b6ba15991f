// The side-panel page listing one company's sales executives or campaigns
// in the selected region. The local player's own units are selected here
// (a client-only flag of the mirror's copies) and then moved by a right
// click on the map; its own campaigns can be ended. Every real change is a
// request to the Core.
#pragma once

#include <string>
#include <vector>

#include "font/font.h"
#include "window/mwin.h"

class Button;
class MemManager;
class ScrollBar;
struct Unit;

namespace UnitListControl {
constexpr u16 kEndRow0 = 0;  // rows 0..2
constexpr u16 kScroll = 3;
}  // namespace UnitListControl

// The room of the executives' count on the page, from x 45 to the edge of
// the panel's frame.
constexpr u16 kSalesExecCountRoom = 144;

class UnitListPage : public MWin {
 public:
  UnitListPage(MWin* panel, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~UnitListPage() override;

  void Show(u16 kindMask, u16 owner);
  void ShowUnitsOf(u16 player);
  void Refresh();
  void SelectUnit(u8 region, Unit* unit, int select);
  void ClearSelection(u8 region);
  // The listed unit shown in row `row`, or null.
  Unit* RowUnit(u32 row) const;
  // Sends the selected units to `target` (0 the sea); when that moves
  // nothing, the ticker says why.
  void MoveSelectedUnitsTo(u8 target);
  // Why a right click on `target` would move nothing, or empty when it
  // moves the selected units.
  std::string MoveRefusal(u8 target) const;
  // A click on the check column of row `row` (the row's unit toggles).
  void ToggleRow(u32 row);

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  Button* endButtons[3] = {};
  ScrollBar* scroll = nullptr;
  i16 count = 0;
  i16 offset = 0;
  u16 kindMask = 0;
  u16 owner = 0;
  u8 selectionRegion = 255;
  u16 selectionKind = 0;

 private:
  // The units the last move sent, to tell a click that wants to send them
  // on again that they are still on the way.
  std::vector<u32> lastMoved_;
  u16 lastMovedKind_ = 0;
};

// The next unit after `unit` in its region list with that owner and a
// common kind bit, or null.
Unit* FindNextUnit(const Unit* unit, u16 owner, u16 kindMask);
