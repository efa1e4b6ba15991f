// The two players of an online game, run as two processes beside our lobby
// server by online_rig.sh: both log in, chat, the host creates a game that
// the joiner finds with the host's address and joins, the game runs over
// the network transport and is listed in progress, the joiner's result
// reaches the online table, the joiner returns to the lobby and gets the
// lists again, and drops his link without logging off, which the host sees
// cleaned up. The chat of the lobby carries the few cues between the two.
// Disabled here, as each half needs the other and the server.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "controls/button.h"
#include "controls/list_box.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/game_link.h"
#include "front_end_fixture.h"
#include "highscore/high_score_window.h"
#include "intro/intro_window.h"
#include "lobby/lobby_client.h"
#include "lobby/lobby_screens.h"
#include "net/net_link.h"
#include "net/transport_modules.h"
#include "offices/welcome_window.h"
#include "pick/pick_window.h"
#include "platform/socket.h"
#include "screens/results_window.h"
#include "server/server.h"
#include "setup/setup_window.h"
#include "sim/calendar.h"
#include "title/title_window.h"
#include "world/company.h"

namespace {

constexpr u32 kLoopback = 0x7F000001;
const std::string kHost = "Alpha AG";
const std::string kJoiner = "Beta GmbH";

u16 FreePort() {
  platform::SocketHandle s = platform::TcpListen({kLoopback, 0}, nullptr);
  const u16 port = platform::LocalAddress(s).port;
  platform::CloseSocket(s);
  return port;
}

void UseGamePort(u16 port) {
  platform::SetNetSetting("VENDARIA_TCP_PORT", std::to_string(port).c_str());
  platform::SetNetSetting("VENDARIA_TCP_LISTEN", "127.0.0.1");
  platform::SetNetSetting("VENDARIA_SETUP_TIMEOUT_MS", "600000");
}

std::string Chat() {
  std::string all;
  for (const lobby::ChatLine& l : lobby::Lobby.ChatLines()) all += std::string(l.text) + "\n";
  return all;
}

bool Said(const std::string& who, const std::string& what) {
  return Chat().find(who + ": " + what) != std::string::npos;
}

std::string UserNames() {
  std::string all;
  for (const lobby::LobbyUserRecord& u : lobby::Lobby.Users())
    if (u.id != lobby::kNoId) all += u.name + ";";
  return all;
}

const lobby::LobbyGameRecord* ListedGame(const std::string& name) {
  for (const lobby::LobbyGameRecord& g : lobby::Lobby.Games())
    if (g.id != lobby::kNoId && g.name == name) return &g;
  return nullptr;
}

class OnlineGameTest : public FrontEndTest {
 protected:
  void SetUp() override {
    UseProgramFolderModules();
    SetWelcomeShown(true);
    FrontEndTest::SetUp();
  }
  void TearDown() override {
    FrontEndTest::TearDown();
    lobby::Lobby.Disconnect();
    UninitNetLink();
  }
  // Frames with a little real time for the other processes, until `done`
  // or 90 seconds have passed.
  template <class F>
  bool FramesUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done()) {
      if (!open_ || std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
      // Whole years would stop at the yearly report.
      YearlyReportEnabled = 0;
    }
    return true;
  }
  void GoOnline(const std::string& name) {
    FrontEndWindowSet& w = FrontEndWindows;
    ChooseOnline(name.c_str());
    ASSERT_FALSE(w.lobby->hidden()) << "not in the lobby: " << lobby::Lobby.LastError();
    ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.ChannelName() == "Lobby"; })) << Chat();
  }
  void SayAndSee(const std::string& own, const std::string& what) {
    lobby::Lobby.SendChat(what);
    ASSERT_TRUE(FramesUntil([&] { return Said(own, what); })) << Chat();
  }
};

TEST_F(OnlineGameTest, DISABLED_Host) {
  FrontEndWindowSet& w = FrontEndWindows;
  const u16 port = FreePort();
  UseGamePort(port);
  GoOnline(kHost);
  std::cout << "ONLINE" << std::endl;

  // Login order: the host first, then the joiner, and the joiner's login
  // reaches the host's list.
  ASSERT_TRUE(FramesUntil([] { return UserNames() == kHost + ";" + kJoiner + ";"; }))
      << UserNames();
  EXPECT_EQ(w.lobby->users->itemCount(), 2);
  SayAndSee(kHost, "Hallo von Alpha");
  ASSERT_TRUE(FramesUntil([] { return Said(kJoiner, "Hallo von Beta"); })) << Chat();
  SayAndSee(kHost, "PORT " + std::to_string(port));

  Press(w.lobby, LobbyScreenId::kCreate);
  ASSERT_EQ(ModalWindow, w.setup);
  ASSERT_EQ(GameMode, GameModeKind::kHost);
  // A network host's slot goes computer, closed, open: slot 1 opens.
  Click(w.setup->slotButtons[1]);
  Click(w.setup->slotButtons[1]);
  u16 joined = 0;
  ASSERT_TRUE(FramesUntil([&] {
    for (u16 s = 1; s < kCompanySlots; ++s)
      if ((PlayerSlots[s].flags & PlayerSlotFlag::kActive) &&
          std::string(PlayerSlots[s].companyName) == kJoiner)
        joined = s;
    return joined != 0;
  })) << "nobody joined";
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  ASSERT_TRUE(FramesUntil([] {
    const lobby::LobbyGameRecord* g = ListedGame(kHost);
    return g && (g->flags & lobby::kGameInProgress);
  })) << "the game is not listed in progress";
  const u16 day = GameCalendar.dayCounter;
  ASSERT_TRUE(FramesUntil([&] { return GameCalendar.dayCounter >= day + 7; }));

  // The joiner's company has earned something, so his result counts.
  ASSERT_NE(Companies[joined], nullptr);
  Companies[joined]->grossIncome = 2000000;
  SayAndSee(kHost, "AUFGEBEN");
  ASSERT_TRUE(FramesUntil([&] { return Companies[joined] == nullptr; })) << "the joiner stayed";
  ASSERT_TRUE(FramesUntil([] { return Said(kJoiner, "ZURUECK"); })) << Chat();
  // The joiner dropped his link without logging off: the server removes him.
  ASSERT_TRUE(FramesUntil([] { return UserNames() == kHost + ";"; })) << UserNames();
}

TEST_F(OnlineGameTest, DISABLED_Join) {
  FrontEndWindowSet& w = FrontEndWindows;
  GoOnline(kJoiner);
  ASSERT_TRUE(FramesUntil([] { return UserNames() == kHost + ";" + kJoiner + ";"; }))
      << UserNames();
  SayAndSee(kJoiner, "Hallo von Beta");
  ASSERT_TRUE(FramesUntil([] { return Said(kHost, "Hallo von Alpha"); })) << Chat();
  ASSERT_TRUE(FramesUntil([] { return Said(kHost, "PORT "); })) << Chat();
  const std::string chat = Chat();
  const u16 port = static_cast<u16>(std::stoi(chat.substr(chat.find(kHost + ": PORT ") + 15)));
  UseGamePort(port);

  // The host's game, with the host's address as the server saw it.
  ASSERT_TRUE(FramesUntil([] { return ListedGame(kHost) != nullptr; }));
  EXPECT_EQ(ListedGame(kHost)->address, kLoopback);
  ASSERT_EQ(w.lobby->games->SelectItem(ListedGame(kHost)->id, 0), 1);
  // The game is listed as soon as the host asked for it, perhaps before
  // his Core listens: like a player, try again.
  ASSERT_TRUE(FramesUntil([&] {
    Press(w.lobby, LobbyScreenId::kJoin);
    return ModalWindow == w.setup;
  })) << Chat();
  EXPECT_TRUE(w.lobby->hidden());
  EXPECT_EQ(GameMode, GameModeKind::kJoined);
  ASSERT_TRUE(FramesUntil([&] {
    return plrPlayer.index != 0 && w.setup->firstRefreshPending == 0;
  })) << "no slot from the host";
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  ASSERT_TRUE(FramesUntil([] {
    const lobby::LobbyGameRecord* g = ListedGame(kHost);
    return g && (g->flags & lobby::kGameInProgress);
  }));
  // Weeks pass over the network transport.
  const u16 day = DayCounter;
  ASSERT_TRUE(FramesUntil([&] { return DayCounter >= day + 7; })) << "no days passed";

  ASSERT_TRUE(FramesUntil([] { return Said(kHost, "AUFGEBEN"); })) << Chat();
  SendRetireRequest(plrPlayer.index);
  ASSERT_TRUE(FramesUntil([&] {
    if (ClientWindows.results && !ClientWindows.results->hidden())
      Click(FindChild(ClientWindows.results, 1));
    return !w.lobby->hidden();
  })) << "not back in the lobby";
  EXPECT_NE(Chat().find("Returning from game ..."), std::string::npos) << Chat();
  // The lists were emptied and come again.
  ASSERT_TRUE(FramesUntil([] { return UserNames() == kHost + ";" + kJoiner + ";"; }))
      << UserNames();
  ASSERT_TRUE(FramesUntil([] { return ListedGame(kHost) != nullptr; }));
  Save("frontend_online_returned");

  Press(w.lobby, LobbyScreenId::kHighScores);
  ASSERT_EQ(ModalWindow, w.highScores);
  ASSERT_TRUE(FramesUntil([] {
    for (const lobby::HighScoreEntry& e : lobby::Lobby.HighScores())
      if (e.Name() == kJoiner && e.score > 0) return true;
    return false;
  })) << "the result is not in the online table";
  Save("frontend_online_high_scores");
  Press(w.highScores, HighScoreIds::kDone);

  SayAndSee(kJoiner, "ZURUECK");
  // Gone without a word: the link closes as a lost connection would.
  NetLink* link = LobbyLink;
  LobbyLink = nullptr;
  link->Disconnect();
  NetLink::Release(link);
}

}  // namespace
