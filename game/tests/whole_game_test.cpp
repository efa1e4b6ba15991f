// A whole single-player game as a player meets it, from the program's start
// to the high-score table, by clicks and keys only: each step a function
// that drives the screens, saves a frame of them and checks the Core's own
// records. A step that the screens cannot take yet is marked where it goes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ai/driver.h"
#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/scroll_bar.h"
#include "deck/card.h"
#include "deck/services.h"
#include "display/video.h"
#include "drawing/region_manager.h"
#include "frame/screen_seams.h"
#include "front_end_fixture.h"
#include "hand/card_hand.h"
#include "highscore/high_score_list.h"
#include "highscore/high_score_window.h"
#include "link/date_scores.h"
#include "map_points.h"
#include "messages/core_messages.h"
#include "offices/company_windows.h"
#include "offices/office_panels.h"
#include "offices/office_window.h"
#include "offices/welcome_window.h"
#include "panels/left_panels.h"
#include "panels/marketing/marketing_panel.h"
#include "panels/research/research_panel.h"
#include "panels/side_panel.h"
#include "panels/site_pages.h"
#include "pick/pick_window.h"
#include "platform/display.h"
#include "save/saved_game.h"
#include "screens/main_screen.h"
#include "screens/map_view.h"
#include "screens/results_window.h"
#include "seams/cards.h"
#include "server/core_links.h"
#include "setup/setup_window.h"
#include "sim/buildings.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "sim/core_step.h"
#include "sprite/sprite_manager.h"
#include "tables/region_table.h"
#include "title/title_window.h"
#include "windows/game_menu.h"
#include "windows/report_windows.h"
#include "windows/save_windows.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"
#include "world/unit.h"

namespace {

constexpr const char* kCompany = "Kesselwerk Nord";

// What the Core held when the game was saved, compared after the load.
struct Snapshot {
  u16 year = 0;
  u32 week = 0;
  u32 offices = 0;
  u32 installed = 0;
  u32 workers = 0;
};

class WholeGameTest : public FrontEndTest {
 protected:
  // The services the game binary installs before its shell starts.
  void SetUp() override {
    InstallCardServices();
    InstallComputerPlayers();
    FrontEndTest::SetUp();
    // The numbered frames of an earlier run would mix with this run's.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(frames_, error))
      if (entry.path().filename().string().rfind("whole_game_", 0) == 0)
        std::filesystem::remove(entry.path(), error);
  }

  Company& Own() { return *Companies[0]; }
  static u8 Home() { return plrPlayer.HomeOfficeRegion(); }
  Office* HomeOffice() {
    for (Office* o = Own().offices; o; o = o->nextInCompany)
      if (o->region == Home()) return o;
    return nullptr;
  }
  u32 OfficeCount() {
    u32 n = 0;
    for (Office* o = Own().offices; o; o = o->nextInCompany) ++n;
    return n;
  }
  // A frame of the screen as "frames/whole_game_NN_<what>.png".
  void Shot(const std::string& what) {
    char name[64];
    std::snprintf(name, sizeof name, "whole_game_%02d_", ++shot_);
    Save(name + what);
    // Every pixel a frame changed lay where the window tree or the cursor
    // told the present, so the real window shows it too.
    ASSERT_NE(ActiveDisplay(), nullptr);
    EXPECT_EQ(ActiveDisplay()->RowHintMisses(), 0u) << "by " << what;
  }
  void ClickLine(ListBox* list, u32 line) {
    ASSERT_NE(list, nullptr);
    ClickAt(list, 20, list->lineHeight() * static_cast<int>(line) + list->lineHeight() / 2);
  }
  // A click on the region on the map, beside its markers.
  void Select(u8 region) {
    if (CurrentScreen != Screen::kMain) BackToMap();
    i16 x = 0, y = 0;
    CentreViewOn(region);
    ASSERT_TRUE(FindViewPoint(
        60, 3, [&](const MapHit& h) { return h.region == region && !h.marker; }, &x, &y))
        << "region " << int{region} << " is not on the view";
    ClickAt(TestMapView(), x, y);
    ASSERT_EQ(SelectedRegion, region);
  }
  OfficeWindow* OpenOffice() {
    Select(Home());
    Key(0x75);  // F6
    EXPECT_EQ(CurrentScreen, Screen::kOffice);
    return TestCompanyWindows().office;
  }
  void BackToMap() {
    Click(TestCompanyWindows().office->side[OfficeControl::kMap]);
    ASSERT_EQ(CurrentScreen, Screen::kMain);
  }
  // Clicks the picture of a building in the office window, found by the
  // sprite's own hit test, so the slot is chosen as a player chooses it.
  void ClickBuilding(u32 kind) {
    OfficeWindow* w = TestCompanyWindows().office;
    const OfficeRecord* o = SelectedOffice();
    ASSERT_NE(o, nullptr);
    MWin* info = nullptr;
    for (MWin* c = w->firstChild; c; c = c->nextSibling)
      if (dynamic_cast<OfficeInfoPanel*>(c)) info = c;
    ASSERT_NE(info, nullptr);
    SpriteManager* sprites = info->spriteManager;
    auto frameOf = [&](u32 k) { return BuildingTable.pictureFrame[BuildingEntry(k, o->level[k])]; };
    const u16 s = frameOf(kind);
    ASSERT_NE(s, 0) << "building " << kind << " has no picture at level " << int(o->level[kind]);
    for (int y = 0; y < info->height; y += 3)
      for (int x = 0; x < info->width; x += 3) {
        if (!sprites->HitTest(x, y, Books.site20, s, 0)) continue;
        // The panel takes the first kind hit; an earlier one must not be there.
        bool earlier = false;
        for (u32 k = 0; k < kind; ++k)
          earlier |= frameOf(k) != 0 && sprites->HitTest(x, y, Books.site20, frameOf(k), 0);
        if (earlier) continue;
        ClickAt(info, x, y);
        ASSERT_EQ(w->selectedSlot, kind);
        return;
      }
    FAIL() << "no point of building " << kind << " to click";
  }
  // The selected slot raised one level by the upgrade panel's button, and
  // weeks run until it stands.
  void Build(u32 kind) {
    OfficeWindow* w = OpenOffice();
    ClickBuilding(kind);
    const u8 level = HomeOffice()->level[kind];
    ClickButton(w->upgrade, UpgradeControl::kBuild);
    Frames(2);
    ASSERT_EQ(HomeOffice()->underConstruction, kind);
    for (int week = 0; week < 80 && HomeOffice()->level[kind] <= level; ++week) RunWeeks(1);
    ASSERT_GT(HomeOffice()->level[kind], level) << "building " << kind << " never finished";
    Frames(1);
  }
  // Staff of the selected building, hired one a click on the slider.
  void Hire(u32 kind, u32 staffKind, int clicks) {
    OfficeWindow* w = OpenOffice();
    ClickBuilding(kind);
    const u16 before = HomeOffice()->staff.count[staffKind];
    for (int i = 0; i < clicks; ++i) Click(w->staff->slider->arrow1);
    RunWeeks(1);
    // The slider stops at the building's capacity.
    const u32 capacity = w->staff->slider->track->count() - 1;
    ASSERT_EQ(HomeOffice()->staff.count[staffKind], std::min<u32>(before + clicks, capacity))
        << "staff kind " << staffKind;
  }

  // A panel by the office window's side button.
  void OpenPanel(u16 button, u32 panel) {
    OfficeWindow* w = TestCompanyWindows().office;
    Click(w->side[button]);
    MWin* shown = panel == LeftPanel::kMarketing ? static_cast<MWin*>(TestLeftPanels().marketing)
                                                 : static_cast<MWin*>(TestLeftPanels().research);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->hidden());
    EXPECT_EQ(shown->parent, w);
    EXPECT_EQ(shown->nextSibling, nullptr) << "the panel lies over the office picture";
    Frames(1);
  }

  // ---- the steps

  void StartToMainMenu() {
    const FrontEndWindowSet& w = TestFrontEndWindows();
    ASSERT_TRUE(!w.intro || w.intro->hidden()) << "the intro was not skipped";
    ASSERT_EQ(ModalWindow, w.mainMenu);
    EXPECT_FALSE(w.title->hidden());
    EXPECT_FALSE(ServerActive);
    Shot("main_menu");
  }

  void PickCompany() {
    const FrontEndWindowSet& w = TestFrontEndWindows();
    ClickButton(w.mainMenu, MainMenuId::kNewGame);
    ASSERT_EQ(ModalWindow, w.pick);
    Type(w.pick->ceoName, "Mara Olsen");
    Type(w.pick->companyName, kCompany);
    ClickAt(w.pick->colours, 52, 30);
    Shot("pick");
    ClickButton(w.pick, PickId::kAccept);
    ASSERT_EQ(ModalWindow, w.setup);
    EXPECT_STREQ(PlayerSlots[0].companyName, kCompany);
  }

  void SetUpThreeComputers() {
    SetupWindow* s = TestFrontEndWindows().setup;
    // Each row's button steps computer, closed: rows 1 to 3 computers.
    for (u32 row = 1; row < kCompanySlots; ++row) {
      const bool want = row <= 3;
      for (int i = 0; i < 3 && ((PlayerSlots[row].flags & PlayerSlotFlag::kComputer) != 0) != want;
           ++i)
        Click(s->slotButtons[row]);
      ASSERT_EQ((PlayerSlots[row].flags & PlayerSlotFlag::kComputer) != 0, want) << "row " << row;
    }
    ClickAt(s->worlds, s->worlds->width / 2 - 10, s->worlds->lineHeight() / 2);
    ASSERT_NE(s->worlds->GetSelectedItem(), nullptr);
    Shot("setup");
    ClickButton(s, SetupId::kReady);
    for (int i = 0; i < 40 && CurrentScreen != Screen::kMain; ++i) Frames(1);
    ASSERT_EQ(CurrentScreen, Screen::kMain);
    for (u32 slot = 0; slot < kCompanySlots; ++slot)
      EXPECT_EQ(Companies[slot] != nullptr, slot <= 3) << "slot " << slot;
    EXPECT_STREQ(PlayerSlots[0].companyName, kCompany);
    ASSERT_EQ(ModalWindow, TestCompanyWindows().welcome);
    Shot("welcome");
    ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
    // The yearly report's pause would hold the years run here.
    YearlyReportEnabled = 0;
    // Buildings cost more than a company starts with.
    Own().cash += 200000;
    Shot("main_screen");
  }

  void HireWorkers() {
    Hire(BuildingKind::kProduction, StaffKind::kWorkers, 3);
    Shot("office_staff");
    BackToMap();
  }

  void NewSite() {
    u8 target = kNoneRegion;
    for (u8 r : RegionMap->World().Neighbours(Home()))
      if (r != 0 && !RegionRevealedTo(r, plrPlayer.index)) target = r;
    ASSERT_NE(target, kNoneRegion);
    Select(target);
    ClickButton(FrameWindows().mainScreen, MainScreenControl::kResearchRegion);
    Frames(2);
    ASSERT_EQ(Own().regionUnderResearch, target);
    Shot("region_research");
    for (int week = 0; week < 10 && !(Regions[target].researchedBy & 1u); ++week) RunWeeks(1);
    ASSERT_TRUE(Regions[target].researchedBy & 1u) << "the region was never revealed";
    const u32 offices = OfficeCount();
    TestCompanyWindows().sidePanel->SetPage(SidePage::kBuildSite);
    Frames(1);
    Shot("build_site");
    ClickButton(TestCompanyWindows().sidePanel->buildSite(), SitePageControl::kBuild);
    RunWeeks(1);
    EXPECT_EQ(OfficeCount(), offices + 1) << "no office in the new region";
    Select(Home());
  }

  void Campaign() {
    Build(BuildingKind::kMarketing);
    Hire(BuildingKind::kMarketing, StaffKind::kMarketing, 60);
    ASSERT_NO_FATAL_FAILURE(OpenPanel(OfficeControl::kMarketing, LeftPanel::kMarketing));
    MarketingPanel* panel = TestLeftPanels().marketing;
    ASSERT_FALSE(panel->hidden());
    ClickButton(panel, 100);  // print
    ClickButton(panel, 302);  // stressing the third component
    Shot("marketing_choice");
    const i32 cash = Own().cash;
    ClickButton(panel, 6);
    Frames(2);
    ASSERT_GT(Own().campaignTarget, 0u) << "the campaign was not ordered";
    EXPECT_LT(Own().cash, cash);
    Shot("marketing_panel");
    for (int week = 0; week < 100 && Own().campaignTarget > 0; ++week) RunWeeks(1);
    ASSERT_EQ(Own().campaignTarget, 0u) << "the campaign was never ready";
    Frames(2);
    u32 campaigns = 0;
    for (const Unit* u = Own().units; u; u = u->nextInCompany)
      campaigns += (u->flags & UnitFlag::kCampaign) != 0;
    EXPECT_EQ(campaigns, 1u);
    Shot("campaign_running");
    ClickButton(panel, 0);
    if (CurrentScreen != Screen::kMain) BackToMap();
  }

  void Research() {
    Build(BuildingKind::kLab);
    Hire(BuildingKind::kLab, StaffKind::kEngineers, 8);
    ASSERT_NO_FATAL_FAILURE(OpenPanel(OfficeControl::kResearch, LeftPanel::kResearch));
    ResearchPanel* panel = TestLeftPanels().research;
    ASSERT_FALSE(panel->hidden());
    ASSERT_GT(panel->available->itemCount(), 0);
    const u32 first = panel->available->firstItem()->data;
    ClickLine(panel->available, 0);
    ASSERT_EQ(panel->selectedTech, first);
    Shot("research_panel");
    ClickButton(panel, ResearchId::kCreate);
    Frames(2);
    ASSERT_NE(Own().currentProject, nullptr) << "the Core did not take the project";
    Shot("research_running");
    for (int week = 0; week < 100 && Own().currentProject; ++week) RunWeeks(1);
    Frames(2);
    ASSERT_EQ(Own().currentProject, nullptr) << "the research never finished";
    EXPECT_EQ(Own().product.installedId, first) << "the technology is not in the product";
    Shot("research_installed");
    ClickButton(panel, ResearchId::kDone);
    if (CurrentScreen != Screen::kMain) BackToMap();
  }

  // Labor College, dealt into the hand through the Core's records, played on
  // a region from the strip through the card screen and the map's pick.
  void PlayACardOnTheMap() {
    BackToMap();
    Company& own = Own();
    own.hand[0] = Cards().GetCard(74);
    SendCardDealt(1, plrPlayer.index, 0, 74);
    for (u32 t = 0; t < kResourceTypes; ++t) own.resources[t] = 20;
    SendResources(plrPlayer.index);
    Frames(2);
    ASSERT_NE(plrPlayer.hand[0], nullptr);
    Shot("card_strip");
    const int sx = TestCardHandBar()->x + 3 + 12, sy = TestCardHandBar()->y + 15;
    Event(platform::InputKind::kMouseMove, sx, sy);
    Event(platform::InputKind::kButtonDown, sx, sy);
    Event(platform::InputKind::kButtonUp, sx, sy);
    Frames(1);
    ASSERT_FALSE(TestCardHandWindow()->hidden());
    Shot("card_screen");
    Click(TestCardHandWindow()->play);
    ASSERT_EQ(TestMapView()->pickMode, CardTarget::kRegion);
    u8 target = 0;
    for (u8 r : RegionMap->World().Neighbours(Home()))
      if (r != 0 && Regions[r].staffQuality[0] != 151) target = r;
    ASSERT_NE(target, 0);
    i16 x = 0, y = 0;
    CentreViewOn(target);
    ASSERT_TRUE(FindViewPoint(
        40, 3, [&](const MapHit& h) { return h.region == target && !h.marker; }, &x, &y));
    ClickAt(TestMapView(), x, y);
    Frames(3);
    EXPECT_EQ(Regions[target].staffQuality[0], 151u) << "the Core has the card's effect";
    EXPECT_EQ(own.hand[0], nullptr);
    EXPECT_EQ(plrPlayer.hand[0], nullptr);
    Shot("card_played");
  }

  Snapshot SaveInTheSaveWindow() {
    Snapshot s;
    Key(0x1B);
    EXPECT_EQ(ModalWindow, FrameWindows().gameMenu);
    Shot("game_menu");
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kSave);
    SaveGameWindow* save = TestReportWindows().save;
    EXPECT_TRUE(save && !save->hidden());
    if (!save || save->hidden()) return s;
    const std::string proposal = save->name->GetText();
    ClickLine(save->slots, 1);
    EXPECT_EQ(save->SelectedSlot(), 2u);
    Shot("save_window");
    s = {GameCalendar.year, WeekOfYear, OfficeCount(), Own().product.installedId,
         HomeOffice()->staff.count[StaffKind::kWorkers]};
    ClickButton(save, SaveWindowControl::kConfirm);
    EXPECT_TRUE(save->hidden());
    EXPECT_TRUE(std::filesystem::exists(playerDir_ / "sg2.sav"));
    return s;
  }

  // The game menu's "Hauptmenü" leaves the game for the results and the
  // title, where the saved game is loaded.
  void LoadFromTheLoadWindow(const Snapshot& saved) {
    RunWeeks(2);
    Key(0x1B);
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kLeaveConfirmed);
    Frames(2);
    ASSERT_FALSE(ServerActive);
    ASSERT_FALSE(FrameWindows().results->hidden());
    ClickButton(FrameWindows().results, 1);
    ASSERT_EQ(ModalWindow, TestFrontEndWindows().mainMenu);
    ClickButton(TestFrontEndWindows().mainMenu, MainMenuId::kSavedGame);
    LoadGameWindow* load = TestReportWindows().load;
    ASSERT_TRUE(load && !load->hidden());
    ClickLine(load->slots, 1);
    ASSERT_EQ(load->SelectedSlot(), 2u);
    Shot("load_window");
    const auto started = std::chrono::steady_clock::now();
    ClickButton(load, SaveWindowControl::kConfirm);
    for (int i = 0; i < 40 && !GameUiActive; ++i) Frames(1);
    Measured("a load from the load window", started, 1);
    ASSERT_EQ(GameUiActive, 1u);
    ASSERT_TRUE(ServerActive);
    ASSERT_EQ(CurrentScreen, Screen::kMain);
    EXPECT_EQ(GameCalendar.year, saved.year);
    // The frames until the game stands again may run into the next week.
    EXPECT_GE(WeekOfYear, saved.week);
    EXPECT_LE(WeekOfYear, saved.week + 1);
    EXPECT_EQ(OfficeCount(), saved.offices);
    EXPECT_EQ(Own().product.installedId, saved.installed);
    EXPECT_EQ(HomeOffice()->staff.count[StaffKind::kWorkers], saved.workers);
    EXPECT_STREQ(PlayerSlots[0].companyName, kCompany);
    Shot("loaded");
    // The main screen with the map, the side panel and the ticker, drawn whole.
    const auto drawn = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
      RootWindow.InvalidateTree(0);
      Frames(1);
    }
    Measured("a frame of the main screen, drawn whole", drawn, 50);
  }
  // Figures for bench/measure_session.sh; nothing is checked on them.
  static void Measured(const char* what, std::chrono::steady_clock::time_point since, int n) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
    std::printf("[ measure ] %s: %.2f ms\n", what, ms / n);
  }

  void FastestToTheResults() {
    // Nobody reads on: a report or a news pop-up would pause the game for good.
    YearlyReportEnabled = 0;
    EventPopupsEnabled = 0;
    for (int i = 0; i < 10 && GameSpeed < kMaxGameSpeed; ++i) Char('+');
    ASSERT_EQ(GameSpeed, kMaxGameSpeed);
    const u16 year = GameCalendar.year;
    for (int i = 0; i < 1000000 && ServerActive; ++i) Frames(1);
    ASSERT_FALSE(ServerActive) << "the game did not end";
    std::printf("[ whole game ] ended in year %u after %u more\n", GameCalendar.year,
                GameCalendar.year - year);
    Frames(3);
    ResultsWindow* results = FrameWindows().results;
    ASSERT_FALSE(results->hidden());
    EXPECT_EQ(results->rowCount, 4);
    Shot("results");
    ClickButton(results, 1);
    ASSERT_EQ(ModalWindow, TestFrontEndWindows().mainMenu);
  }

  void HighScoreWithTheNewEntry(std::size_t entriesBefore) {
    ClickButton(TestFrontEndWindows().mainMenu, MainMenuId::kHighScores);
    ASSERT_EQ(ModalWindow, TestFrontEndWindows().highScores);
    const std::size_t ours = OurEntries();
    EXPECT_EQ(ours, entriesBefore + 1) << "the finished game left no entry";
    HighScoreList saved;
    ASSERT_EQ(saved.Load(playerDir_.string()), 0);
    std::size_t savedOurs = 0;
    for (const lobby::HighScoreEntry& e : saved.entries()) savedOurs += e.Name() == kCompany;
    EXPECT_EQ(savedOurs, ours) << "the table on disk differs";
    saved.Close();
    Shot("high_scores");
  }

  std::size_t OurEntries() {
    std::size_t n = 0;
    for (const lobby::HighScoreEntry& e : LocalHighScores.entries()) n += e.Name() == kCompany;
    return n;
  }

  int shot_ = 0;
};

TEST_F(WholeGameTest, FromTheProgramsStartToTheHighScores) {
  StartToMainMenu();
  ASSERT_NO_FATAL_FAILURE(PickCompany());
  ASSERT_NO_FATAL_FAILURE(SetUpThreeComputers());
  ASSERT_NO_FATAL_FAILURE(HireWorkers());
  ASSERT_NO_FATAL_FAILURE(NewSite());
  ASSERT_NO_FATAL_FAILURE(Campaign());
  ASSERT_NO_FATAL_FAILURE(Research());
  ASSERT_NO_FATAL_FAILURE(PlayACardOnTheMap());
  const Snapshot saved = SaveInTheSaveWindow();
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(LoadFromTheLoadWindow(saved));
  // Leaving for the load entered one score already.
  const std::size_t before = OurEntries();
  ASSERT_NO_FATAL_FAILURE(FastestToTheResults());
  HighScoreWithTheNewEntry(before);
}

}  // namespace
