// The small modal window in which the local player buys, for the selected
// region, a new office, a sales centre or an economic centre. It does not
// pause the game; prices and availability are read again at every paint.
#pragma once

#include "font/font.h"
#include "window/mwin.h"

class Button;
class MemManager;
class WrapText;

namespace NewBuildingControl {
constexpr u16 kClose = 0;
constexpr u16 kOffice = 1;
constexpr u16 kSalesCentre = 2;
constexpr u16 kEconomicCentre = 3;
}  // namespace NewBuildingControl

class NewBuildingWindow : public MWin {
 public:
  NewBuildingWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~NewBuildingWindow() override;

  void Open();
  void Close();

  // The new office's line: its price, or why there is no button beside it.
  static void OfficeLine(char* out, u32 size);
  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  Button* buttons[4] = {};
  WrapText* texts[3] = {};
};
