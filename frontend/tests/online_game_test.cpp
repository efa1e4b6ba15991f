// The two players of an online game, run as two processes beside our lobby
// server by online_rig.sh: both log in and chat, meet in a channel the host
// makes through the channel window and come back to the lobby; the host
// creates a game for the two of them that the joiner finds with the host's
// address and joins, the game runs over the network transport and is listed
// in progress; the joiner retires, which leaves the host the winner, and
// both results reach the online table; both return to the lobby and get the
// lists again, and the joiner drops his link without logging off, which the
// host sees cleaned up. The chat and the lists carry the cues between the
// two. Disabled here, as each half needs the other and the server.
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "controls/button.h"
#include "controls/list_box.h"
#include "frame/client_state.h"
#include "frame/frame_windows.h"
#include "frame/game_link.h"
#include "front_end_fixture.h"
#include "highscore/high_score_window.h"
#include "intro/intro_window.h"
#include "lobby/lobby_client.h"
#include "lobby/lobby_screens.h"
#include "lobby_test_client.h"
#include "net/net_link.h"
#include "net/transport_modules.h"
#include "offices/welcome_window.h"
#include "pick/pick_window.h"
#include "platform/socket.h"
#include "screens/results_window.h"
#include "server/core_links.h"
#include "server/server.h"
#include "setup/setup_window.h"
#include "sim/core_calendar.h"
#include "title/title_window.h"
#include "windows/dialogs.h"
#include "world/company.h"

namespace {

constexpr u32 kLoopback = 0x7F000001;
const std::string kHost = "Alpha AG";
const std::string kJoiner = "Beta GmbH";
const std::string kMeeting = "Handelskammer";

// A free port, held by the socket until the Core is about to listen on it:
// pairs run side by side, and a port let go early may go to another host.
platform::SocketHandle ReservePort(u16* port) {
  platform::SocketHandle s = platform::TcpListen({kLoopback, 0}, nullptr);
  *port = platform::LocalAddress(s).port;
  return s;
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

const lobby::LobbyUserRecord* ListedUser(const std::string& name) {
  for (const lobby::LobbyUserRecord& u : lobby::Lobby.Users())
    if (u.id != lobby::kNoId && u.name == name) return &u;
  return nullptr;
}

// Both players listed in the current channel, in whatever order.
bool BothIn(const std::string& channel) {
  return lobby::Lobby.ChannelName() == channel && lobby::Lobby.UserCount() == 2 &&
         ListedUser(kHost) && ListedUser(kJoiner);
}

bool ChannelListed(const std::string& name) {
  for (const lobby::LobbyChannelRecord& c : lobby::Lobby.Channels())
    if (c.id != lobby::kNoId && c.name == name) return true;
  return false;
}

bool InOnlineTable(const std::string& name) {
  for (const lobby::HighScoreEntry& e : lobby::Lobby.HighScores())
    if (e.Name() == name && e.score > 0) return true;
  return false;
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
    EXPECT_EQ(UninitNetLink(), kOk);
  }
  // Frames with a little real time for the other processes, until `done`
  // or 90 seconds have passed.
  template <class F>
  bool FramesUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done()) {
      if (!open_ || std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (alongside_) alongside_();
      Frames(1);
      // Whole years would stop at the yearly report.
      YearlyReportEnabled = 0;
    }
    return true;
  }
  void GoOnline(const std::string& name) {
    const FrontEndWindowSet& w = TestFrontEndWindows();
    ChooseOnline(name.c_str());
    ASSERT_FALSE(w.lobby->hidden()) << "not in the lobby: " << lobby::Lobby.LastError();
    ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.ChannelName() == "Lobby"; })) << Chat();
  }
  void SayAndSee(const std::string& own, const std::string& what) {
    lobby::Lobby.SendChat(what);
    ASSERT_TRUE(FramesUntil([&] { return Said(own, what); })) << Chat();
  }
  // "Channel" on the lobby screen opens the channel window.
  LobbyChannelWindow* OpenChannels() {
    Press(TestFrontEndWindows().lobby, LobbyScreenId::kChannel);
    EXPECT_EQ(ModalWindow, TestFrontEndWindows().lobbyChannel);
    return TestFrontEndWindows().lobbyChannel;
  }
  // A click on the channel's line joins it at once.
  void ClickChannel(LobbyChannelWindow* window, const std::string& name) {
    int line = 0;
    const ListItem* item = window->channels->firstItem();
    for (; item && name != item->text; item = item->next) ++line;
    ASSERT_NE(item, nullptr) << name;
    ClickAt(window->channels, 20, 7 + 14 * line);
    EXPECT_TRUE(window->hidden());
  }
  // "Create" on the lobby screen, slot 1 opened for the joiner and the
  // other computers closed, so the two play alone; the slot where a
  // company of `company` joined, 0 when none did.
  u16 HostForJoiner(const std::string& company) {
    const FrontEndWindowSet& w = TestFrontEndWindows();
    Press(w.lobby, LobbyScreenId::kCreate);
    EXPECT_EQ(ModalWindow, w.setup);
    if (ModalWindow != w.setup) return 0;
    // A network host's slot goes computer, closed, open.
    Click(w.setup->slotButtons[1]);
    Click(w.setup->slotButtons[1]);
    for (u32 s = 2; s < kCompanySlots; ++s)
      if (PlayerSlots[s].flags & PlayerSlotFlag::kComputer) Click(w.setup->slotButtons[s]);
    u16 joined = 0;
    FramesUntil([&] {
      for (u16 s = 1; s < kCompanySlots; ++s)
        if ((PlayerSlots[s].flags & PlayerSlotFlag::kActive) &&
            std::string(PlayerSlots[s].companyName) == company)
          joined = s;
      return joined != 0;
    });
    return joined;
  }
  // A week of the game, both companies with some income so that both
  // results count, then the host gives up: the last company left wins and
  // the Core ends the game.
  ::testing::AssertionResult PlayAWeekAndGiveUp(u16 joined) {
    const u16 day = GameCalendar.dayCounter;
    if (!FramesUntil([&] { return GameCalendar.dayCounter >= day + 7; }))
      return ::testing::AssertionFailure() << "the week never passed";
    if (!Companies[joined] || !Companies[0])
      return ::testing::AssertionFailure() << "a company is missing";
    Companies[joined]->grossIncome = 2000000;
    Companies[0]->grossIncome = 1000000;
    SayAndSee(kHost, "AUFGEBEN");
    if (!FramesUntil([&] { return ServerActive == 0; }))
      return ::testing::AssertionFailure() << "the game went on";
    return ::testing::AssertionSuccess();
  }
  // What runs beside the frames (another party's link).
  std::function<void()> alongside_;
  // Through the results screen (or the notice of the lost game) back to
  // the lobby.
  bool BackToLobby() {
    return FramesUntil([&] {
      if (FrameWindows().results && !FrameWindows().results->hidden())
        Click(FindChild(FrameWindows().results, 1));
      else if (ModalWindow == FrameWindows().error)
        Click(FindChild(FrameWindows().error, 1));
      return !TestFrontEndWindows().lobby->hidden();
    });
  }
};

TEST_F(OnlineGameTest, DISABLED_Host) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  u16 port = 0;
  platform::SocketHandle reserved = ReservePort(&port);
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

  // A channel made by its name in the channel window, left by a click on
  // the lobby's line.
  LobbyChannelWindow* channels = OpenChannels();
  Save("frontend_online_channel_window");
  Type(channels->name, kMeeting.c_str());
  Press(channels, LobbyChannelId::kCreate);
  EXPECT_TRUE(channels->hidden());
  ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.ChannelName() == kMeeting; })) << Chat();
  // Only those in the channel hear it.
  ASSERT_TRUE(FramesUntil([] { return Said(kJoiner, "Im Kanal"); })) << Chat();
  Save("frontend_online_channel");
  ClickChannel(OpenChannels(), "Lobby");
  ASSERT_TRUE(FramesUntil([] { return BothIn("Lobby"); })) << UserNames();
  SayAndSee(kHost, "PORT " + std::to_string(port));

  platform::CloseSocket(reserved);
  const u16 joined = HostForJoiner(kJoiner);
  ASSERT_EQ(GameMode, GameModeKind::kHost);
  ASSERT_NE(joined, 0) << "nobody joined";
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  ASSERT_TRUE(FramesUntil([] {
    const lobby::LobbyGameRecord* g = ListedGame(kHost);
    return g && (g->flags & lobby::kGameInProgress);
  })) << "the game is not listed in progress";
  ASSERT_TRUE(PlayAWeekAndGiveUp(joined));
  EXPECT_EQ(WinnerSlot, 0);
  ASSERT_TRUE(BackToLobby()) << "not back in the lobby";
  EXPECT_NE(Chat().find("Returning from game ..."), std::string::npos) << Chat();
  // Both results came while the server still listed the game.
  ASSERT_TRUE(FramesUntil([] { return InOnlineTable(kHost) && InOnlineTable(kJoiner); }))
      << "the results are not in the online table";
  ASSERT_TRUE(FramesUntil([] { return ListedUser(kJoiner) != nullptr; })) << UserNames();
  // The joiner dropped his link without logging off: the server removes him.
  ASSERT_TRUE(FramesUntil([] { return UserNames() == kHost + ";"; })) << UserNames();
}

TEST_F(OnlineGameTest, DISABLED_Join) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  GoOnline(kJoiner);
  ASSERT_TRUE(FramesUntil([] { return UserNames() == kHost + ";" + kJoiner + ";"; }))
      << UserNames();
  SayAndSee(kJoiner, "Hallo von Beta");
  ASSERT_TRUE(FramesUntil([] { return Said(kHost, "Hallo von Alpha"); })) << Chat();

  // The host's channel joined by a click on its line, left by entering the
  // lobby's name.
  ASSERT_TRUE(FramesUntil([] { return ChannelListed(kMeeting); })) << "no channel from the host";
  ClickChannel(OpenChannels(), kMeeting);
  ASSERT_TRUE(FramesUntil([] { return BothIn(kMeeting); })) << UserNames();
  SayAndSee(kJoiner, "Im Kanal");
  LobbyChannelWindow* channels = OpenChannels();
  Type(channels->name, "Lobby");
  Key(0x0D);
  EXPECT_TRUE(channels->hidden());
  ASSERT_TRUE(FramesUntil([] { return BothIn("Lobby"); })) << UserNames();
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
  ASSERT_TRUE(BackToLobby()) << "not back in the lobby";
  EXPECT_NE(Chat().find("Returning from game ..."), std::string::npos) << Chat();
  // The lists were emptied and come again, without the ended game.
  ASSERT_TRUE(FramesUntil([] { return BothIn("Lobby"); })) << UserNames();
  ASSERT_TRUE(FramesUntil([] { return ListedGame(kHost) == nullptr; }));
  Save("frontend_online_returned");

  Press(w.lobby, LobbyScreenId::kHighScores);
  ASSERT_EQ(ModalWindow, w.highScores);
  ASSERT_TRUE(FramesUntil([] { return InOnlineTable(kJoiner); }))
      << "the result is not in the online table";
  Save("frontend_online_high_scores");
  Press(w.highScores, HighScoreIds::kDone);

  // Once the host is back in the lobby too, leave.
  ASSERT_TRUE(FramesUntil([] {
    const lobby::LobbyUserRecord* host = ListedUser(kHost);
    return host && !(host->flags & lobby::kUserInGame);
  })) << UserNames();
  // Gone without a word: the link closes as a lost connection would.
  NetLink* link = LobbyLink;
  LobbyLink = nullptr;
  link->Disconnect();
  NetLink::Release(link);
}

// A squatter, on a network of its own, logs in with the joiner's name
// before him and names the host's game at once. The joiner is numbered and
// plays under the lobby's name of his login, so his result is his. Each half
// runs beside the other as the pair above does.
const std::string kNumberedJoiner = kJoiner + " (2)";

TEST_F(OnlineGameTest, DISABLED_SquattedHost) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  u16 port = 0;
  platform::SocketHandle reserved = ReservePort(&port);
  UseGamePort(port);
  GoOnline(kHost);
  const u16 lobbyPort = static_cast<u16>(std::stoi(platform::NetSetting("VENDARIA_LOBBY_PORT")));
  lobby::testing::TestClient squatter({kLoopback, lobbyPort}, 0, 0x7F140001);  // 127.20.0.1
  ASSERT_TRUE(squatter.connected());
  u16 squatted = lobby::kNoId;
  alongside_ = [&] {
    squatter.Poll();
    for (const lobby::ServerMessage& m : squatter.received()) {
      if (m.id == lobby::MSG_LOBBY_PING) squatter.Send(lobby::EncodeEmpty(lobby::MSG_LOBBY_PING));
      // Every new game named at once.
      if (m.id == lobby::MSG_LOBBY_GAME_ADDED && squatted == lobby::kNoId) {
        squatted = m.games[0].id;
        squatter.Send(lobby::EncodeJoinGame(squatted));
      }
    }
    squatter.Clear();
  };
  squatter.Login(kJoiner);
  ASSERT_TRUE(FramesUntil([] { return UserNames() == kHost + ";" + kJoiner + ";"; }))
      << UserNames();
  std::cout << "ONLINE" << std::endl;
  ASSERT_TRUE(FramesUntil([] { return ListedUser(kNumberedJoiner) != nullptr; })) << UserNames();
  SayAndSee(kHost, "PORT " + std::to_string(port));

  platform::CloseSocket(reserved);
  // The joiner's company has the lobby's name of his login.
  const u16 joined = HostForJoiner(kNumberedJoiner);
  ASSERT_NE(joined, 0) << "nobody joined";
  // The squatter is in the game too, as the lobby sees it, before the start.
  ASSERT_TRUE(FramesUntil([&] {
    const lobby::LobbyUserRecord* u = ListedUser(kJoiner);
    return squatted != lobby::kNoId && u && (u->flags & lobby::kUserInGame);
  })) << "the squatter never named the game";
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  ASSERT_TRUE(PlayAWeekAndGiveUp(joined));
  ASSERT_TRUE(BackToLobby()) << "not back in the lobby";
  ASSERT_TRUE(FramesUntil([] { return InOnlineTable(kHost) && InOnlineTable(kNumberedJoiner); }))
      << "the results are not in the online table";
  // The squatter, who took part as the lobby saw it, has nothing.
  EXPECT_FALSE(InOnlineTable(kJoiner));
  alongside_ = nullptr;
}

TEST_F(OnlineGameTest, DISABLED_SquattedJoin) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  GoOnline(kJoiner);
  // Numbered for the lobby, while the company keeps its own name.
  ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.LoginName() == kNumberedJoiner; }))
      << lobby::Lobby.LoginName();
  EXPECT_EQ(std::string(w.pick->CompanyName()), kJoiner);
  ASSERT_TRUE(FramesUntil([] { return Said(kHost, "PORT "); })) << Chat();
  const std::string chat = Chat();
  const u16 port = static_cast<u16>(std::stoi(chat.substr(chat.find(kHost + ": PORT ") + 15)));
  UseGamePort(port);
  ASSERT_TRUE(FramesUntil([] { return ListedGame(kHost) != nullptr; }));
  ASSERT_EQ(w.lobby->games->SelectItem(ListedGame(kHost)->id, 0), 1);
  ASSERT_TRUE(FramesUntil([&] {
    Press(w.lobby, LobbyScreenId::kJoin);
    return ModalWindow == w.setup;
  })) << Chat();
  ASSERT_TRUE(FramesUntil([&] {
    return plrPlayer.index != 0 && w.setup->firstRefreshPending == 0;
  })) << "no slot from the host";
  // The name stays the lobby's: typing another changes nothing.
  TextEntry* name = w.setup->names[plrPlayer.index];
  EXPECT_STREQ(name->GetText(), kNumberedJoiner.c_str());
  Type(name, kJoiner.c_str());
  EXPECT_STREQ(name->GetText(), kNumberedJoiner.c_str());
  EXPECT_EQ(std::string(ClientPlayerSlots[plrPlayer.index].companyName), kNumberedJoiner);
  Save("frontend_online_squatted_setup");
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  ASSERT_TRUE(FramesUntil([] { return Said(kHost, "AUFGEBEN"); })) << Chat();
  SendRetireRequest(plrPlayer.index);
  ASSERT_TRUE(BackToLobby()) << "not back in the lobby";
  ASSERT_TRUE(FramesUntil([] { return InOnlineTable(kNumberedJoiner); }))
      << "the result is not in the online table";
  EXPECT_FALSE(InOnlineTable(kJoiner));
}

}  // namespace
