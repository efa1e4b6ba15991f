/*
 * Builds the full-screen office view as one parent window with child panels, and keeps it in step
 * with the selected region. The constructor creates the buttons, displays and panels once; Refresh
 * then fills them from the office of SelectedRegion and does nothing without one.
 * ComputeStaffLevel leaves its results in staffLevel, so Refresh runs it before it refreshes the
 * panels. Clicks arrive in OnMessage, which switches screens, opens left panels or steps to
 * another office. The date and cash copies listen to the main screen's displays, and the
 * destructor has to undo that link.
 */
#include "offices/office_window.h"

#include "canvas/canvas.h"
#include "controls/button.h"
#include "controls/text_label.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "image/bitmap.h"
#include "offices/office_panels.h"
#include "panels/left_panels.h"
#include "player/player.h"
#include "screens/main_screen.h"
#include "screens/map_view.h"
#include "seams/client.h"
#include "sim/buildings.h"
#include "sprite/sprite_manager.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"
#include "widgets/output_points.h"
#include "widgets/status_displays.h"
#include "widgets/window_text.h"
#include "world/office.h"

namespace {

using namespace OfficeControl;

// Fills in what the picture buttons share: no caption, the buttons20 book, font and colours. Only
// id, place, size and the two sprites differ.
ButtonSpec Side(u16 id, i16 x, i16 y, i16 w, i16 h, u16 up, u16 down) {
  return {id,
          "",
          x,
          y,
          w,
          h,
          &Books.buttons20,
          up,
          down,
          &Font1Def,
          palette::kInk,
          palette::kInk,
          palette::kBlack};
}

}  // namespace

OfficeWindow::OfficeWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                           SpriteManager* sprites, MainScreen* mainScreen, DateDisplay* mainDate,
                           CashDisplay* mainCash)
    : MWin(parentWindow),
      font(sprites),
      mainScreen_(mainScreen),
      mainDate_(mainDate),
      mainCash_(mainCash),
      tickerChanged_(Notice::kNewsTicker, this, [](OfficeWindow& w) {
        // A hidden window skips the repaint.
        if (!w.hidden()) w.Invalidate();
      }) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(0, 0);
  SetSize(800, 600);
  backgroundColor = palette::kBlack;
  // The main screen's picture, which the main screen keeps for the game and
  // the paint copies; black without it.
  backgroundMode = mainScreen_ && mainScreen_->HasPicture() ? 0 : kBackFill;
  paint = &OfficeWindow::Paint;
  callback = &OfficeWindow::OnMessage;
  const ButtonSpec side[] = {
      Side(kMap, 8, 57, 65, 71, sprites::buttons20::kMap, sprites::buttons20::kMapPressed),
      Side(kProduction, 21, 128, 56, 63, sprites::buttons20::kProduction,
           sprites::buttons20::kProductionPressed),
      Side(kMarketing, 21, 191, 56, 63, sprites::buttons20::kMarketing,
           sprites::buttons20::kMarketingPressed),
      Side(kResearch, 21, 254, 56, 63, sprites::buttons20::kResearch,
           sprites::buttons20::kResearchPressed),
      Side(kStatistics, 21, 317, 56, 63, sprites::buttons20::kStatistics,
           sprites::buttons20::kStatisticsPressed),
      Side(kOffice, 11, 380, 62, 68, sprites::buttons20::kOfficePressed,
           sprites::buttons20::kOfficePressed),
  };
  // The member array is indexed by control id later on, in Refresh, so the specs above must stay
  // in id order. The local array of the same name hides the member, hence this->side.
  MakeButtons(this, sprites, side, this->side);
  // Two rows, as the paint draws them.
  MakeTickerRows(this, &ticker_, 2, 540);
  date = new DateDisplay(this, target, sprites);
  date->SetPosition(11, 19);
  // As wide as the main screen's, which is measured for the longest date.
  date->SetSize(mainDate_ ? mainDate_->width : 105, 17);
  date->SetFont(&Font2Def);
  // Dark as the main screen's, over the frame that the wider date reaches.
  date->backgroundMode = kBackFill;
  date->backgroundColor = palette::kInk;
  // From here the main display holds a pointer to this child, which the destructor takes back.
  if (mainDate_) mainDate_->AddListener(date);
  // Reads the width of the date display, so it has to come after that display's SetSize.
  new PauseSign(this, target, sprites, 11, 37, date->width);
  cash = new CashDisplay(this, target, sprites);
  cash->SetPosition(657, 162);
  cash->SetSize(105, 17);
  cash->SetFont(&Font1Def);
  if (mainCash_) {
    mainCash_->AddListener(cash);
    // Listening brings only later changes, so the present amount is copied once by hand.
    cash->cash = mainCash_->cash;
  }
  const ButtonSpec arrows[] = {
      {kPrevious, "", 243, 21, 10, 12, &Books.site20, sprites::site20::kPrevious,
       sprites::site20::kPreviousPressed, &Font1Def, palette::kInk, palette::kInk, palette::kBlack},
      {kNext, "", 400, 21, 10, 12, &Books.site20, sprites::site20::kNext,
       sprites::site20::kNextPressed, &Font1Def, palette::kInk, palette::kInk, palette::kBlack},
  };
  MakeButtons(this, sprites, arrows);
  title = new TextLabel(this, memory, sprites, 0, kLabelCentre);
  title->canvas = target;
  title->SetPosition(278, 20);
  title->SetSize(105, 15);
  title->SetFont(&Font1Def);
  title->SetForegroundColor(palette::kDateText);
  title->SetBackgroundColor(palette::kDisplayBackground);
  title->SetMargins(1, 2);
  title->backgroundMode = 0;
  // The main mini map's picture without its frame; a press goes back to
  // the map. Redrawn every frame like the main one, so no overlay link to
  // it is kept that could outlive either window.
  miniMap = new MiniMap(this, target, memory, sprites, kMiniMapNoFrame);
  miniMap->flags |= kWinAlwaysPaint;
  miniMap->SetPosition(565, 19);
  miniMap->SetSize(194, 121);
  const ButtonSpec lower[] = {
      Side(kGameMenu, 33, 443, 48, 22, sprites::buttons20::kGameMenu,
           sprites::buttons20::kGameMenuPressed),
      Side(kMessageLog, 551, 538, 22, 26, sprites::buttons20::kMessageLog,
           sprites::buttons20::kMessageLogPressed),
  };
  MakeButtons(this, sprites, lower);
  status = new OfficeStatusLine(this, target, sprites);
  info = new OfficeInfoPanel(this, target, memory, sprites);
  upgrade = new UpgradePanel(this, target, memory, sprites);
  staff = new StaffPanel(this, target, memory, sprites);
  // The window starts hidden. Refresh still runs, so the panels are already filled if an office is
  // selected at this point; otherwise it returns at once and a later call has to fill them.
  Hide(0);
  Refresh();
}

OfficeWindow::~OfficeWindow() {
  // Both displays are children of this window and are unhooked before DeleteChildren; otherwise
  // the main screen's displays would keep pointers to deleted listeners.
  if (mainDate_) mainDate_->RemoveListener(date);
  if (mainCash_) mainCash_->RemoveListener(cash);
  bitmapPainter = nullptr;
  DeleteChildren();
}

void OfficeWindow::Show() {
  // Showing a window that is already open skips this part, so the hint bit is cleared only on a
  // change from hidden to shown. The cash and the staff selection below are brought up to date
  // either way.
  if (hidden()) {
    MWin::Show();
    FirstVisitHints &= static_cast<u16>(~16u);
  }
  if (mainCash_) cash->cash = mainCash_->cash;
  staff->SelectKind();
}

void OfficeWindow::Refresh() {
  const OfficeRecord* o = SelectedOffice();
  if (!o) return;
  SetCountTitle(title, "B\xFCro", o->number, plrPlayer.siteCount);
  // The levels come before the panel refreshes, so that a panel reading staffLevel finds the
  // figures of this office and not those of the one shown before.
  ComputeStaffLevel(StaffKind::kWorkers);
  ComputeStaffLevel(StaffKind::kEngineers);
  ComputeStaffLevel(StaffKind::kMarketing);
  staff->Refresh();
  upgrade->Refresh();
  // All six are hidden first, so a button whose building no longer exists in any office
  // disappears. Production, research and marketing depend on all the player's offices, not just on
  // the selected one.
  for (Button* b : side) b->Hide(0);
  auto showIf = [this](u16 id, bool on) {
    if (on) side[id]->MWin::Show();
  };
  showIf(kProduction, AnyOfficeHas(PanelMask::kProduction));
  showIf(kResearch, AnyOfficeHas(PanelMask::kLaboratory));
  showIf(kMarketing, AnyOfficeHas(PanelMask::kMarketing));
  showIf(kMap, true);
  showIf(kStatistics, true);
  showIf(kOffice, true);
  InvalidateTree(0);
}

// Works out how many of this office's staff of one kind are tied up, that is, whose output the
// company cannot spare. Without an office, or with an unknown kind, the old level stays as it is.
void OfficeWindow::ComputeStaffLevel(u8 kind) {
  const OfficeRecord* o = SelectedOffice();
  if (!o || kind >= kStaffKinds) return;
  u32 out = o->staff.Output(kind);
  const u32 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  // A company specialised in this kind gets half as much again, rounded down: 7 becomes 10.
  if (ClientPlayerSlots[local].specialisation == kind) out = out * 150 / 100;
  const u8 building = kStaffBuilding[kind];
  const u32 q = Screens().RegionStaffQuality(SelectedRegion, kStaffDepartment[kind]);
  const u32 factor = BuildingTable.outputFactor[BuildingEntry(building, o->level[building])];
  // Each division rounds down, so the order of the steps matters. With out 50, quality 120, factor
  // 200 and morale 80: 60, then 120, then 96.
  const u32 weekly = ((factor * (q * out / 100)) / 100 * o->morale) / 100;
  const u32 totalPoints = ComputeOutputPoints(kind);
  const u32 reserved = plrPlayer.marketingSpend[kind];
  // The points of this kind beyond the reserved ones. The test keeps the unsigned subtraction from
  // wrapping when more is reserved than there is.
  const u32 surplus = totalPoints > reserved ? totalPoints - reserved : 0;
  // Also guards the division below: an office without output has nobody tied up.
  if (weekly == 0) {
    staffLevel[kind] = 0;
    return;
  }
  // The surplus is set against this office's output first; what remains is in use, and the staff
  // count is scaled by that share. With weekly 96, 300 points and 260 reserved, the surplus is 40
  // and 56 are used, so of 12 people 7 are tied up. A surplus of 96 or more gives 0.
  const u32 used = weekly > surplus ? weekly - surplus : 0;
  staffLevel[kind] = static_cast<u16>(o->staff.count[kind] * used / weekly);
}

void OfficeWindow::OpenPanel(u32 panel) {
  Screens().ShowLeftPanel(panel, this);
  info->Hide(1);
}

void OfficeWindow::Paint(MWin* window) {
  auto* w = static_cast<OfficeWindow*>(window);
  MWin::DefaultPaint(w);
  // Drawn over the plain background and under everything that follows, so the ticker text and
  // frame sprites must come later.
  if (w->mainScreen_) w->mainScreen_->DrawPictureFor(w);
  // Two ticker rows, as the main screen shows them.
  const ShownNewsRow* rows = w->ticker_.rows;
  // The row count and the start at 540 must agree with the MakeTickerRows call in the constructor;
  // the second row stands at 552.
  const u32 n = w->ticker_.Take(2);
  for (u32 row = 0; row < n; ++row)
    DrawShadowText(w, w->font, &Font2Def, 113, static_cast<i16>(540 + 12 * row), rows[row].text,
                   rows[row].colour, palette::kInk);
  if (w->spriteManager && Books.site20 != kNoSprite)
    w->spriteManager->PutSprite(81, 29, Books.site20, sprites::site20::kCampus, 0, 0, nullptr);
  if (w->spriteManager && Books.overlays != kNoSprite) {
    w->spriteManager->PutSprite(73, 25, Books.overlays, sprites::overlays::kMapFrameTop, 0, 0,
                                nullptr);
    w->spriteManager->PutSprite(509, 22, Books.overlays, sprites::overlays::kMapFrameRight, 0, 0,
                                nullptr);
    w->spriteManager->PutSprite(68, 51, Books.overlays, sprites::overlays::kMapFrameLeft, 0, 0,
                                nullptr);
  }
}

u32 OfficeWindow::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* w = static_cast<OfficeWindow*>(window);
  // Runs before the message type is looked at, so messages other than clicks hide the hint too.
  w->staff->HideHint();
  if (MessageType(message) != MWM_BUTTON_CLICKED) return 0;
  switch (MessageId(message)) {
    case kMap:
      HideLeftPanels();
      Screens().ShowMapArea();
      SwitchScreen(Screen::kMain);
      break;
    case kProduction:
    case kMarketing:
    case kResearch:
      w->OpenPanel(MessageId(message));
      break;
    case kStatistics:
      Screens().OpenGameWindow(GameWindow::kStatistics);
      break;
    case kOffice:
      Screens().OpenOfficeWindow(Screen::kOffice);
      break;
    case kPrevious:
    case kNext: {
      const u8 before = SelectedRegion;
      // The step back is passed as 255, which is -1 in a u8. The region is compared afterwards
      // because the selection may stay where it was, and then the full Refresh is left out.
      CycleOffice(MessageId(message) == kNext ? 1 : static_cast<u8>(-1));
      if (SelectedRegion != before) {
        LastOfficeRegion = SelectedRegion;
        w->Refresh();
      }
      w->staff->SelectKind();
      w->InvalidateTree(0);
      break;
    }
    case kGameMenu:
      OpenGameMenu();
      break;
    case kMessageLog:
      Screens().OpenGameWindow(GameWindow::kMessageLog);
      break;
    default:
      break;
  }
  return 1;
}
