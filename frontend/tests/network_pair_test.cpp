// The two halves of a network game started from the menus, run as two
// processes by CTest (network_pair.cmake): the host hosts from the main
// menu and prints its ports; the joiner reads them, joins through the join
// window by address, and both press "Fertig" and see weeks pass; in the
// "ToResult" pair the two play alone, the joiner retires and the host, the
// last company left, wins. Disabled here, as each half needs the other.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "controls/button.h"
#include "controls/list_box.h"
#include "frame/game_link.h"
#include "front_end_fixture.h"
#include "join/join_window.h"
#include "net/transport_modules.h"
#include "pick/pick_window.h"
#include "platform/socket.h"
#include "screens/results_window.h"
#include "server/server.h"
#include "setup/setup_window.h"
#include "sim/calendar.h"
#include "sim/core_step.h"
#include "title/title_window.h"
#include "widgets/control_table.h"
#include "windows/dialogs.h"
#include "world/company.h"

namespace {

constexpr u32 kLoopback = 0x7F000001;

u16 FreePort(bool tcp) {
  platform::SocketHandle s =
      tcp ? platform::TcpListen({kLoopback, 0}, nullptr) : platform::UdpOpen({kLoopback, 0}, false);
  const u16 port = platform::LocalAddress(s).port;
  platform::CloseSocket(s);
  return port;
}

void UsePorts(u16 tcp, u16 udp) {
  platform::SetNetSetting("VENDARIA_TCP_PORT", std::to_string(tcp).c_str());
  platform::SetNetSetting("VENDARIA_LAN_PORT", std::to_string(udp).c_str());
  platform::SetNetSetting("VENDARIA_TCP_LISTEN", "127.0.0.1");
  platform::SetNetSetting("VENDARIA_LAN_BROADCAST", "127.0.0.1");
  platform::SetNetSetting("VENDARIA_LAN_LISTEN", "127.0.0.1");
  platform::SetNetSetting("VENDARIA_SETUP_TIMEOUT_MS", "600000");
}

class NetworkPairTest : public FrontEndTest {
 protected:
  void SetUp() override {
    UseProgramFolderModules();
    FrontEndTest::SetUp();
  }
  // Frames with a little real time for the other process, until `done` or
  // the seconds have passed.
  template <class F>
  bool FramesUntil(F done, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (!open_ || std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
    return true;
  }
  // From the main menu to a started game of the host and the joiner, with
  // or without the computer players.
  void HostToStartedGame(bool computers);
  // The joiner's side, until weeks have passed.
  void JoinToRunningGame();
  static bool ResultsShown() { return ClientWindows.results && !ClientWindows.results->hidden(); }
  // The results screen of a finished game: rows for the host and the joiner
  // among the computer players'.
  void ExpectResults(const std::string& frame) {
    Frames(3);
    ResultsWindow* results = ClientWindows.results;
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
  // The joiner may close the pipe before the host's last lines.
  std::signal(SIGPIPE, SIG_IGN);
  FrontEndWindowSet& w = FrontEndWindows;
  UsePorts(FreePort(true), FreePort(false));
  ClickButton(w.mainMenu, MainMenuId::kHostGame);
  ASSERT_EQ(ModalWindow, w.pick);
  Type(w.pick->companyName, "Gastgeber AG");
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.setup);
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
  std::cout << "PORT " << platform::NetSetting("VENDARIA_TCP_PORT") << " "
            << platform::NetSetting("VENDARIA_LAN_PORT") << std::endl;

  // The joiner takes slot 1 and commits its name.
  ASSERT_TRUE(FramesUntil([] {
    return (PlayerSlots[1].flags & PlayerSlotFlag::kActive) &&
           std::string(PlayerSlots[1].companyName) == "Fernhandel GmbH";
  })) << "nobody joined: slot 1 flags "
      << int(PlayerSlots[1].flags) << " name " << PlayerSlots[1].companyName << " slot 2 "
      << int(PlayerSlots[2].flags);
  Frames(2);
  EXPECT_TRUE(w.setup->slotButtons[1]->hidden());
  Save("frontend_net_host_setup");
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  ASSERT_NE(Companies[1], nullptr);
}

TEST_F(NetworkPairTest, DISABLED_Host) {
  ASSERT_NO_FATAL_FAILURE(HostToStartedGame(true));
  const u16 day = GameCalendar.dayCounter;
  ASSERT_TRUE(FramesUntil([&] { return GameCalendar.dayCounter >= day + 14; }));
  // Until the joiner has seen its weeks and left.
  EXPECT_TRUE(FramesUntil([] { return CoreLinks[1] == nullptr; })) << "the joiner stayed";
}

void NetworkPairTest::JoinToRunningGame() {
  FrontEndWindowSet& w = FrontEndWindows;
  std::string line;
  u16 tcp = 0, udp = 0;
  while (std::getline(std::cin, line))
    if (line.rfind("PORT ", 0) == 0 && std::sscanf(line.c_str(), "PORT %hu %hu", &tcp, &udp) == 2)
      break;
  ASSERT_NE(tcp, 0) << "the host printed no ports";
  UsePorts(tcp, udp);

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
  Save("frontend_net_join_setup");
  Click(w.setup->ready);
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

// Nobody listens on the port: the player is back in the main menu with the
// error dialog over it, and its "OK" leaves the menu open.
TEST_F(NetworkPairTest, AFailedConnectReturnsToTheMenuWithTheErrorDialog) {
  FrontEndWindowSet& w = FrontEndWindows;
  UsePorts(FreePort(true), FreePort(false));
  ClickButton(w.mainMenu, MainMenuId::kJoinGame);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.join);
  Click(w.join->tcp);
  Type(w.join->address, "127.0.0.1");
  ClickButton(w.join, JoinId::kConnect);
  EXPECT_TRUE(w.join->hidden());
  EXPECT_EQ(w.join->polling, 0u);
  EXPECT_EQ(ModalWindow, ClientWindows.error);
  EXPECT_EQ(UiLink, nullptr);
  Save("frontend_08_join_failed");
  Click(FindChild(ClientWindows.error, 1));
  Frames(2);
  EXPECT_EQ(ModalWindow, w.mainMenu);
  EXPECT_FALSE(w.title->hidden());
}

}  // namespace
