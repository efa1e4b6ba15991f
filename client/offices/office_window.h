// The full-screen view of one of the local player's offices (the selected
// region's): its building slots, morale and costs, upgrades and staff, with
// its own date and cash displays that follow the main screen's. The arrows
// step through the player's offices.
#pragma once

#include "font/font.h"
#include "frame/notices.h"
#include "offices/office_controls.h"
#include "tables/news_ticker.h"
#include "window/mwin.h"

class Button;
class CashDisplay;
class DateDisplay;
class MemManager;
class MainScreen;
class MiniMap;
class OfficeInfoPanel;
class OfficeStatusLine;
class StaffPanel;
class TextLabel;
class UpgradePanel;

class OfficeWindow : public MWin {
 public:
  // The main screen lends its picture, and its date and cash displays pass
  // their messages on to the window's copies; each may be null.
  OfficeWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites,
               MainScreen* mainScreen, DateDisplay* mainDate, CashDisplay* mainCash);
  ~OfficeWindow() override;

  void Show();
  // Only with an own office in the selected region: the title, the
  // staffing figures, the panels and which buttons show.
  void Refresh();
  void ComputeStaffLevel(u8 kind);
  // A left-bar panel (LeftPanel) in place of the office picture.
  void OpenPanel(u32 panel);

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  u8 selectedSlot = 0;
  u16 staffLevel[3] = {};
  Font font;
  DateDisplay* date = nullptr;
  CashDisplay* cash = nullptr;
  TextLabel* title = nullptr;
  MiniMap* miniMap = nullptr;
  // The buttons of ids 0 to 5 down the left side.
  Button* side[6] = {};
  OfficeStatusLine* status = nullptr;
  OfficeInfoPanel* info = nullptr;
  UpgradePanel* upgrade = nullptr;
  StaffPanel* staff = nullptr;

 private:
  MainScreen* mainScreen_;
  DateDisplay* mainDate_;
  CashDisplay* mainCash_;
  // Its two ticker rows follow the news as the main screen's do.
  NoticeHandler<OfficeWindow> tickerChanged_;
  DrawnTickerRows ticker_;
};
