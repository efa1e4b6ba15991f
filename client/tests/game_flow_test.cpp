// Whole games through the client: started as the setup window starts one,
// run on the driven clock with the frame, steered with the keys and the
// game menu, and ended on the results screen.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "client_fixture.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "label_contrast.h"
#include "link/date_scores.h"
#include "link/dispatch.h"
#include "messages/core_messages.h"
#include "messages/core_records.h"
#include "requests/client_msg_ids.h"
#include "save/core_save.h"
#include "screens/main_screen.h"
#include "screens/results_window.h"
#include "seams/client.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "sim/core_step.h"
#include "testing/screen_stand_ins.h"
#include "widgets/progress_bar.h"
#include "widgets/status_displays.h"
#include "window/keys.h"
#include "windows/dialogs.h"
#include "windows/game_menu.h"
#include "windows/modal.h"
#include "world/company.h"

namespace {

// What the client asked of the screens that later parts build.
struct RecordingScreens : StandInGameScreens, StandInFrontEnd {
  std::vector<std::string> notices;
  int titleShown = 0;
  int mainMenuOpened = 0;
  void AddNoticeLine(const char* text) override { notices.emplace_back(text); }
  void ShowTitleWithMainMenu() override { ++titleShown; }
  void OpenMainMenu() override { ++mainMenuOpened; }
  // The results the Core sent with its victory or the local removal.
  PlayerResults sent[kCompanySlots];
  u16 endId = 0;
  void OnCoreMessage(u16 id, const u8* fields, u32 size, bool) override {
    ByteReader r(fields, size);
    const u16 who = r.U16();
    if (id != CoreMsgId::kVictory && !(id == CoreMsgId::kPlayerRemoved && who == 0)) return;
    endId = id;
    for (PlayerResults& p : sent) EXPECT_TRUE(p.Read(r));
  }
};

class GameFlowTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterGameScreenServices(&screens);
    RegisterFrontEndScreenServices(&screens);
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
  }
  void Fastest() {
    SendSpeedRequest(2, kMaxGameSpeed);
    Frames(1);
    ASSERT_EQ(GameSpeed, kMaxGameSpeed);
  }
  RecordingScreens screens;
};

TEST_F(GameFlowTest, ASinglePlayerGameRunsPausesAndEndsOnTheResultsScreen) {
  StartSinglePlayer(3);
  for (u32 s = 0; s < kCompanySlots; ++s) EXPECT_EQ(Companies[s] != nullptr, s <= 3) << s;
  EXPECT_STREQ(PlayerSlots[0].companyName, "Kesselwerk Nord");
  ASSERT_NE(FrameWindows().mainScreen, nullptr);
  EXPECT_FALSE(FrameWindows().mainScreen->hidden());
  EXPECT_EQ(CurrentMusicTrack(), MusicMood);
  Save("game_01_started");

  // "+" asks the Core for the next speed; the answer comes back as a notice.
  const u16 speed = GameSpeed;
  Char('+');
  EXPECT_EQ(GameSpeed, speed + 1);
  EXPECT_EQ(ClientGameSpeed, speed + 1u);
  ASSERT_FALSE(screens.notices.empty());
  EXPECT_EQ(screens.notices.back(),
            std::string("Spielgeschwindigkeit ist jetzt ") + kSpeedNames[speed + 1] + ".");
  SendSpeedRequest(2, kMaxGameSpeed);
  Frames(1);
  EXPECT_EQ(GameSpeed, kMaxGameSpeed);

  const u16 startDay = GameCalendar.dayCounter;
  RunWeeks(60);
  ASSERT_TRUE(ServerActive) << "the game ended before 60 weeks";
  EXPECT_GE(GameCalendar.dayCounter, startDay + 420);
  EXPECT_EQ(DayCounter, GameCalendar.dayCounter);
  EXPECT_EQ(FrameWindows().date->year, GameCalendar.year + 1);
  EXPECT_EQ(FrameWindows().date->month, GameCalendar.month);
  EXPECT_EQ(FrameWindows().cash->cash, Companies[0]->cash);
  Save("game_02_after_60_weeks");

  // Space pauses; the calendar stands while paused, and space resumes.
  Char(' ');
  EXPECT_EQ(CorePaused, 1u);
  EXPECT_EQ(UiPaused, 1u);
  EXPECT_EQ(screens.notices.back(), "Spiel wird pausiert...");
  const u16 pausedDay = GameCalendar.dayCounter;
  Frames(200);
  EXPECT_EQ(GameCalendar.dayCounter, pausedDay);
  Save("game_03_paused");
  Char(' ');
  EXPECT_EQ(CorePaused, 0u);
  EXPECT_EQ(UiPaused, 0u);
  RunWeeks(1);
  EXPECT_GT(GameCalendar.dayCounter, pausedDay);

  // Escape opens the game menu, which holds the calendar; Escape closes it.
  Key(0x1B);
  ASSERT_NE(FrameWindows().gameMenu, nullptr);
  EXPECT_EQ(ModalWindow, FrameWindows().gameMenu);
  EXPECT_EQ(CorePaused, 1u);
  Save("game_04_game_menu");
  Key(0x1B);
  EXPECT_EQ(ModalWindow, nullptr);
  EXPECT_TRUE(FrameWindows().gameMenu->hidden());
  EXPECT_EQ(CorePaused, 0u);

  // The menu's "Hauptmenü" first asks; "Zurück" and Escape keep the game.
  Key(0x1B);
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
  Frames(1);
  EXPECT_TRUE(ServerActive);
  EXPECT_TRUE(FrameWindows().gameMenu->asking == GameMenuWindow::Leave::kToMainMenu);
  EXPECT_EQ(ModalWindow, FrameWindows().gameMenu);
  Save("game_04_leave_question");
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kLeaveCancelled);
  EXPECT_FALSE(FrameWindows().gameMenu->asking == GameMenuWindow::Leave::kToMainMenu);
  EXPECT_FALSE(FrameWindows().gameMenu->hidden());
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
  Key(0x1B);
  EXPECT_FALSE(FrameWindows().gameMenu->asking == GameMenuWindow::Leave::kToMainMenu);
  EXPECT_TRUE(ServerActive);
  // Confirmed, it retires: the Core removes the player and the client ends
  // on the results screen with its bars filled.
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kLeaveConfirmed);
  Frames(2);
  EXPECT_FALSE(ServerActive);
  EXPECT_EQ(GameUiActive, 0u);
  EXPECT_EQ(FrameWindows().mainScreen, nullptr);
  EXPECT_EQ(CurrentScreen, Screen::kFrontEnd);
  ResultsWindow* results = FrameWindows().results;
  ASSERT_NE(results, nullptr);
  EXPECT_FALSE(results->hidden());
  EXPECT_EQ(results->kind, ResultKind::kOther);
  EXPECT_EQ(results->rowCount, 4);
  for (u32 row = 0; row < results->rowCount; ++row) {
    for (u32 c = 0; c < kResultColumns; ++c) {
      const ProgressBar* bar = results->Cell(c, row);
      EXPECT_FALSE(bar->hidden());
      EXPECT_EQ(bar->current, bar->target);
    }
  }
  EXPECT_GT(results->Cell(0, 0)->target, 0u) << "the cash bar of the local player is empty";
  Frames(3);
  Save("game_05_results");

  // "Fertig" leads to where the front end's title will be.
  ClickButton(results, 1);
  EXPECT_TRUE(results->hidden());
  EXPECT_EQ(screens.titleShown, 1);
  EXPECT_EQ(CurrentMusicTrack(), 0u);

  // The window's close button asks first; "Beenden" ends the program.
  Event(platform::InputKind::kCloseRequest);
  ASSERT_TRUE(open_);
  EXPECT_EQ(ModalWindow, FrameWindows().quit);
  Frames(2);
  Save("game_06_quit_dialog");
  {
    // The question stands inside the title bar, clear of its bottom line.
    const MWin* q = FrameWindows().quit;
    const TitleBarRows rows =
        FindTitleBarRows(DisplayCanvas(), q->x, q->y, static_cast<i16>(q->width - 12), 10,
                         static_cast<i16>(q->width / 2));
    EXPECT_FALSE(rows.onLine);
    EXPECT_GE(rows.lastAbove, 0) << "no title above the line " << rows.line;
    EXPECT_LT(rows.lastAbove, rows.line - 1);
  }
  ClickButton(FrameWindows().quit, 1);
  Frames(1);
  EXPECT_FALSE(Event(platform::InputKind::kNone));
}

TEST_F(GameFlowTest, TheGameMenusEndQuitsTheProgram) {
  StartSinglePlayer(1);
  Key(0x1B);
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kQuit);
  EXPECT_EQ(ShutdownKind, 2u);
  EXPECT_FALSE(ServerActive) << "the Core did not take the quit";
  Frames(1);
  EXPECT_FALSE(Event(platform::InputKind::kNone));
}

// A joined player's "Ende" asks once more, in the menu itself, before it
// quits; "Zurück" and closing the menu drop the question.
TEST_F(GameFlowTest, TheGameMenusEndAsksAJoinedPlayerFirst) {
  StartSinglePlayer(1);
  GameMode = GameModeKind::kJoined;
  GameMenuWindow* menu = FrameWindows().gameMenu;
  Key(0x1B);
  ASSERT_FALSE(menu->hidden());
  ClickButton(menu, GameMenuButton::kQuit);
  EXPECT_EQ(ShutdownKind, 0u);
  EXPECT_FALSE(menu->hidden());
  EXPECT_EQ(menu->asking, GameMenuWindow::Leave::kQuitProgram);
  Frames(1);
  Save("game_menu_asks_to_quit");
  ClickButton(menu, GameMenuButton::kLeaveCancelled);
  EXPECT_EQ(menu->asking, GameMenuWindow::Leave::kNone);
  ClickButton(menu, GameMenuButton::kQuit);
  Key(0x1B);
  EXPECT_EQ(menu->asking, GameMenuWindow::Leave::kNone);
  ClickButton(menu, GameMenuButton::kQuit);
  ASSERT_EQ(menu->asking, GameMenuWindow::Leave::kQuitProgram);
  ClickButton(menu, GameMenuButton::kLeaveConfirmed);  // its frame ends the game and the menu
  EXPECT_EQ(ShutdownKind, 2u);
  GameMode = GameModeKind::kSinglePlayer;
}

TEST_F(GameFlowTest, AbortInTheQuitDialogGoesBackToTheMainMenu) {
  Event(platform::InputKind::kCloseRequest);
  EXPECT_EQ(ModalWindow, FrameWindows().quit);
  Key(0x1B);
  EXPECT_EQ(ModalWindow, nullptr);
  EXPECT_EQ(screens.mainMenuOpened, 1);
  // A second close while the dialog is open closes at once.
  Event(platform::InputKind::kCloseRequest);
  EXPECT_FALSE(Event(platform::InputKind::kCloseRequest));
}

// A game run to its end: the results window shows the way it ended, the
// winner and each company's share as the Core computed them.
TEST_F(GameFlowTest, AGameToItsEndShowsTheCoresResults) {
  StartSinglePlayer(2);
  Fastest();
  u16 winner = 8;
  bool bankrupt = false;
  for (int i = 0; i < 400000 && ServerActive; ++i) {
    Frames(1);
    if (WinnerSlot != kNoCompany) winner = WinnerSlot;
    if (Companies[0] && Companies[0]->cash <= 0) bankrupt = true;
  }
  ASSERT_FALSE(ServerActive) << "the game did not end";
  ASSERT_NE(screens.endId, 0) << "no results arrived";
  const PlayerResults* core = screens.sent;
  Frames(2);
  ResultsWindow* results = FrameWindows().results;
  ASSERT_FALSE(results->hidden());
  if (winner != 8) {
    EXPECT_EQ(results->kind, winner == 0 ? ResultKind::kWon : ResultKind::kLost);
    EXPECT_EQ(results->winner, winner);
  } else {
    EXPECT_EQ(results->kind, bankrupt ? ResultKind::kBankrupt : ResultKind::kOther);
  }
  u64 sum = 0;
  for (u32 s = 0; s < kCompanySlots; ++s) sum += core[s].yearlyScore;
  if (sum == 0) sum = 1;
  for (u32 row = 0; row < results->rowCount; ++row) {
    const u8 slot = results->rowSlot[row];
    ASSERT_LT(slot, kCompanySlots);
    const u32 share = static_cast<u32>(u64{core[slot].yearlyScore} * 100 / sum);
    EXPECT_EQ(ResultsBlock[slot].yearlyScore, share) << "slot " << int(slot);
    EXPECT_EQ(results->Cell(4, row)->target, share);
    EXPECT_EQ(std::string(results->Cell(4, row)->label()), std::to_string(share) + "%");
    EXPECT_EQ(results->Cell(1, row)->target, core[slot].offices);
  }
  EXPECT_EQ(results->rowSlot[0], 0);
  Save("game_end_results");
  std::printf("[ game end ] kind %u winner %u in year %u\n", results->kind, results->winner,
              GameCalendar.year);
}

TEST_F(GameFlowTest, TheJanuaryAutosaveWritesTempSavWhichLoadsBack) {
  StartSinglePlayer(1);
  Fastest();
  const std::filesystem::path save = playerDir_ / "temp.sav";
  ASSERT_FALSE(std::filesystem::exists(save));
  for (int i = 0; i < 20000 && ServerActive && !std::filesystem::exists(save); ++i) Frames(1);
  ASSERT_TRUE(std::filesystem::exists(save)) << "no autosave in the player folder";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(VENDARIA_DATA_DIR) / "temp.sav"));
  EXPECT_EQ(GameCalendar.month, 0);
  std::ifstream in(save, std::ios::binary);
  std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), kSaveHeaderSize);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()), "AutoSave");
  ByteReader head(bytes.data() + kSaveHeaderNameSize, 6);
  head.U32();
  const u16 year = head.U16();
  EXPECT_EQ(year, GameCalendar.year);

  // Back through the Core's loader: the game is the saved one again.
  LeaveToTheTitle();
  ASSERT_TRUE(CoreLoadGame(std::span<const u8>(bytes).subspan(kSaveHeaderSize)).ok());
  EXPECT_TRUE(ServerActive);
  EXPECT_EQ(GameCalendar.year, year);
  Frames(2);
  EXPECT_EQ(GameUiActive, 1u) << "the loaded game did not reach the client";
  EXPECT_EQ(CurrentScreen, Screen::kMain);
  Save("game_loaded_autosave");
}

// Leaving on the first day of a year: the Core's scores have just begun
// again at 1 each, and the results show the shares of the year that closed.
TEST_F(GameFlowTest, TheResultsOnTheFirstOfJanuaryShowTheClosedYearsShares) {
  StartSinglePlayer(3);
  Fastest();
  // The test world's first year sells next to nothing: in December the
  // Core's scores are given the spread of a played year.
  for (int i = 0; i < 40000 && ServerActive && GameCalendar.month < 11; ++i) Frames(1);
  ASSERT_EQ(GameCalendar.month, 11);
  const u32 played[4] = {9000, 3000, 1500, 500};
  for (u32 s = 0; s < 4; ++s) YearlyScores[s] = played[s];
  for (int i = 0; i < 40000 && ServerActive && GameCalendar.year < 1; ++i) Frames(1);
  ASSERT_EQ(GameCalendar.year, 1);
  ASSERT_EQ(GameCalendar.month, 0);
  ASSERT_LE(GameCalendar.day, 7);
  u32 closed[kCompanySlots];
  std::copy(std::begin(ClientYearlyScores), std::end(ClientYearlyScores), closed);
  Key(0x1B);
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kLeaveConfirmed);
  Frames(2);
  ASSERT_FALSE(ServerActive);
  ASSERT_EQ(screens.endId, CoreMsgId::kPlayerRemoved);
  for (const PlayerResults& r : screens.sent) EXPECT_LE(r.yearlyScore, 1u);
  const ResultsWindow* results = FrameWindows().results;
  ASSERT_EQ(results->rowCount, 4);
  u64 sum = 0;
  for (u32 s = 0; s < 4; ++s) sum += closed[s];
  ASSERT_GT(sum, 4u);
  std::set<u32> shares;
  for (u32 row = 0; row < results->rowCount; ++row) {
    const u8 slot = results->rowSlot[row];
    EXPECT_EQ(results->Cell(4, row)->target, closed[slot] * 100 / sum) << int(slot);
    shares.insert(results->Cell(4, row)->target);
  }
  EXPECT_GT(shares.size(), 1u) << "every company shows the same share";
  Frames(3);
  Save("game_results_on_1_january");
}

// The local mirror as a game's start leaves it: its words, what it holds
// and whether it speaks on the client's link.
struct MirrorWords {
  u32 mask, money, flags, researchDays, campaignTarget, researchSetting;
  u16 index;
  u8 siteCount, lastFinishedKind, researchRegion, queueCount;
  bool lastFinishedGrew, onTheClientsLink;
  u32 offices = 0, units = 0, projects = 0;
  bool operator==(const MirrorWords&) const = default;
};

MirrorWords WordsOf(const Player& p) {
  MirrorWords w{};
  w.mask = p.mask;
  w.money = p.money;
  w.flags = p.flags;
  w.researchDays = p.researchDays;
  w.campaignTarget = p.campaignTarget;
  w.researchSetting = p.researchSetting;
  w.index = p.index;
  w.siteCount = p.siteCount;
  w.lastFinishedKind = p.lastFinishedKind;
  w.researchRegion = p.researchRegion;
  w.queueCount = p.queueCount;
  w.lastFinishedGrew = p.lastFinishedGrew;
  w.onTheClientsLink = p.link && p.link == UiLink;
  for (const OfficeRecord* o : p.offices) w.offices += o != nullptr;
  for (const Unit* list : p.units)
    for (const Unit* u = list; u; u = u->nextInRegion) ++w.units;
  for (const ResearchProject* r = p.researchList; r; r = r->next) ++w.projects;
  return w;
}

// A second game in one process starts with a mirror like the first's: what
// the first left in it (here the marks of a finished build) is gone, and the
// slot and link are the new game's.
TEST_F(GameFlowTest, ASecondGameStartsWithAPlayerAsTheFirst) {
  StartSinglePlayer(1);
  const MirrorWords first = WordsOf(plrPlayer);
  EXPECT_TRUE(first.onTheClientsLink);
  EXPECT_GT(first.offices, 0u);
  plrPlayer.flags |= PlayerFlag::kConstructionDone | PlayerFlag::kSalesOfficeUpgrade;
  plrPlayer.lastFinishedKind = BuildingKind::kLab;
  plrPlayer.lastFinishedGrew = true;
  LeaveToTheTitle();
  StartSinglePlayer(1);
  EXPECT_TRUE(WordsOf(plrPlayer) == first);
  EXPECT_EQ(plrPlayer.flags, first.flags);
}

}  // namespace
