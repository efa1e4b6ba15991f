// The office window on a running single-player game: hiring through the
// staff slider, upgrading through the build button, and the purchases the
// client refuses, each checked in the Core's own records.
#include "offices/office_window.h"
#include "client_fixture.h"
#include "controls/button.h"
#include "controls/scroll_bar.h"
#include "drawing/region_manager.h"
#include "font/font.h"
#include "font/wrap_text.h"
#include "frame/game_screens.h"
#include "link/dispatch.h"
#include "messages/core_messages.h"
#include "offices/company_windows.h"
#include "offices/office_panels.h"
#include "offices/purchase.h"
#include "offices/welcome_window.h"
#include "panels/left_panels.h"
#include "panels/production/production_panel.h"
#include "panels/research/research_panel.h"
#include "save/saved_game.h"
#include "screens/results_window.h"
#include "sim/buildings.h"
#include "sprite/sprite_manager.h"
#include "tables/news_ticker.h"
#include "testing/screen_stand_ins.h"
#include "widgets/progress_bar.h"
#include "widgets/status_displays.h"
#include "windows/game_menu.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"

namespace {

class OfficeWindowTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterGameScreens(&screens);
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
  }
  // Starts a game and opens the home office by the main screen's key.
  OfficeWindow* OpenHomeOffice() {
    StartSinglePlayer(1);
    ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
    FirstVisitHints = 0xFFFF;
    Key(0x75);  // F6: the office window
    EXPECT_EQ(CurrentScreen, Screen::kOffice);
    EXPECT_EQ(FirstVisitHints, 0xFFFF & ~16) << "the office hint is seen";
    return TestCompanyWindows().office;
  }
  static Office* CoreHomeOffice() { return Companies[0] ? Companies[0]->offices : nullptr; }
  // A second office beside the home office's region, as a bought one is
  // made, with a garage and 20 workers; its region, or kNoneRegion.
  u8 AddSecondOffice() {
    const u8 home = plrPlayer.HomeOfficeRegion();
    for (u8 r : RegionMap->World().Neighbours(home)) {
      if (plrPlayer.offices[r]) continue;
      ++Companies[0]->officesBuilt;
      Office* office = Companies[0]->AddOffice("Zweitsitz", &Regions[r]);
      if (!office) return kNoneRegion;
      office->level[BuildingKind::kProduction] = 1;
      office->staff.count[StaffKind::kWorkers] = 20;
      SendOfficeInfo(0);
      RunWeeks(1);
      return r;
    }
    return kNoneRegion;
  }
  // A press and release on the control, as a quick second click comes
  // from the display: as a double click.
  void Press(MWin* control, bool quickSecond) {
    u16 sx = 0, sy = 0;
    control->LocalToScreen(static_cast<u16>(control->x + control->width / 2),
                           static_cast<u16>(control->y + control->height / 2), &sx, &sy);
    Event(platform::InputKind::kMouseMove, sx, sy);
    Event(quickSecond ? platform::InputKind::kDoubleClick : platform::InputKind::kButtonDown, sx,
          sy);
    Event(platform::InputKind::kButtonUp, sx, sy);
    Frames(1);
  }

  GameScreens screens;
};

TEST_F(OfficeWindowTest, HiresStaffAndUpgradesThroughTheCore) {
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->hidden());
  Office* home = CoreHomeOffice();
  ASSERT_NE(home, nullptr);
  Save("office_window");

  const u16 before = home->staff.count[StaffKind::kWorkers];
  for (int i = 0; i < 3; ++i) Click(w->staff->slider->arrow1);
  RunWeeks(1);
  EXPECT_EQ(home->staff.count[StaffKind::kWorkers], before + 3);

  const i32 cashBefore = FrameWindows().cash->cash;
  const u8 level = home->level[BuildingKind::kProduction];
  const u32 cost = BuildingTable.cost[BuildingEntry(BuildingKind::kProduction, level + 1u)];
  ClickButton(w->upgrade, UpgradeControl::kBuild);
  EXPECT_EQ(FrameWindows().cash->cash, cashBefore - static_cast<i32>(cost / 100))
      << "the purchase shows on the cash display at once";
  EXPECT_EQ(w->cash->cash, FrameWindows().cash->cash);
  Frames(2);
  EXPECT_EQ(home->underConstruction, BuildingKind::kProduction);
  w->Refresh();
  Save("office_window_building");
  EXPECT_EQ(Find(w->upgrade, UpgradeControl::kBuild), nullptr) << "nothing to buy while building";
  EXPECT_EQ(w->upgrade->BlockedNote(), nullptr) << "the bar is the selected building's own";
  // Another plot: its button gives way to the bar of the building going up,
  // and a line says why, between the figures and the bar.
  w->selectedSlot = BuildingKind::kMarketing;
  w->staff->SelectKind();
  w->Refresh();
  Frames(2);
  Save("office_window_building_other");
  EXPECT_EQ(Find(w->upgrade, UpgradeControl::kBuild), nullptr);
  EXPECT_STREQ(w->upgrade->BlockedNote(), UpgradePanel::kOneAtATime);
  Font font(ShellSprites());
  font.ActivateFont(&Font2Def, 1);
  const char* note = UpgradePanel::kOneAtATime;
  EXPECT_LE(7 + font.QueryStringWidth(note, static_cast<u16>(std::strlen(note))),
            w->upgrade->width);
  EXPECT_LE(UpgradePanel::kNoteY + 11, w->upgrade->bar->y + 1);
}

// A building that finishes while its plot is selected brings its staff
// slider with it, without another click on the plot.
TEST_F(OfficeWindowTest, TheStaffSliderComesWhenTheSelectedBuildingFinishes) {
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  Office* home = CoreHomeOffice();
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->level[BuildingKind::kLab], 0);
  SendCash(0, 500000000);  // $50,000,000: any building
  Frames(2);
  w->selectedSlot = BuildingKind::kLab;
  w->staff->SelectKind();
  w->Refresh();
  EXPECT_TRUE(w->staff->slider->hidden()) << "an empty plot has nobody to hire";
  ClickButton(w->upgrade, UpgradeControl::kBuild);
  Frames(2);
  ASSERT_EQ(home->underConstruction, BuildingKind::kLab);
  for (int i = 0; i < 60 && home->level[BuildingKind::kLab] == 0; ++i) RunWeeks(1);
  ASSERT_GT(home->level[BuildingKind::kLab], 0);
  Frames(2);
  ASSERT_EQ(w->selectedSlot, BuildingKind::kLab);
  EXPECT_FALSE(w->staff->slider->hidden());
  const u16 before = home->staff.count[StaffKind::kEngineers];
  Click(w->staff->slider->arrow1);
  RunWeeks(1);
  EXPECT_EQ(home->staff.count[StaffKind::kEngineers], before + 1) << "an engineer is hired";
}

// A sales office has no staff: its panel says whom it makes the product
// known to and what the next level adds, and no line leaves the panel.
TEST_F(OfficeWindowTest, TheSalesOfficeSaysWhatItAndItsNextLevelDo) {
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(CoreHomeOffice()->level[BuildingKind::kSalesOffice], 1);
  w->selectedSlot = BuildingKind::kSalesOffice;
  w->staff->SelectKind();
  w->Refresh();
  Frames(2);
  ASSERT_FALSE(w->staff->about->hidden());
  EXPECT_STREQ(w->staff->about->text(),
               "Macht Ihr Produkt in dieser Region bekannt. Verkaufsb\xFCro (n\xE4"
               "chste Stufe): hier und in den Nachbarregionen.");
  Save("office_sales_office");
  EXPECT_EQ(SalesOfficeText(3), "Macht Ihr Produkt bis zwei Regionen weit bekannt.");
  EXPECT_EQ(SalesOfficeText(0), "");
  // Another plot takes the text away.
  w->selectedSlot = BuildingKind::kProduction;
  w->staff->SelectKind();
  w->Refresh();
  EXPECT_TRUE(w->staff->about->hidden());
}

TEST_F(OfficeWindowTest, TheStaffThumbIsDrawnInsideItsTrackAtEitherEnd) {
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  ScrollBar* slider = w->staff->slider;
  ASSERT_FALSE(slider->hidden());
  ScrollTrack* track = slider->track;
  ASSERT_GT(track->count(), 1u);
  u16 sw = 0, sh = 0;
  i16 hx = 0, hy = 0;
  w->spriteManager->QuerySpriteInfo(Books.buttons20, 84, &sw, &sh, &hx, &hy);
  ASSERT_EQ(sw, track->thumbLength());
  for (const u32 pos : {0u, track->count() - 1}) {
    slider->SetPos(pos);
    // The sprite goes with its hot spot on the thumb's centre.
    const i32 left = track->x + static_cast<i32>(track->thumbOffset());
    const i32 drawn = (2 * left + track->thumbLength() - 1) / 2 - hx;
    EXPECT_GE(drawn, track->x) << "position " << pos;
    EXPECT_LE(drawn + sw, slider->arrow1->x) << "position " << pos;
  }
  Save("office_window_staff_at_maximum");
}

// The thumb stands where the count is on the track, however the count came
// about: pages of the track, the Core's own change of the office, and the
// red part only where staff are in use.
TEST_F(OfficeWindowTest, TheStaffThumbStandsAtTheCount) {
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  Office* home = CoreHomeOffice();
  ASSERT_NE(home, nullptr);
  ScrollTrack* track = w->staff->slider->track;
  const u32 cap = track->count() - 1;
  ASSERT_GE(cap, 30u);
  auto offsetOf = [&](u32 count) {
    return (static_cast<u32>(track->trackLength()) - track->thumbLength()) * count / cap;
  };
  // A press on the track beside the thumb pages by ten.
  for (int i = 0; i < 3; ++i) ClickAt(track, track->width - 2, track->height / 2);
  RunWeeks(1);
  ASSERT_EQ(home->staff.count[StaffKind::kWorkers], 30);
  EXPECT_EQ(track->position(), 30u);
  EXPECT_EQ(track->thumbOffset(), offsetOf(30));

  // The Core fills the factory by itself: the thumb goes with the figure.
  home->staff.count[StaffKind::kWorkers] = static_cast<u16>(cap);
  SendOfficeInfo(0);
  Frames(2);
  ASSERT_EQ(SelectedOffice()->staff.count[StaffKind::kWorkers], cap);
  EXPECT_EQ(track->position(), cap);
  EXPECT_EQ(track->thumbOffset(), offsetOf(cap));
  Save("office_window_staff_full");

  // A loaded game: the thumb at the saved count, not at the one before.
  ASSERT_TRUE(WriteSavedGame("sg1.sav", "Voll").ok());
  Click(w->staff->slider->arrow0);
  Frames(2);
  ASSERT_EQ(track->position(), cap - 1);
  FrameWindows().gameMenu->Open();
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kLeaveConfirmed);
  Frames(2);
  ClickButton(FrameWindows().results, 1);
  const Outcome loaded = LoadSavedGame("sg1.sav");
  ASSERT_TRUE(loaded.ok()) << loaded.why();
  for (int i = 0; i < 10 && !GameUiActive; ++i) PumpUIMessages(UiScratch);
  ASSERT_EQ(GameUiActive, 1u);
  Frames(2);
  w = TestCompanyWindows().office;
  ASSERT_NE(w, nullptr);
  ASSERT_NE(SelectedOffice(), nullptr);
  ASSERT_EQ(SelectedOffice()->staff.count[StaffKind::kWorkers], cap);
  track = w->staff->slider->track;
  EXPECT_EQ(track->position(), cap);
  EXPECT_EQ(track->thumbOffset(), offsetOf(cap));

  // Nobody in use: no red on the track, not even under the thumb's place 0.
  plrPlayer.marketingSpend[StaffKind::kWorkers] = 0;
  w->Refresh();
  ASSERT_EQ(w->staffLevel[StaffKind::kWorkers], 0u);
  EXPECT_EQ(track->segmentEnd[0], -1);
  EXPECT_EQ(track->segmentColor[0], track->trackColor);
  plrPlayer.marketingSpend[StaffKind::kWorkers] = 0xFFFFFF;
  w->Refresh();
  ASSERT_GT(w->staffLevel[StaffKind::kWorkers], 0u);
  EXPECT_EQ(track->segmentEnd[0], w->staffLevel[StaffKind::kWorkers]);
  EXPECT_EQ(track->segmentColor[0], palette::kErrorRed);
  plrPlayer.marketingSpend[StaffKind::kWorkers] = 0;
}

// The arrows over the office step both ways and wrap; a quick second click
// turns the page again; each page's thumb stands at its own office's count.
TEST_F(OfficeWindowTest, TheArrowsTurnThePagesBothWays) {
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  const u8 home = SelectedRegion;
  ASSERT_EQ(home, plrPlayer.HomeOfficeRegion());
  for (int i = 0; i < 3; ++i) Click(w->staff->slider->arrow1);
  const u8 second = AddSecondOffice();
  ASSERT_NE(second, kNoneRegion);
  ASSERT_EQ(plrPlayer.siteCount, 2);
  ASSERT_EQ(SelectedRegion, home);
  ASSERT_EQ(plrPlayer.offices[home]->staff.count[StaffKind::kWorkers], 3);
  ASSERT_EQ(plrPlayer.offices[second]->staff.count[StaffKind::kWorkers], 20);
  MWin* previous = Find(w, OfficeControl::kPrevious);
  MWin* next = Find(w, OfficeControl::kNext);
  ASSERT_NE(previous, nullptr);
  ASSERT_NE(next, nullptr);
  ScrollTrack* track = w->staff->slider->track;
  struct Step {
    MWin* arrow;
    bool quick;
    u8 region;
  };
  const Step steps[] = {
      {previous, false, second},  // from office 1 back to the last
      {previous, false, home},   {next, false, second},  {next, false, home},
      {previous, false, second}, {previous, true, home}, {next, false, second},
      {next, true, home},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message()
                 << (s.arrow == previous ? "previous" : "next") << (s.quick ? " quick" : ""));
    if (!s.quick) Frames(30);  // past the double-click time
    Press(s.arrow, s.quick);
    EXPECT_EQ(SelectedRegion, s.region);
    EXPECT_EQ(track->position(), plrPlayer.offices[s.region]->staff.count[StaffKind::kWorkers]);
  }
}

// The slider's red part, the staff whose output is in use, is named under
// it, inside the panel.
TEST_F(OfficeWindowTest, TheStaffSlidersRedPartIsExplained) {
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  StaffPanel* staff = w->staff;
  ASSERT_FALSE(staff->slider->hidden());
  ASSERT_EQ(staff->staffKind, StaffKind::kWorkers);
  for (int i = 0; i < 5; ++i) Click(staff->slider->arrow1);
  RunWeeks(1);
  plrPlayer.marketingSpend[StaffKind::kWorkers] = 0;
  w->Refresh();
  EXPECT_EQ(staff->RedPartNote(), nullptr) << "no red part, no line";
  plrPlayer.marketingSpend[StaffKind::kWorkers] = 0xFFFFFF;  // every point in use
  w->Refresh();
  Frames(2);
  Save("office_window_staff_in_use");
  ASSERT_GT(w->staffLevel[StaffKind::kWorkers], 0u);
  EXPECT_STREQ(staff->RedPartNote(), StaffPanel::kRedPart);
  Font font(ShellSprites());
  font.ActivateFont(&Font2Def, 1);
  const char* note = StaffPanel::kRedPart;
  EXPECT_LE(7 + font.QueryStringWidth(note, static_cast<u16>(std::strlen(note))), staff->width);
  EXPECT_GE(StaffPanel::kNoteY, staff->slider->y + staff->slider->height);
  plrPlayer.marketingSpend[StaffKind::kWorkers] = 0;
}

// A second click on the staff arrow 0.2 s after the first comes as a double
// click (the window's second press of a quick pair): it hires a second
// worker, as a slower click would.
TEST_F(OfficeWindowTest, AQuickSecondClickOnTheStaffArrowCounts) {
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  Office* home = CoreHomeOffice();
  ASSERT_NE(home, nullptr);
  const u16 before = home->staff.count[StaffKind::kWorkers];
  Button* arrow = w->staff->slider->arrow1;
  u16 sx = 0, sy = 0;
  arrow->LocalToScreen(static_cast<u16>(arrow->x + arrow->width / 2),
                       static_cast<u16>(arrow->y + arrow->height / 2), &sx, &sy);
  Event(platform::InputKind::kMouseMove, sx, sy);
  Event(platform::InputKind::kButtonDown, sx, sy);
  Event(platform::InputKind::kButtonUp, sx, sy);
  Frames(4);
  Event(platform::InputKind::kDoubleClick, sx, sy);
  Event(platform::InputKind::kButtonUp, sx, sy);
  Frames(1);
  RunWeeks(1);
  EXPECT_EQ(home->staff.count[StaffKind::kWorkers], before + 2);
}

// A double click on a built department opens its panel in place of the
// office picture; "Fertig" gives the picture back. An empty slot opens
// nothing.
TEST_F(OfficeWindowTest, ADoubleClickOnABuildingOpensItsPanel) {
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  auto doubleClick = [&](u8 slot) {
    for (i32 py = 0; py < w->info->height; py += 2)
      for (i32 px = 0; px < w->info->width; px += 2) {
        if (w->info->SlotAt(px, py) != slot) continue;
        u16 sx = 0, sy = 0;
        w->info->LocalToScreen(static_cast<u16>(w->info->x + px), static_cast<u16>(w->info->y + py),
                               &sx, &sy);
        Event(platform::InputKind::kMouseMove, sx, sy);
        Event(platform::InputKind::kDoubleClick, sx, sy);
        Event(platform::InputKind::kButtonUp, sx, sy);
        Frames(1);
        return true;
      }
    return false;
  };
  ASSERT_EQ(SelectedOffice()->level[BuildingKind::kLab], 0);
  ASSERT_TRUE(doubleClick(BuildingKind::kLab));
  EXPECT_FALSE(w->info->hidden()) << "an empty slot opened a panel";
  EXPECT_TRUE(TestLeftPanels().research->hidden());

  ASSERT_TRUE(doubleClick(BuildingKind::kProduction));
  ProductionPanel* production = TestLeftPanels().production;
  EXPECT_EQ(production->parent, w);
  EXPECT_FALSE(production->hidden());
  EXPECT_TRUE(w->info->hidden());
  Save("office_window_production");
  Click(production->doneButton);
  EXPECT_TRUE(production->hidden());
  EXPECT_FALSE(w->info->hidden());
}

TEST_F(OfficeWindowTest, RefusedPurchasesChangeNothing) {
  struct Case {
    const char* name;
    u32 money;  // the mirror's CashUnit word
    u8 level;   // of the production building
  };
  const Case cases[] = {
      {"too little money", 0, 0},
      {"debts", static_cast<u32>(-50000), 0},
      {"top level", 1000000, kMaxBuildingLevel},
  };
  OfficeWindow* w = OpenHomeOffice();
  ASSERT_NE(w, nullptr);
  Office* home = CoreHomeOffice();
  OfficeRecord* copy = SelectedOffice();
  ASSERT_NE(home, nullptr);
  ASSERT_NE(copy, nullptr);
  const u8 realLevel = copy->level[BuildingKind::kProduction];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plrPlayer.money = c.money;
    copy->level[BuildingKind::kProduction] = c.level == 0 ? realLevel : c.level;
    w->Refresh();
    const i32 cashBefore = FrameWindows().cash->cash;
    const i32 coreCash = Companies[0]->cash;
    const u32 refused = RefusedPurchases;
    if (c.level == kMaxBuildingLevel) {
      EXPECT_EQ(Find(w->upgrade, UpgradeControl::kBuild), nullptr);
      Save("office_window_top_level");
      // A click that still reaches the panel buys nothing.
      UpgradePanel::OnMessage(w->upgrade, MakeMessage(MWM_BUTTON_CLICKED, UpgradeControl::kBuild),
                              0, 0);
    } else {
      ClickButton(w->upgrade, UpgradeControl::kBuild);
    }
    Frames(2);
    EXPECT_EQ(RefusedPurchases, refused + 1) << "the refused sound plays";
    if (c.level == 0) {
      // The window's ticker says why, with the price and the cash.
      ASSERT_GT(NewsTicker.count, 0u);
      EXPECT_STREQ(std::string(NewsTicker.lines[FirstShownNewsLine(1)]).substr(0, 29).c_str(),
                   "Abgelehnt: Der Ausbau kostet ");
      if (c.money != 0) Save("office_window_refused");
    }
    EXPECT_EQ(FrameWindows().cash->cash, cashBefore);
    EXPECT_EQ(Companies[0]->cash, coreCash);
    EXPECT_EQ(home->underConstruction, BuildingKind::kNone);
  }
}

// The office window draws two ticker rows of its own: a line added while a
// screen holds the game over it (the pause set by space) shows at once, not
// when something else repaints the office.
TEST_F(OfficeWindowTest, ItsTickerRowsFollowTheNewsUnderAScreenThatHoldsTheGame) {
  OpenHomeOffice();
  Frames(2);
  const auto tickerPixels = [] {
    std::vector<u32> pixels;
    Canvas* display = DisplayCanvas();
    if (display->Lock(nullptr) != kOk) return pixels;
    for (i16 y = 538; y < 564; ++y)
      for (i16 x = 113; x < 540; ++x) pixels.push_back(display->GetPixel(x, y));
    display->Unlock();
    return pixels;
  };
  Screens().OpenGameWindow(GameWindow::kYearlyReport);
  Frames(2);
  const std::vector<u32> before = tickerPixels();
  ASSERT_FALSE(before.empty());
  Char(' ');
  ASSERT_EQ(std::string(NewsTicker.lines[NewsTicker.count - 1]), "Spiel wird pausiert...");
  Frames(2);
  EXPECT_NE(tickerPixels(), before) << "the office's ticker rows still show the old lines";
  Key(0x1B);
}

}  // namespace
