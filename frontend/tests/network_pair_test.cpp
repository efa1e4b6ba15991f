// The two halves of a network game started from the menus, run as two
// processes by CTest (network_pair.cmake): the host hosts from the main
// menu and prints its ports; the joiner reads them, joins through the join
// window by address, and both press "Fertig" and see weeks pass; in the
// "ToResult" pair the two play alone, the joiner retires and the host, the
// last company left, wins. Disabled here, as each half needs the other.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/text_label.h"
#include "frame/client_state.h"
#include "frame/game_frame.h"
#include "frame/game_link.h"
#include "join/join_window.h"
#include "link/date_scores.h"
#include "link/dispatch.h"
#include "messages/core_msg_ids.h"
#include "network_halves.h"
#include "offices/company_windows.h"
#include "offices/new_building_window.h"
#include "pick/pick_window.h"
#include "platform/socket.h"
#include "platform/window.h"
#include "requests/client_msg_ids.h"
#include "screens/results_window.h"
#include "server/core_links.h"
#include "server/server.h"
#include "setup/setup.h"
#include "setup/setup_window.h"
#include "shell/shell.h"
#include "sim/buildings.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "sim/core_step.h"
#include "tables/region_table.h"
#include "title/title_window.h"
#include "widgets/control_table.h"
#include "widgets/pie_chart.h"
#include "widgets/status_displays.h"
#include "widgets/window_text.h"
#include "windows/dialogs.h"
#include "windows/game_menu.h"
#include "world/company.h"
#include "world/region.h"

namespace {

constexpr u32 kLoopback = 0x7F000001;

// The notices the client received, from its debug log.
std::vector<std::string>& HeardNotices() {
  static std::vector<std::string> heard;
  return heard;
}
void WatchNotices(const char* text) {
  WatchRefusals(text);
  if (std::strncmp(text, "USER MESSAGE: ", 14) == 0) HeardNotices().emplace_back(text + 14);
}

// The host's debug texts, for the Core's refusals.
std::vector<std::string>& HostDebugTexts() {
  static std::vector<std::string> texts;
  return texts;
}
void WatchHostTexts(const char* text) {
  WatchRefusals(text);
  HostDebugTexts().emplace_back(text);
}

class NetworkPairTest : public NetworkHalfTest {
 protected:
  // From the main menu to a started game of the host and the joiner, with
  // or without the computer players.
  void HostToStartedGame(bool computers);
  // The host's side with the computers, until weeks have passed.
  void HostToRunningGame() {
    ASSERT_NO_FATAL_FAILURE(HostToStartedGame(true));
    const u16 day = GameCalendar.dayCounter;
    ASSERT_TRUE(FramesUntil([&] { return GameCalendar.dayCounter >= day + 14; }));
  }
  // The joiner's side, until weeks have passed.
  void JoinToRunningGame();
  // The screen's pixels of a rectangle of the window.
  static std::vector<u32> Pixels(MWin* window, int x, int y, int w, int h) {
    std::vector<u32> got;
    const ScreenPoint o = ScreenOrigin(window);
    Canvas* display = DisplayCanvas();
    if (display->Lock(nullptr) != kOk) return got;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        got.push_back(
            display->GetPixel(static_cast<i16>(o.x + x + i), static_cast<i16>(o.y + y + j)));
    display->Unlock();
    return got;
  }
  // The setup window draws the ticker's lines under the slot rows: the
  // first line's place differs from the window drawn with an empty ticker.
  void ExpectChatLineDrawn(SetupWindow* setup) {
    ASSERT_GT(NewsTicker.count, 0);
    setup->Invalidate();
    Frames(1);
    const std::vector<u32> drawn = Pixels(setup, 76, 337, 300, 10);
    const NewsTickerState kept = NewsTicker;
    NewsTicker.count = 0;
    setup->Invalidate();
    Frames(1);
    const std::vector<u32> empty = Pixels(setup, 76, 337, 300, 10);
    NewsTicker = kept;
    setup->Invalidate();
    Frames(1);
    ASSERT_FALSE(drawn.empty());
    EXPECT_NE(drawn, empty) << "no chat line at 76,337";
  }
  // Chat typed into the focused chat entry, sent with Enter, back in the
  // ticker from the Core.
  void Chat(SetupWindow* setup, const char* text) {
    EXPECT_EQ(QueryKeyboardFocus(), setup->chat);
    for (const char* c = text; *c; ++c) Char(*c);
    EXPECT_STREQ(setup->chat->GetText(), text);
    Key(0x0D);
    EXPECT_STREQ(setup->chat->GetText(), "");
  }
  static bool TickerHolds(const char* text) { return TickerLineWith(text) != nullptr; }
  static bool ResultsShown() { return FrameWindows().results && !FrameWindows().results->hidden(); }
  // The results screen of a finished game: rows for the host and the joiner.
  void ExpectResults(const std::string& frame) {
    Frames(3);
    ResultsWindow* results = FrameWindows().results;
    ASSERT_NE(results, nullptr);
    ASSERT_FALSE(results->hidden()) << "no results screen";
    bool host = false, joiner = false;
    for (u32 row = 0; row < results->rowCount; ++row) {
      host |= results->rowSlot[row] == 0;
      joiner |= results->rowSlot[row] == 1;
    }
    EXPECT_TRUE(host && joiner) << results->rowCount << " rows";
    Save(frame);
  }
};

void NetworkPairTest::HostToStartedGame(bool computers) {
  ASSERT_NO_FATAL_FAILURE(HostToSetup());
  const FrontEndWindowSet& w = TestFrontEndWindows();
  ASSERT_EQ(GameMode, GameModeKind::kHost);
  EXPECT_FALSE(w.setup->chat->hidden());
  // A network host's slot goes computer, closed, open: slot 1 opens for the
  // joiner.
  Click(w.setup->slotButtons[1]);
  Click(w.setup->slotButtons[1]);
  ASSERT_EQ(PlayerSlots[1].flags, 0);
  for (u32 s = 2; s < kCompanySlots && !computers; ++s)
    if (PlayerSlots[s].flags & PlayerSlotFlag::kComputer) Click(w.setup->slotButtons[s]);
  Frames(2);
  PrintPorts();

  // The joiner takes slot 1 and commits its name.
  ASSERT_TRUE(FramesUntil([] {
    return (PlayerSlots[1].flags & PlayerSlotFlag::kActive) &&
           std::string(PlayerSlots[1].companyName) == "Fernhandel GmbH";
  })) << "nobody joined: slot 1 flags "
      << int(PlayerSlots[1].flags) << " name " << PlayerSlots[1].companyName << " slot 2 "
      << int(PlayerSlots[2].flags);
  // The slot's button goes once the joiner's version report, sent after
  // its name, has arrived; a loaded machine may hold it a few frames.
  EXPECT_TRUE(FramesUntil([&] { return w.setup->slotButtons[1]->hidden(); }));
  // The joiner's chat and its "Fertig" reach the host's window before the
  // host's own.
  ASSERT_TRUE(FramesUntil([] { return TickerHolds("Guten Tag"); })) << "no chat from the joiner";
  ExpectChatLineDrawn(w.setup);
  ASSERT_TRUE(FramesUntil([] { return (PlayerSlots[1].flags & PlayerSlotFlag::kReady) != 0; }))
      << "the joiner never got ready";
  Frames(2);
  Save("frontend_net_host_setup");
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  ASSERT_NE(Companies[1], nullptr);
}

TEST_F(NetworkPairTest, DISABLED_Host) {
  ASSERT_NO_FATAL_FAILURE(HostToRunningGame());
  // Until the joiner has seen its weeks and left.
  EXPECT_TRUE(FramesUntil([] { return CoreLinks[1] == nullptr; })) << "the joiner stayed";
}

void NetworkPairTest::JoinToRunningGame() {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  ASSERT_TRUE(UsePrintedPorts()) << "the host printed no ports";

  ClickButton(w.mainMenu, MainMenuId::kJoinGame);
  ASSERT_EQ(ModalWindow, w.pick);
  Type(w.pick->companyName, "Fernhandel GmbH");
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.join);
  Click(w.join->tcp);
  ASSERT_FALSE(w.join->address->hidden());
  Type(w.join->address, "127.0.0.1");
  Save("frontend_net_join");
  ClickButton(w.join, JoinId::kConnect);
  ASSERT_EQ(ModalWindow, w.setup) << "no connection to the host";
  ASSERT_TRUE(FramesUntil([&] {
    return plrPlayer.index != 0 && w.setup->firstRefreshPending == 0;
  })) << "no slot from the host";
  EXPECT_TRUE(w.setup->worlds->hidden());
  Frames(5);
  Chat(w.setup, "Guten Tag");
  ASSERT_TRUE(FramesUntil([] { return TickerHolds("Guten Tag"); })) << "the chat never came back";
  ExpectChatLineDrawn(w.setup);
  Save("frontend_net_join_setup");
  // Its own ready light turns on once the Core has the "Fertig"; the name
  // is no longer editable, and the window waits shown for the host.
  const u16 own = plrPlayer.index;
  const i16 lightY = static_cast<i16>(102 + 23 * own);
  const std::vector<u32> before = Pixels(w.setup, 65, lightY, 20, 20);
  Click(w.setup->ready);
  EXPECT_TRUE(w.setup->names[own]->flags & kEntryReadOnly);
  // The host waits for it, so the game has not started yet.
  ASSERT_TRUE(
      FramesUntil([&] { return (ClientPlayerSlots[own].flags & PlayerSlotFlag::kReady) != 0; }));
  Frames(1);
  EXPECT_FALSE(w.setup->hidden());
  EXPECT_NE(Pixels(w.setup, 65, lightY, 20, 20), before) << "no ready light";
  Save("frontend_net_join_ready");
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  const u16 day = DayCounter;
  ASSERT_TRUE(FramesUntil([&] { return DayCounter >= day + 14; })) << "no weeks passed";
}

TEST_F(NetworkPairTest, DISABLED_Join) {
  ASSERT_NO_FATAL_FAILURE(JoinToRunningGame());
  Save("frontend_net_join_running");
}

// The same game played by the two alone to its end: the joiner retires,
// which leaves the host the last company and the winner; both see the
// results screen with both companies. The host waits only for the end, as
// the joiner may retire before the host has seen a week pass.
TEST_F(NetworkPairTest, DISABLED_HostToResult) {
  ASSERT_NO_FATAL_FAILURE(HostToStartedGame(false));
  YearlyReportEnabled = 0;
  ASSERT_TRUE(FramesUntil(ResultsShown)) << "the game did not end: day " << DayCounter;
  EXPECT_EQ(WinnerSlot, 0);
  EXPECT_FALSE(ServerActive);
  ExpectResults("frontend_net_host_results");
}

TEST_F(NetworkPairTest, DISABLED_JoinToResult) {
  ASSERT_NO_FATAL_FAILURE(JoinToRunningGame());
  YearlyReportEnabled = 0;
  SendRetireRequest(plrPlayer.index);
  ASSERT_TRUE(FramesUntil(ResultsShown)) << "no results after retiring: day " << DayCounter;
  ExpectResults("frontend_net_join_results");
}

// The first year of a network game on the joiner's screens, which have no
// Core to read: the host gives two regions a sales centre; after the year the
// joiner's score chart has a slice per company, its new building window asks
// the host's step price, and its chat line carries its name once.
TEST_F(NetworkPairTest, DISABLED_HostFirstYear) {
  ASSERT_NO_FATAL_FAILURE(HostToRunningGame());
  YearlyReportEnabled = 0;
  u32 centres = 0;
  for (u32 r = 1; r < Regions.size() && centres < 2; ++r)
    if (!(Regions[r].flags & RegionFlag::kSalesCentre)) {
      Regions[r].flags |= RegionFlag::kSalesCentre | RegionFlag::kChanged;
      ++centres;
    }
  ASSERT_EQ(centres, 2u);
  SendSpeedRequest(2, kMaxGameSpeed);
  ASSERT_TRUE(FramesUntil([] { return GameSpeed == 4; })) << "speed " << GameSpeed;
  std::string chat;
  EXPECT_TRUE(FramesUntil(
      [&] {
        if (const char* line = TickerLineWith("Hallo")) chat = line;
        return CoreLinks[1] == nullptr;
      },
      200))
      << "the joiner stayed: day " << GameCalendar.dayCounter;
  EXPECT_EQ(chat, "Fernhandel GmbH: Hallo");
}

TEST_F(NetworkPairTest, DISABLED_JoinFirstYear) {
  ASSERT_NO_FATAL_FAILURE(JoinToRunningGame());
  YearlyReportEnabled = 0;
  ASSERT_TRUE(FramesUntil([] { return DayCounter >= 365 + 14; }, 200))
      << "the first year did not end: day " << DayCounter;
  Frames(2);

  ScoreChartPanel* chart = FrameWindows().scoreChart;
  ASSERT_NE(chart, nullptr);
  chart->Refresh();
  u32 companies = 0;
  for (u32 p = 0; p < kCompanySlots; ++p) {
    if (!(ClientPlayerSlots[p].flags & PlayerSlotFlag::kActive)) continue;
    ++companies;
    EXPECT_GT(chart->pie->values[p], 0u) << "no slice for company " << p;
    EXPECT_EQ(chart->pie->values[p], ClientYearlyScores[p]);
  }
  EXPECT_GE(companies, 2u);

  u32 centres = 0;
  for (u32 r = 1; r <= ClientRegionCount; ++r)
    if (RegionFlagsOf(r) & RegionFlagBit::kSalesCentre) ++centres;
  EXPECT_GE(centres, 2u) << "the host's centres did not arrive";
  EXPECT_EQ(plrPlayer.NextSalesCentrePrice(), SalesCentrePrice(centres));
  EXPECT_NE(plrPlayer.NextSalesCentrePrice(), SalesCentrePrice(0));
  Screens().SelectOffice(plrPlayer.HomeOfficeRegion());
  ASSERT_NE(TestCompanyWindows().newBuilding, nullptr);
  TestCompanyWindows().newBuilding->Open();
  Frames(3);
  Save("frontend_net_join_new_building");
  TestCompanyWindows().newBuilding->Close();

  plrPlayer.SendChat("Hallo", 0xFF);
  const char* line = nullptr;
  EXPECT_TRUE(FramesUntil([&] { return (line = TickerLineWith("Hallo")) != nullptr; }))
      << "the chat line did not come back";
  EXPECT_STREQ(line ? line : "", "Fernhandel GmbH: Hallo");
  Save("frontend_net_join_first_year");
}

// Three processes: the host and a joiner play; a third player joins the
// started game through its join window, is refused at once and reads why in
// its setup window. The host tells the joiner by chat once it has refused
// the third, and the joiner then leaves.
TEST_F(NetworkPairTest, DISABLED_HostLate) {
  HostDebugTexts().clear();
  SetDebugObserver(&WatchHostTexts);
  ASSERT_NO_FATAL_FAILURE(HostToRunningGame());
  ASSERT_TRUE(FramesUntil(
      [] {
        for (const std::string& t : HostDebugTexts())
          if (t.rfind("Refused a joiner", 0) == 0) return true;
        return false;
      },
      90))
      << "nobody was refused";
  EXPECT_EQ(CoreState, kCoreStateRunning);
  for (u32 s = 2; s < kCompanySlots; ++s) {
    const u8 f = PlayerSlots[s].flags;
    EXPECT_TRUE(!(f & PlayerSlotFlag::kActive) || (f & PlayerSlotFlag::kComputer))
        << "slot " << s << " was taken";
  }
  plrPlayer.SendChat("Abgewiesen", 0xFF);
  EXPECT_TRUE(FramesUntil([] { return CoreLinks[1] == nullptr; })) << "the joiner stayed";
  SetDebugObserver(&WatchRefusals);
}

TEST_F(NetworkPairTest, DISABLED_JoinLate) {
  std::signal(SIGPIPE, SIG_IGN);
  ASSERT_NO_FATAL_FAILURE(JoinToRunningGame());
  PrintPorts();
  EXPECT_TRUE(FramesUntil([] { return TickerHolds("Abgewiesen"); }, 90))
      << "the host never refused the third";
}

TEST_F(NetworkPairTest, DISABLED_LateJoiner) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  ASSERT_TRUE(UsePrintedPorts()) << "the joiner printed no ports";
  ClickButton(w.mainMenu, MainMenuId::kJoinGame);
  Type(w.pick->companyName, "Zuspaet KG");
  ClickButton(w.pick, PickId::kAccept);
  Click(w.join->tcp);
  Type(w.join->address, "127.0.0.1");
  ClickButton(w.join, JoinId::kConnect);
  ASSERT_TRUE(FramesUntil([&] { return ModalWindow == w.setup; }, 10)) << w.join->Status();
  // At once: no setup timeout passes before the word comes.
  ASSERT_TRUE(FramesUntil([] { return UiLink == nullptr; }, 10)) << "the link stayed open";
  EXPECT_TRUE(TickerHolds(kGameStartedText));
  EXPECT_TRUE(TickerHolds(kLinkClosedText));
  EXPECT_EQ(plrPlayer.index, 0u) << "a slot was given";
  EXPECT_EQ(ModalWindow, w.setup);
  Frames(2);
  ExpectChatLineDrawn(w.setup);
  Save("frontend_net_late_refused");
  ClickButton(w.setup, SetupId::kCancel);
  Frames(2);
  EXPECT_EQ(ModalWindow, w.mainMenu);
}

// The host ended by SIGTERM ends the game as "Ende" does: its joiner hears
// that the server has quit, not that a connection failed.
TEST_F(NetworkPairTest, DISABLED_HostTerm) {
  ASSERT_NO_FATAL_FAILURE(HostToStartedGame(false));
  const u16 day = GameCalendar.dayCounter;
  ASSERT_TRUE(FramesUntil([&] { return GameCalendar.dayCounter >= day + 28; }));
  ShellSetGame(
      {nullptr, &GameFrame, &GameFrameUninitialize, &GameCloseRequested, &GameTerminateRequested});
  // The signal as the window's input sees it (these frames do not poll the
  // window).
  std::raise(SIGTERM);
  ASSERT_TRUE(platform::TakeTerminateRequest()) << "SIGTERM was not caught";
  Event(platform::InputKind::kTerminate);
  // The game ends itself as its quit does: the Core is gone at once and the
  // program is on its way out.
  EXPECT_FALSE(ServerActive);
  EXPECT_EQ(ShutdownKind, ShutdownKindValue::kQuitProgram);
  Frames(2);
}

TEST_F(NetworkPairTest, DISABLED_JoinTerm) {
  ASSERT_NO_FATAL_FAILURE(JoinToRunningGame());
  ASSERT_TRUE(FramesUntil([] { return ModalWindow && ModalWindow == FrameWindows().error; }))
      << "no dialog after the host ended";
  EXPECT_EQ(FrameWindows().error->kind, ErrorKind::kServerGone);
  EXPECT_TRUE(TickerHolds("The server has quit the game"));
  EXPECT_FALSE(TickerHolds("connection has failed"));
  Save("frontend_net_join_host_terminated");
}

// A host alone: its setup window keeps the keys for the chat entry and
// draws its own chat line under the slots; a second opening starts with an
// empty ticker.
TEST_F(NetworkPairTest, TheHostsSetupWindowChatsAndDrawsTheLines) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  UsePorts(ClaimedPort(true), ClaimedPort(false));
  ClickButton(w.mainMenu, MainMenuId::kHostGame);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
  Chat(w.setup, "Willkommen");
  for (int i = 0; i < 20 && !TickerHolds("Willkommen"); ++i) Frames(1);
  ASSERT_TRUE(TickerHolds("Willkommen"));
  ExpectChatLineDrawn(w.setup);
  Save("frontend_net_host_chat");
  ClickButton(w.setup, SetupId::kCancel);
  Frames(2);
  ASSERT_EQ(ModalWindow, w.mainMenu);
  ClickButton(w.mainMenu, MainMenuId::kHostGame);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
  EXPECT_EQ(NewsTicker.count, 0);
}

// Nobody listens on the port: the join window stays open and names the
// host it could not reach; "Abbruch" then leads back to the main menu.
TEST_F(NetworkPairTest, AJoinThatIsRefusedNamesTheHostInTheJoinWindow) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  UsePorts(ClaimedPort(true), ClaimedPort(false));
  ClickButton(w.mainMenu, MainMenuId::kJoinGame);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.join);
  Click(w.join->tcp);
  // The hint stands until the player starts typing in the entry.
  EXPECT_STREQ(w.join->address->GetText(), "enter name or IP here");
  Click(w.join->address);
  for (const char c : std::string("127.0.0.1")) Char(c);
  EXPECT_STREQ(w.join->address->GetText(), "127.0.0.1");
  ClickButton(w.join, JoinId::kConnect);
  ASSERT_TRUE(FramesUntil([&] { return !w.join->Connecting(); }, 10));
  EXPECT_EQ(ModalWindow, w.join);
  EXPECT_FALSE(w.join->hidden());
  EXPECT_EQ(UiLink, nullptr);
  EXPECT_EQ(w.join->Status(), "Host 127.0.0.1 nicht erreichbar.");
  w.join->Invalidate();
  Frames(1);
  Save("frontend_08_join_failed");
  ClickButton(w.join, JoinId::kCancel);
  EXPECT_EQ(ModalWindow, w.mainMenu);
  EXPECT_EQ(NetLinkModules(), nullptr);
  EXPECT_FALSE(w.title->hidden());
}

// A host that never answers (its listener's queue is full, so the
// connection is neither taken nor refused): the frames go on while the join
// waits, and "Abbruch" ends it in the frame it is pressed.
TEST_F(NetworkPairTest, AbbruchEndsAJoinToAHostThatNeverAnswers) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  platform::SocketHandle full = platform::TcpListen({kLoopback, 0}, nullptr, 1);
  ASSERT_NE(full, platform::kNoSocket);
  const platform::SocketAddress at{kLoopback, platform::LocalAddress(full).port};
  std::vector<platform::SocketHandle> queued;
  for (int i = 0; i < 3; ++i) queued.push_back(platform::TcpConnectStart(at));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  UsePorts(at.port, ClaimedPort(false));
  ClickButton(w.mainMenu, MainMenuId::kJoinGame);
  ClickButton(w.pick, PickId::kAccept);
  Click(w.join->tcp);
  Type(w.join->address, "127.0.0.1");
  ClickButton(w.join, JoinId::kConnect);
  Frames(5);
  EXPECT_TRUE(w.join->Connecting());
  EXPECT_EQ(ModalWindow, w.join);
  ASSERT_NE(UiLink, nullptr);
  EXPECT_EQ(UiLink->QueryConnected(), 0u);
  EXPECT_EQ(w.join->Status(), "Verbinde mit 127.0.0.1 ...");
  Save("frontend_join_connecting");
  ClickButton(w.join, JoinId::kCancel);
  EXPECT_EQ(UiLink, nullptr);
  EXPECT_FALSE(w.join->Connecting());
  EXPECT_EQ(ModalWindow, w.mainMenu);
  EXPECT_EQ(NetLinkModules(), nullptr);
  for (platform::SocketHandle s : queued) platform::CloseSocket(s);
  platform::CloseSocket(full);
}

// A connection that never speaks: its row reads "connecting...", the
// host's "Fertig" says whom the start waits for, and the drop after the
// setup timeout names it as a player who never joined.
TEST_F(NetworkPairTest, ASilentConnectionIsShownWaitedForAndDroppedInWords) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  UsePorts(ClaimedPort(true), ClaimedPort(false));
  ClickButton(w.mainMenu, MainMenuId::kHostGame);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
  Click(w.setup->slotButtons[1]);
  Click(w.setup->slotButtons[1]);
  ASSERT_EQ(PlayerSlots[1].flags, 0);
  Frames(2);
  const u16 port = static_cast<u16>(std::stoi(platform::NetSetting("VENDARIA_TCP_PORT")));
  platform::SocketHandle silent = platform::TcpConnect({kLoopback, port}, 2000);
  ASSERT_NE(silent, platform::kNoSocket);
  ASSERT_TRUE(
      FramesUntil([] { return (PlayerSlots[1].flags & PlayerSlotFlag::kActive) != 0; }, 10));
  Frames(2);
  EXPECT_STREQ(w.setup->names[1]->GetText(), kConnectingText);
  Click(w.setup->ready);
  EXPECT_TRUE(TickerHolds("Start wartet auf: einen Spieler, der sich noch verbindet (bis 600 s)"));
  Save("frontend_net_host_silent");
  platform::SetNetSetting("VENDARIA_SETUP_TIMEOUT_MS", "500");
  HeardNotices().clear();
  SetDebugObserver(&WatchNotices);
  ASSERT_TRUE(FramesUntil([] { return PlayerSlots[1].flags == 0; }, 20));
  SetDebugObserver(&WatchRefusals);
  // The drop lets the game start at once, whose start empties the ticker:
  // the client's own log of the notices shows what the host read.
  EXPECT_NE(std::find(HeardNotices().begin(), HeardNotices().end(), kNeverJoinedText),
            HeardNotices().end());
  for (const std::string& line : HeardNotices()) EXPECT_NE(line.rfind(" 's", 0), 0u) << line;
  platform::CloseSocket(silent);
}

// A stranger's connection from a loopback network of its own, 127.x.0.1.
platform::SocketHandle ConnectFrom(u8 x, u16 port) {
  const platform::SocketAddress from{kLoopback | u32{x} << 16, 0};
  return platform::TcpConnect({kLoopback, port}, 2000, &from);
}

// A frame of the game's links: its length, the id and the fields.
std::vector<u8> GameFrame(u16 id, const std::vector<u8>& fields) {
  ByteWriter w;
  w.U16(static_cast<u16>(4 + fields.size()));
  w.U16(id);
  w.Bytes(fields.data(), fields.size());
  return w.Take();
}

bool SendAll(platform::SocketHandle s, const std::vector<u8>& bytes) {
  std::size_t sent = 0;
  return platform::SocketSend(s, bytes.data(), bytes.size(), &sent) == platform::IoResult::kDone &&
         sent == bytes.size();
}

// A joiner as the game's own would join: its version, then its name.
bool JoinAs(platform::SocketHandle s, u8 slot, const char* name) {
  PlayerSlot mine;
  CopyName(mine.companyName, kNameSize, name);
  mine.specialisation = 0;
  ByteWriter w;
  w.U16(slot);
  mine.Write(w);
  return SendAll(s, GameFrame(ClientMsgId::kVersionReport, {slot, 0, 200, 0})) &&
         SendAll(s, GameFrame(ClientMsgId::kSetSlot, w.Take()));
}

// The host waits for a named joiner and a connection still joining: the
// start line follows when the joiner gets ready, the host closes the
// joining slot with its button, and the game starts. The funding entry
// shows the start capital the Core took.
TEST_F(NetworkPairTest, TheHostsStartLineFollowsTheWaitAndTheHostClosesAJoiningSlot) {
  ASSERT_NO_FATAL_FAILURE(HostToSetup());
  const FrontEndWindowSet& w = TestFrontEndWindows();
  // The own name emptied to type anew: the Core holds the fallback, the
  // entry stays empty for the new name.
  Type(w.setup->names[0], "");
  EXPECT_STREQ(PlayerSlots[0].companyName, "Player1");
  EXPECT_STREQ(w.setup->names[0]->GetText(), "");
  Char('G');
  EXPECT_STREQ(PlayerSlots[0].companyName, "G");
  Type(w.setup->names[0], "Gastgeber AG");
  Type(w.setup->funding, "30000000");
  EXPECT_EQ(Funding, 25000000u);
  EXPECT_STREQ(w.setup->funding->GetText(), "25,000,000");
  for (u32 row : {1u, 2u}) {
    Click(w.setup->slotButtons[row]);
    Click(w.setup->slotButtons[row]);
    ASSERT_EQ(PlayerSlots[row].flags, 0) << row;
  }
  Frames(2);
  const u16 port = static_cast<u16>(std::stoi(platform::NetSetting("VENDARIA_TCP_PORT")));
  platform::SocketHandle honest = ConnectFrom(30, port);
  ASSERT_TRUE(FramesUntil([] { return CoreLinks[1] != nullptr; }, 10));
  ASSERT_TRUE(JoinAs(honest, 1, "Nordwind AG"));
  platform::SocketHandle silent = ConnectFrom(40, port);
  ASSERT_TRUE(FramesUntil(
      [] { return CoreLinks[2] && std::string(ClientPlayerSlots[1].companyName) == "Nordwind AG"; },
      10));
  Frames(2);
  EXPECT_TRUE(w.setup->slotButtons[1]->hidden());
  EXPECT_FALSE(w.setup->slotButtons[2]->hidden()) << "no button for the joining slot";
  Click(w.setup->ready);
  const std::string both = "Start wartet auf: Nordwind AG, einen Spieler, der sich noch verbindet";
  ASSERT_NE(TickerLineWith(both.c_str()), nullptr);
  ASSERT_TRUE(SendAll(honest, GameFrame(ClientMsgId::kStartGameReady, {1, 0})));
  const char* line = nullptr;
  ASSERT_TRUE(FramesUntil(
      [&] {
        line = NewsTicker.count ? NewsTicker.lines[NewsTicker.count - 1] : nullptr;
        return line && std::strncmp(line, both.c_str(), both.size()) != 0 &&
               std::strstr(line, "Start wartet auf: einen Spieler, der sich noch verbindet (bis ");
      },
      10))
      << "the line did not follow the joiner's ready";
  Frames(1);
  Save("frontend_net_host_waits_for_joining");
  Click(w.setup->slotButtons[2]);
  EXPECT_EQ(CoreLinks[2], nullptr);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; }, 10)) << "no game start";
  EXPECT_TRUE(Companies[1]);
  // The host's click made the slot a computer player's, as on a free slot.
  EXPECT_TRUE(PlayerSlots[2].flags & PlayerSlotFlag::kComputer);
  platform::CloseSocket(silent);
  platform::CloseSocket(honest);
}

// A joiner refused by a full game, with what an earlier joined game left
// behind: its setup window shows no settings, no rows and no company of
// that game, only why. The address carries the host's port.
TEST_F(NetworkPairTest, ARefusedJoinersSetupShowsNothingOfAnEarlierGame) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  UsePorts(ClaimedPort(true), ClaimedPort(false));  // nobody listens on the setting's port
  platform::SocketHandle listener = platform::TcpListen({kLoopback | 50u << 16, 0}, nullptr);
  ASSERT_NE(listener, platform::kNoSocket);
  const u16 port = platform::LocalAddress(listener).port;
  plrPlayer.SetIndex(3);
  ClientPlayerSlots[3].flags = PlayerSlotFlag::kActive;
  CopyName(ClientPlayerSlots[3].companyName, kNameSize, "Alte Firma");
  CopyName(WorldName, sizeof WorldName, "testmap5");

  ClickButton(w.mainMenu, MainMenuId::kJoinGame);
  Type(w.pick->companyName, "Neu KG");
  ClickButton(w.pick, PickId::kAccept);
  Click(w.join->tcp);
  const std::string address = "127.50.0.1:" + std::to_string(port);
  Type(w.join->address, address.c_str());
  ClickButton(w.join, JoinId::kConnect);
  platform::SocketHandle peer = platform::kNoSocket;
  ASSERT_TRUE(FramesUntil(
      [&] {
        if (peer == platform::kNoSocket) peer = platform::TcpAccept(listener, nullptr);
        return peer != platform::kNoSocket && ModalWindow == w.setup;
      },
      10))
      << w.join->Status();
  const std::string why = kGameFullText;
  ByteWriter notice;
  notice.U8(40);
  notice.U32(0);
  notice.U8(0);
  notice.U8(0);
  notice.U32(static_cast<u32>(why.size() + 1));
  notice.Bytes(why.c_str(), why.size() + 1);
  ASSERT_TRUE(SendAll(peer, GameFrame(CoreMsgId::kUserMessage, notice.Take())));
  platform::CloseSocket(peer);
  ASSERT_TRUE(FramesUntil([] { return UiLink == nullptr; }, 10));
  Frames(2);
  EXPECT_TRUE(TickerHolds(kGameFullText));
  for (TextLabel* label :
       {w.setup->worldLabel, w.setup->marketLabel, w.setup->fundingLabel, w.setup->difficultyLabel})
    EXPECT_TRUE(label->hidden()) << (label->text() ? label->text() : "");
  for (u32 row = 0; row < kCompanySlots; ++row) {
    EXPECT_STREQ(w.setup->names[row]->GetText(), "") << row;
    EXPECT_TRUE(!w.setup->controllers[row]->text() || !*w.setup->controllers[row]->text()) << row;
  }
  Save("frontend_net_join_refused");
  ClickButton(w.setup, SetupId::kCancel);
  platform::CloseSocket(listener);
}

// The start waits for every other human who is not ready, by name; a slot
// not yet named is a player still connecting, with the timeout when known.
TEST(SetupWaitLine, NamesEveryoneTheStartWaitsFor) {
  const PlayerSlot kept[kCompanySlots] = {};
  auto set = [](u32 row, u8 flags, const char* name) {
    ClientPlayerSlots[row] = PlayerSlot{};
    ClientPlayerSlots[row].flags = flags;
    CopyName(ClientPlayerSlots[row].companyName, kNameSize, name);
  };
  for (u32 row = 0; row < kCompanySlots; ++row) set(row, 0, "");
  set(0, PlayerSlotFlag::kActive, "Gastgeber AG");
  set(1, PlayerSlotFlag::kActive | PlayerSlotFlag::kComputer, "Pellarix");
  set(2, PlayerSlotFlag::kActive | PlayerSlotFlag::kReady, "Fertig GmbH");
  const u32 left[kCompanySlots] = {0, 0, 0, 0, 12, 0, 0, 0};
  const u32 unknown[kCompanySlots] = {};
  EXPECT_EQ(SetupWindow::StartWaitsFor(0, left), "");
  set(3, PlayerSlotFlag::kActive, "Nordwind AG");
  set(4, PlayerSlotFlag::kActive, " ");
  set(5, PlayerSlotFlag::kClosed, "");
  EXPECT_EQ(SetupWindow::StartWaitsFor(0, left),
            "Start wartet auf: Nordwind AG, einen Spieler, der sich noch verbindet (bis 12 s)");
  EXPECT_EQ(SetupWindow::StartWaitsFor(3, unknown),
            "Start wartet auf: Gastgeber AG, einen Spieler, der sich noch verbindet");
  for (u32 row = 0; row < kCompanySlots; ++row) ClientPlayerSlots[row] = kept[row];
}

// A hosted game that ends through the results screen leaves no listener: a
// peer that comes while it runs is refused at once, nothing answers while
// the results show, and the next setup has no row that nobody joined.
// "Spiel speichern" in it says that a network game has no save.
TEST_F(NetworkPairTest, AHostedGameEndedThroughTheResultsLeavesNoListener) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  UsePorts(ClaimedPort(true), ClaimedPort(false));
  const u16 port = static_cast<u16>(std::stoi(platform::NetSetting("VENDARIA_TCP_PORT")));
  ClickButton(w.mainMenu, MainMenuId::kHostGame);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; }, 20)) << "no game start";
  YearlyReportEnabled = 0;

  FrameWindows().gameMenu->Open();
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kSave);
  EXPECT_TRUE(FrameWindows().gameMenu->hidden());
  EXPECT_TRUE(TickerHolds(kNoNetworkSaveText));

  // A late peer reads the refusal, then the end of the stream.
  platform::SocketHandle late = platform::TcpConnect({kLoopback, port}, 2000);
  ASSERT_NE(late, platform::kNoSocket);
  std::string heard;
  bool ended = false;
  ASSERT_TRUE(FramesUntil(
      [&] {
        char bytes[512];
        std::size_t got = 0;
        platform::IoResult r = platform::SocketReceive(late, bytes, sizeof bytes, &got);
        if (r == platform::IoResult::kDone) heard.append(bytes, got);
        ended = r == platform::IoResult::kClosed || r == platform::IoResult::kFailed;
        return ended;
      },
      10));
  platform::CloseSocket(late);
  EXPECT_NE(heard.find(kGameStartedText), std::string::npos) << heard;
  for (u32 slot = 1; slot < kCompanySlots; ++slot)
    EXPECT_TRUE(!(PlayerSlots[slot].flags & PlayerSlotFlag::kActive) ||
                (PlayerSlots[slot].flags & PlayerSlotFlag::kComputer))
        << slot;

  SendRetireRequest(plrPlayer.index);
  ASSERT_TRUE(FramesUntil(ResultsShown, 20)) << "no results";
  EXPECT_FALSE(ServerActive);
  EXPECT_EQ(NetLinkModules(), nullptr);
  EXPECT_EQ(platform::TcpConnect({kLoopback, port}, 500), platform::kNoSocket)
      << "something still listens on the game's port";
  ClickButton(FrameWindows().results, 1);
  Frames(2);
  EXPECT_EQ(ModalWindow, w.mainMenu);

  ClickButton(w.mainMenu, MainMenuId::kHostGame);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
  Frames(20);
  for (u32 slot = 1; slot < kCompanySlots; ++slot) {
    const u8 f = ClientPlayerSlots[slot].flags;
    EXPECT_TRUE(!(f & PlayerSlotFlag::kActive) || (f & PlayerSlotFlag::kComputer)) << slot;
  }
  EXPECT_FALSE(TickerHolds("has failed"));
  ClickButton(w.setup, SetupId::kCancel);
}

}  // namespace
