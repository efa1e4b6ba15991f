// The full-screen view of one of the local player's offices (the selected
// region's): its building slots, morale and costs, upgrades and staff, with
// its own date and cash displays that follow the main screen's. The arrows
// step through the player's offices.
#pragma once

#include "font/font.h"
#include "window/mwin.h"

class Button;
class CashDisplay;
class DateDisplay;
class MemManager;
class OfficeInfoPanel;
class OfficeStatusLine;
class StaffPanel;
class TextLabel;
class UpgradePanel;

namespace OfficeControl {
constexpr u16 kMap = 0;
constexpr u16 kProduction = 1;
constexpr u16 kMarketing = 2;
constexpr u16 kResearch = 3;
constexpr u16 kStatistics = 4;
constexpr u16 kOffice = 5;
constexpr u16 kPrevious = 102;
constexpr u16 kNext = 103;
constexpr u16 kGameMenu = 501;
constexpr u16 kMessageLog = 504;
}  // namespace OfficeControl

class OfficeWindow : public MWin {
 public:
  OfficeWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~OfficeWindow() override;

  void Show();
  // Only with an own office in the selected region: the title, the
  // staffing figures, the panels and which buttons show.
  void Refresh();
  void ComputeStaffLevel(u8 kind);

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  u8 selectedSlot = 0;
  u16 staffLevel[3] = {};
  Font font;
  DateDisplay* date = nullptr;
  CashDisplay* cash = nullptr;
  TextLabel* title = nullptr;
  // The buttons of ids 0 to 5 down the left side.
  Button* side[6] = {};
  OfficeStatusLine* status = nullptr;
  OfficeInfoPanel* info = nullptr;
  UpgradePanel* upgrade = nullptr;
  StaffPanel* staff = nullptr;
};

// The local player's offices in region order: which number the region's
// office has among them (from 1, 0 when none) and how many there are.
u16 OfficeOrdinal(u8 region, u16* total);
// The region of the next (step +1) or previous (-1) own office, wrapping;
// the region itself when it has no other.
u8 CycleOfficeRegion(u8 region, int step);
// Any own office with a level above 0 in that building slot.
bool AnyOfficeHasBuilding(u8 slot);
