// The front end driven from the title with scripted input: the main menu,
// the pick window and the setup window up to a running game.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "canvas/canvas.h"
#include "canvas/rgb_format.h"
#include "common/front_end_hooks.h"
#include "content/sprite_names.h"
#include "controls/button.h"
#include "controls/list_box.h"
#include "credits/credits_window.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/screen_switch.h"
#include "front_end_fixture.h"
#include "highscore/high_score_list.h"
#include "highscore/high_score_window.h"
#include "link/date_scores.h"
#include "market/market.h"
#include "offices/company_windows.h"
#include "offices/welcome_window.h"
#include "palette/palette.h"
#include "pick/pick_window.h"
#include "pick/prefs.h"
#include "save/saved_game.h"
#include "screens/results_window.h"
#include "server/core_links.h"
#include "server/server.h"
#include "setup/setup.h"
#include "setup/setup_window.h"
#include "sim/core_calendar.h"
#include "sim/core_step.h"
#include "testing/screen_stand_ins.h"
#include "title/title_window.h"
#include "widgets/status_displays.h"
#include "windows/dialogs.h"
#include "windows/game_menu.h"
#include "windows/report_windows.h"
#include "windows/save_windows.h"
#include "world/company.h"

namespace {

TEST_F(FrontEndTest, FromTheTitleThroughPickAndSetupToARunningGame) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  ASSERT_NE(w.mainMenu, nullptr);
  EXPECT_EQ(ModalWindow, w.mainMenu);
  EXPECT_FALSE(w.title->hidden());
  Save("frontend_01_main_menu");

  ClickButton(w.mainMenu, MainMenuId::kNewGame);
  EXPECT_EQ(GameMode, GameModeKind::kSinglePlayer);
  ASSERT_EQ(ModalWindow, w.pick);
  EXPECT_STREQ(w.pick->companyName->GetText(), "A.C.M.E.Inc.");
  Save("frontend_02_pick");

  Type(w.pick->ceoName, "Mara Olsen");
  Type(w.pick->companyName, "Kesselwerk Nord");
  // Column 2, row 1 of the picker.
  ClickAt(w.pick->colours, 52, 30);
  EXPECT_EQ(PrefsColour, 5u);
  // The marketing row of the specialisations.
  Event(platform::InputKind::kMouseMove, 132 + 100, 80 + 200);
  Event(platform::InputKind::kButtonDown, 132 + 100, 80 + 200);
  Event(platform::InputKind::kButtonUp, 132 + 100, 80 + 200);
  Frames(1);
  EXPECT_EQ(PrefsSpecialisation, 1u);
  Save("frontend_03_pick_chosen");
  // The chosen specialisation's box is framed, the others are not: the left
  // edges of the marketing and the production box, half way down.
  const i16 px = static_cast<i16>(w.pick->x + 40);
  EXPECT_TRUE(DisplayPixelIs(px, static_cast<i16>(w.pick->y + 234), 191));
  EXPECT_FALSE(DisplayPixelIs(px, static_cast<i16>(w.pick->y + 130), 191));

  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
  EXPECT_TRUE(ServerActive);
  EXPECT_STREQ(PlayerSlots[0].companyName, "Kesselwerk Nord");
  EXPECT_EQ(PlayerSlots[0].colour, 5);
  EXPECT_EQ(PlayerSlots[0].specialisation, 1);
  EXPECT_STREQ(PrefsCeoName, "Mara Olsen");
  EXPECT_EQ(std::filesystem::file_size(playerDir_ / "prefs.ini"), kPrefsFileSize);
  // Single player shows no chat.
  EXPECT_TRUE(w.setup->chat->hidden());
  Save("frontend_04_setup");

  // Single player alternates computer and closed: row 1 is closed and
  // handed back to a computer player, row 2 stays closed.
  ASSERT_TRUE(PlayerSlots[1].flags & PlayerSlotFlag::kComputer);
  Click(w.setup->slotButtons[1]);
  EXPECT_EQ(PlayerSlots[1].flags & (PlayerSlotFlag::kComputer | PlayerSlotFlag::kClosed),
            PlayerSlotFlag::kClosed);
  Click(w.setup->slotButtons[1]);
  EXPECT_TRUE(PlayerSlots[1].flags & PlayerSlotFlag::kComputer);
  Click(w.setup->slotButtons[2]);
  EXPECT_TRUE(PlayerSlots[2].flags & PlayerSlotFlag::kClosed);
  Click(w.setup->difficulties[1]);
  EXPECT_EQ(Difficulty, 1);
  // The data folder's one world, chosen by a click on its line.
  ListBox* worlds = w.setup->worlds;
  ASSERT_GE(worlds->itemCount(), 1);
  ClickAt(worlds, worlds->width / 2 - 10, worlds->lineHeight() / 2);
  const ListItem* chosen = worlds->GetSelectedItem();
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(ChosenWorldName, HostWorldNames[chosen->data - 1]);
  // A world every player has shows bright, its selection in the Core's
  // choice colour.
  EXPECT_EQ(chosen->textColor, palette::kWhite);
  EXPECT_EQ(chosen->selectedTextColor, palette::kPurple);
  EXPECT_STREQ(WorldName, ChosenWorldName);
  Save("frontend_05_setup_chosen");
  // The chosen world's line lies on the selection bar, right of its name.
  u16 lx = 0, ly = 0;
  worlds->LocalToScreen(static_cast<u16>(worlds->x), static_cast<u16>(worlds->y), &lx, &ly);
  EXPECT_TRUE(DisplayPixelIs(static_cast<i16>(lx + worlds->width - 10),
                             static_cast<i16>(ly + worlds->lineHeight() / 2), 175));
  EXPECT_FALSE(DisplayPixelIs(static_cast<i16>(lx + worlds->width - 10),
                              static_cast<i16>(ly + worlds->lineHeight() * 3 / 2), 175));

  ClickButton(w.setup, SetupId::kReady);
  EXPECT_EQ(SetupChangesAllowed, 0u);
  for (int i = 0; i < 40 && CurrentScreen != Screen::kMain; ++i) Frames(1);
  ASSERT_EQ(CurrentScreen, Screen::kMain);
  EXPECT_TRUE(w.setup->hidden());
  EXPECT_TRUE(w.title->hidden());
  ASSERT_NE(Companies[1], nullptr);
  EXPECT_EQ(Companies[2], nullptr);
  // The first game of the run opens with the welcome window, which pauses.
  ASSERT_EQ(ModalWindow, TestCompanyWindows().welcome);
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
  const u16 day = GameCalendar.dayCounter;
  RunWeeks(2);
  EXPECT_GE(GameCalendar.dayCounter, day + 14);
  Save("frontend_06_main_screen");
}

// Umlauts and ß typed as the window reports them (UTF-8 text, here the
// input script's characters) reach the preferences and the welcome text as
// the fonts' code-page bytes.
TEST_F(FrontEndTest, UmlautsTypedInTheCompanyNameReachThePrefsAndTheWelcome) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  ClickButton(w.mainMenu, MainMenuId::kNewGame);
  ASSERT_EQ(ModalWindow, w.pick);
  Type(w.pick->companyName, "");
  const std::filesystem::path script = playerDir_ / "typing.txt";
  std::ofstream(script) << "char M\xC3\xBCller & S\xC3\xB6hne\n";
  std::unique_ptr<platform::Window> input = platform::CreateHeadlessWindow(script.string());
  platform::InputEvent e;
  for (int i = 0; i < 100 && input->Poll(&e) && e.kind != platform::InputKind::kQuit; ++i)
    if (e.kind == platform::InputKind::kChar) ShellHandleEvent(e);
  Frames(1);
  const std::string name = "M\xFCller & S\xF6hne";
  EXPECT_EQ(w.pick->companyName->GetText(), name);
  Save("frontend_umlaut_pick");

  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
  std::ifstream prefs(playerDir_ / "prefs.ini", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(prefs)), {});
  EXPECT_EQ(bytes.substr(0, name.size() + 1), name + '\0');
  EXPECT_STREQ(PlayerSlots[0].companyName, name.c_str());

  ClickButton(w.setup, SetupId::kReady);
  for (int i = 0; i < 40 && CurrentScreen != Screen::kMain; ++i) Frames(1);
  ASSERT_EQ(CurrentScreen, Screen::kMain);
  ASSERT_EQ(ModalWindow, TestCompanyWindows().welcome);
  const char* welcome = TestCompanyWindows().welcome->goalText->text();
  ASSERT_NE(welcome, nullptr);
  EXPECT_NE(std::string(welcome).find(name), std::string::npos) << welcome;
  Save("frontend_umlaut_welcome");
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
}

// Each button of the main menu: the mode it sets and the window it opens.
TEST_F(FrontEndTest, MainMenuButtonsSetTheModeAndOpenTheirWindow) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  struct Case {
    u16 id;
    u16 mode;
    MWin* opens;
  };
  const Case cases[] = {
      {MainMenuId::kNewGame, GameModeKind::kSinglePlayer, w.pick},
      {MainMenuId::kHostGame, GameModeKind::kHost, w.pick},
      {MainMenuId::kJoinGame, GameModeKind::kJoined, w.pick},
      {MainMenuId::kOnline, GameModeKind::kOnline, w.pick},
      {MainMenuId::kQuit, GameModeKind::kSinglePlayer, FrameWindows().quit},
      // Without "temp.sav" the menu stays open.
      {MainMenuId::kLastGame, GameModeKind::kSinglePlayer, w.mainMenu},
      {MainMenuId::kHighScores, GameModeKind::kSinglePlayer, w.highScores},
      {MainMenuId::kCredits, GameModeKind::kSinglePlayer, w.credits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    GameMode = GameModeKind::kSinglePlayer;
    ASSERT_EQ(ModalWindow, w.mainMenu);
    ClickButton(w.mainMenu, c.id);
    EXPECT_EQ(GameMode, c.mode);
    EXPECT_EQ(ModalWindow, c.opens);
    EXPECT_FALSE(c.opens->hidden());
    // Escape goes back to the menu from every window.
    if (c.opens != w.mainMenu) Key(0x1B);
    ASSERT_FALSE(c.opens != w.mainMenu && !c.opens->hidden());
  }
  // Escape on the menu opens the quit dialog too.
  Key(0x1B);
  EXPECT_EQ(ModalWindow, FrameWindows().quit);
}

// "Gesichertes Spiel" opens the load window over the title; "Letztes Spiel"
// loads the autosave as the load window loads a slot, the client's part
// after the Core's.
TEST_F(FrontEndTest, TheMenuOpensTheLoadWindowAndLoadsTheLastGameWhole) {
  ClickButton(TestFrontEndWindows().mainMenu, MainMenuId::kSavedGame);
  LoadGameWindow* load = TestReportWindows().load;
  ASSERT_NE(load, nullptr);
  EXPECT_FALSE(load->hidden());
  EXPECT_EQ(load->parent, TestFrontEndWindows().title);
  Frames(2);
  Save("load_window_over_title");
  Key(0x1B);
  EXPECT_TRUE(load->hidden());
  EXPECT_EQ(ModalWindow, TestFrontEndWindows().mainMenu);

  // A game as the setup window would start it, the menu closed.
  CloseModalWindow(TestFrontEndWindows().mainMenu);
  SetWelcomeShown(true);
  StartSinglePlayer(1);
  RunWeeks(3);
  Screens().SetMapMode(6);
  ASSERT_TRUE(WriteSavedGame("temp.sav", "AutoSave").ok());
  const u16 day = GameCalendar.dayCounter;
  ASSERT_NO_FATAL_FAILURE(QuitToTheMainMenu());
  EXPECT_NE(MapMode, 6);

  ClickButton(TestFrontEndWindows().mainMenu, MainMenuId::kLastGame);
  for (int i = 0; i < 10 && !GameUiActive; ++i) Frames(1);
  ASSERT_EQ(GameUiActive, 1u);
  EXPECT_TRUE(ServerActive);
  EXPECT_GE(GameCalendar.dayCounter, day);
  EXPECT_LE(GameCalendar.dayCounter, day + 7) << "at most a week run on since";
  EXPECT_EQ(MapMode, 6) << "the client's part is loaded too";
}

// A game paused and saved, loaded as the program's first game: the welcome
// window greets a running company over the loaded date and the market's
// paragraph, and the game stays paused once it is closed.
TEST_F(FrontEndTest, AGameLoadedFirstKeepsItsDateAndPause) {
  CloseModalWindow(TestFrontEndWindows().mainMenu);
  SetWelcomeShown(true);
  StartSinglePlayer(1);
  RunWeeks(5);
  SendPauseRequest();
  Frames(2);
  ASSERT_EQ(UiPaused, 1u);
  ASSERT_TRUE(WriteSavedGame("temp.sav", "AutoSave").ok());
  const u16 day = GameCalendar.dayCounter;
  char saved[48];
  FrameWindows().date->Text(saved, sizeof saved);
  ASSERT_NO_FATAL_FAILURE(QuitToTheMainMenu());
  // As in a program just started.
  SetWelcomeShown(false);
  std::memset(MarketIntroText, 0, sizeof MarketIntroText);

  ClickButton(TestFrontEndWindows().mainMenu, MainMenuId::kLastGame);
  for (int i = 0; i < 10 && !GameUiActive; ++i) Frames(1);
  ASSERT_EQ(GameUiActive, 1u);
  WelcomeWindow* welcome = TestCompanyWindows().welcome;
  ASSERT_NE(welcome, nullptr);
  ASSERT_FALSE(welcome->hidden());
  Frames(2);
  EXPECT_EQ(std::strstr(welcome->goalText->text(), "Sie beginnen"), nullptr)
      << welcome->goalText->text();
  EXPECT_NE(welcome->marketText->text()[0], 0) << "no market paragraph";
  char shown[48];
  FrameWindows().date->Text(shown, sizeof shown);
  EXPECT_STREQ(shown, saved);
  Save("welcome_loaded_game");
  ClickButton(welcome, WelcomeControl::kClose);
  EXPECT_EQ(UiPaused, 1u);
  EXPECT_EQ(CorePaused, 1u);
  Frames(200);
  EXPECT_EQ(GameCalendar.dayCounter, day) << "the loaded game ran on";
}

TEST_F(FrontEndTest, CancelInThePickWindowForgetsTheEditedNames) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  ClickButton(w.mainMenu, MainMenuId::kNewGame);
  Type(w.pick->companyName, "Nie Gespeichert");
  ClickButton(w.pick, PickId::kCancel);
  EXPECT_EQ(ModalWindow, w.mainMenu);
  ClickButton(w.mainMenu, MainMenuId::kNewGame);
  EXPECT_STREQ(w.pick->companyName->GetText(), "A.C.M.E.Inc.");
}

// "Abbruch" in the setup window ends the Core and returns to the menu; the
// next game starts from a fresh setup.
TEST_F(FrontEndTest, CancelInTheSetupWindowReturnsToTheMainMenu) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  ClickButton(w.mainMenu, MainMenuId::kNewGame);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
  ASSERT_TRUE(ServerActive);
  Click(w.setup->cancel);
  Frames(3);
  EXPECT_FALSE(ServerActive);
  EXPECT_TRUE(w.setup->hidden());
  EXPECT_EQ(ModalWindow, w.mainMenu);
  EXPECT_FALSE(w.title->hidden());
  ClickButton(w.mainMenu, MainMenuId::kNewGame);
  ClickButton(w.pick, PickId::kAccept);
  EXPECT_EQ(ModalWindow, w.setup);
  EXPECT_EQ(SetupChangesAllowed, 1u);
}

// A market some player lacks is listed last, in grey, and a click on it
// chooses the first market every player has; a click on that one keeps it.
TEST_F(FrontEndTest, AClickOnAMarketAPlayerLacksChoosesOneEveryPlayerHas) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  ClickButton(w.mainMenu, MainMenuId::kNewGame);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
  ListBox* markets = w.setup->markets;
  ASSERT_EQ(markets->itemCount(), 2);
  const u32 lacking = markets->firstItem()->data;
  MarketAvailability[lacking - 1] = 0;  // the host's own files lack it
  RefreshSetupLists();
  const ListItem* common = markets->firstItem();
  ASSERT_NE(common->next, nullptr);
  ASSERT_EQ(common->next->data, lacking);
  EXPECT_EQ(common->next->textColor, palette::kGreyRamp + 11);
  const u32 commonPosition = common->data;
  const std::string commonName = HostMarketNames[commonPosition - 1];
  ASSERT_NE(commonName, HostMarketNames[lacking - 1]);

  for (const int line : {1, 0}) {
    ClickAt(markets, markets->width / 2 - 10,
            markets->lineHeight() * line + markets->lineHeight() / 2);
    ASSERT_NE(markets->GetSelectedItem(), nullptr);
    EXPECT_EQ(markets->GetSelectedItem()->data, commonPosition) << "line " << line;
    EXPECT_EQ(ChosenMarketName, commonName) << "line " << line;
  }
  Save("frontend_setup_market_lacking");
}

// A game left through the game menu's "Hauptmenü": the player is back on the
// menus and the next game starts from a fresh setup, this time without the
// welcome window.
TEST_F(FrontEndTest, ASecondGameStartsAfterReturningToTheMainMenu) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  for (int game = 0; game < 2; ++game) {
    SCOPED_TRACE(game);
    ASSERT_EQ(ModalWindow, w.mainMenu);
    ClickButton(w.mainMenu, MainMenuId::kNewGame);
    ClickButton(w.pick, PickId::kAccept);
    ASSERT_EQ(ModalWindow, w.setup);
    ClickButton(w.setup, SetupId::kReady);
    for (int i = 0; i < 40 && CurrentScreen != Screen::kMain; ++i) Frames(1);
    ASSERT_EQ(CurrentScreen, Screen::kMain) << "the game does not start";
    EXPECT_EQ(ModalWindow == TestCompanyWindows().welcome, game == 0);
    if (ModalWindow == TestCompanyWindows().welcome)
      ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
    RunWeeks(1);
    Key(0x1B);
    ASSERT_EQ(ModalWindow, FrameWindows().gameMenu);
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kLeaveConfirmed);
    for (int i = 0; i < 20 && ServerActive; ++i) Frames(1);
    ASSERT_FALSE(ServerActive);
    ASSERT_FALSE(FrameWindows().results->hidden());
    Click(FindChild(FrameWindows().results, 1));
  }
  EXPECT_EQ(ModalWindow, w.mainMenu);
}

class FrontEndStartTest : public ClientGameTest {
 protected:
  FrontEndStartTest() { ResetFrontEndForTests(); }

  void SetUp() override {
    UseFrontEnd();
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
    RegisterFrontEndServices(nullptr);
  }
};

TEST_F(FrontEndStartTest, TheIntroPlaysFirstAndAClickSkipsToTheMainMenu) {
  IntroWindow* intro = TestFrontEndWindows().intro;
  ASSERT_NE(intro, nullptr);
  if (intro->hidden()) GTEST_SKIP() << "the data folder has no intro";
  Palette game;
  game.CopyPaletteColors(FrontEndFlow.gamePalette);
  game.Convert(kPaletteDisplay);
  Frames(5);
  EXPECT_FALSE(intro->hidden());
  EXPECT_TRUE(TestFrontEndWindows().title->hidden());
  EXPECT_EQ(CurrentMusicTrack(), 6u);
  Click(intro);
  EXPECT_TRUE(intro->hidden());
  EXPECT_FALSE(TestFrontEndWindows().title->hidden());
  EXPECT_EQ(ModalWindow, TestFrontEndWindows().mainMenu);
  // The game's colours are back (compared as the display shows them).
  Palette shown;
  shown.CopyPaletteColors(ShellPalette());
  shown.Convert(kPaletteDisplay);
  for (u32 i = 0; i < 256; ++i) ASSERT_EQ(shown.Entry16(i), game.Entry16(i)) << i;
}

TEST_F(FrontEndTest, AHumanLeavingAGameEntersTheHighScoresShownFromTheMenu) {
  StartSinglePlayer(1);
  ASSERT_NE(Companies[0], nullptr);
  Companies[0]->grossIncome = 250000;
  RemovePlayer(0);
  // The client takes the removal and shows its results.
  Frames(3);
  const lobby::HighScoreEntry& top = LocalHighScores.entry(0);
  EXPECT_EQ(top.Name(), "Kesselwerk Nord");
  EXPECT_GT(top.score, 0u);
  // Saved at once in the player's folder.
  HighScoreList saved;
  ASSERT_EQ(saved.Load(playerDir_.string()), 0);
  EXPECT_EQ(saved.entry(0).score, top.score);
  saved.Close();
  // From the results to the title, where the menu opens the table.
  ASSERT_FALSE(FrameWindows().results->hidden());
  FrameWindows().results->Close();
  TestFrontEndWindows().title->ShowWithMainMenu();
  Frames(1);
  HighScoreWindow* window = TestFrontEndWindows().highScores;
  ClickButton(TestFrontEndWindows().mainMenu, MainMenuId::kHighScores);
  EXPECT_EQ(ModalWindow, window);
  Save("high_scores_after_game");
}

}  // namespace
