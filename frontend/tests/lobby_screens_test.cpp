// The lobby screen, the channel window, the warning dialog and the online
// high scores, played from the main menu against our lobby server stepped
// in the test process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/button.h"
#include "controls/list_box.h"
#include "frame/frame_windows.h"
#include "front_end_fixture.h"
#include "highscore/high_score_list.h"
#include "highscore/high_score_window.h"
#include "intro/intro_window.h"
#include "lobby/lobby_client.h"
#include "lobby/lobby_screens.h"
#include "lobby_server.h"
#include "net/net_link.h"
#include "net/transport_modules.h"
#include "offices/welcome_window.h"
#include "pick/pick_window.h"
#include "platform/socket.h"
#include "scratch_dir.h"
#include "seams/front_end.h"
#include "server/server.h"
#include "setup/setup_window.h"
#include "title/title_window.h"
#include "windows/dialogs.h"
#include "world/company.h"

namespace {

class LobbyScreensTest : public FrontEndTest {
 protected:
  void SetUp() override {
    UseProgramFolderModules();
    SetWelcomeShown(true);
    StartServer();
    if (HasFatalFailure()) return;
    platform::SetNetSetting(lobby::kLobbyHostSetting, "127.0.0.1");
    FrontEndTest::SetUp();
  }
  void TearDown() override {
    LobbyGameNumber = 0;
    FrontEndTest::TearDown();
    lobby::Lobby.Disconnect();
    EXPECT_EQ(UninitNetLink(), kOk);
    platform::SetNetSetting(lobby::kLobbyPortSetting, nullptr);
    platform::SetNetSetting(lobby::kLobbyHostSetting, nullptr);
  }

  // Frames with the server stepped between them.
  template <class F>
  bool FramesUntil(F done) {
    for (int i = 0; i < 1000; ++i) {
      now += 20;
      server->Step(now, 2);
      Frames(1);
      if (done()) return true;
    }
    return false;
  }

  static std::string Chat() {
    std::string all;
    for (const lobby::ChatLine& l : lobby::Lobby.ChatLines()) all += std::string(l.text) + "\n";
    return all;
  }

  // The display's pixels in a window's rectangle, as the last frame left them.
  static std::vector<u32> Pixels(const MWin* w) {
    std::vector<u32> out;
    Canvas* display = DisplayCanvas();
    if (display->Lock(nullptr) != kOk) return out;
    for (i16 y = w->y; y < w->y + w->height; y += 3)
      for (i16 x = w->x; x < w->x + w->width; x += 3) out.push_back(display->GetPixel(x, y));
    display->Unlock();
    return out;
  }

  // Logged in and hosting a game from the lobby: the setup window is open.
  void HostFromTheLobby(const char* company) {
    ChooseOnline(company);
    ASSERT_TRUE(FramesUntil([] { return !TestFrontEndWindows().lobby->create->hidden(); }))
        << Chat();
    Press(TestFrontEndWindows().lobby, LobbyScreenId::kCreate);
    ASSERT_EQ(ModalWindow, TestFrontEndWindows().setup);
  }

  // A server (in place of the old one) on a port of its own.
  void StartServer() {
    lobby::ServerSettings s;
    s.listen = {0x7F000001, 0};
    // Each server starts with no scores, as a server of its own folder would.
    std::error_code ignored;
    std::filesystem::remove(scratch.path() / "lobby.lst", ignored);
    s.scoreFile = (scratch.path() / "lobby.lst").string();
    s.log = [this](std::string_view line) { serverLog.emplace_back(line); };
    server = std::make_unique<lobby::LobbyServer>(s);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    platform::SetNetSetting(lobby::kLobbyPortSetting,
                            std::to_string(server->Address().port).c_str());
  }

  // The server goes away; the client notices at its next poll.
  void StopServer() {
    server.reset();
    for (int i = 0; i < 200 && !lobby::Lobby.Lost(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
    ASSERT_TRUE(lobby::Lobby.Lost());
  }

  void HostAndClose(const std::function<void()>& close);

  bool Logged(const std::string& line) const {
    return std::find(serverLog.begin(), serverLog.end(), line) != serverLog.end();
  }

  ScratchDir scratch{"lobby_screens"};
  std::unique_ptr<lobby::LobbyServer> server;
  std::vector<std::string> serverLog;
  u32 now = 0;
};

// The lobby screen paints every frame; the channel window over it stays
// drawn, works by its controls, and gives the chat entry the keys back.
TEST_F(LobbyScreensTest, TheChannelWindowStaysDrawnAndWorksByItsControls) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  LobbyScreen* screen = w.lobby;
  LobbyChannelWindow* window = w.lobbyChannel;
  ChooseOnline("Nordhandel AG");
  ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.ChannelName() == "Lobby"; })) << Chat();
  Frames(5);
  const std::vector<u32> lobbyOnly = Pixels(window);

  Press(screen, LobbyScreenId::kChannel);
  ASSERT_EQ(ModalWindow, window);
  Frames(30);
  const std::vector<u32> afterFrames = Pixels(window);
  RootWindow.InvalidateTree(0);
  Frames(1);
  EXPECT_TRUE(afterFrames == Pixels(window)) << "the lobby screen painted over the window";
  EXPECT_TRUE(afterFrames != lobbyOnly) << "the window was never drawn";
  Save("frontend_lobby_channel_window");

  // Created by its button, left by a click on the listed line.
  Type(window->name, "Handelskammer");
  Press(window, LobbyChannelId::kCreate);
  EXPECT_TRUE(window->hidden());
  ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.ChannelName() == "Handelskammer"; })) << Chat();
  Char('x');
  EXPECT_STREQ(screen->chat->GetText(), "x");
  Press(screen, LobbyScreenId::kChannel);
  ASSERT_EQ(window->channels->itemCount(), 2);
  ASSERT_STREQ(window->channels->firstItem()->text, "Lobby");
  ClickAt(window->channels, 20, 7);
  EXPECT_TRUE(window->hidden());
  ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.ChannelName() == "Lobby"; })) << Chat();
  Char('y');
  EXPECT_STREQ(screen->chat->GetText(), "xy");
}

// When the server goes away the lobby shows it: no lists, no game buttons,
// buttons that need the server say why, typed chat is kept and called
// unsent; "Beenden" and "Kestrane.Net" log in again.
TEST_F(LobbyScreensTest, ADeadLobbyRefusesWithAWordAndLogsInAgain) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  LobbyScreen* screen = w.lobby;
  ChooseOnline("Nordhandel AG");
  ASSERT_TRUE(FramesUntil([&] { return screen->users->itemCount() == 1; })) << Chat();
  Press(screen, LobbyScreenId::kCreate);
  CloseFrontEndWindow(w.setup);
  ShutdownServer();
  UninitializeCore();
  FrontEndScreens().HideTitle();
  FrontEndScreens().EnterLobbyScreen();
  ASSERT_TRUE(FramesUntil([&] { return screen->games->itemCount() == 0; }));
  ASSERT_TRUE(FramesUntil([&] { return screen->users->itemCount() == 1; }));

  lobby::HighScoreTable table;
  lobby::ResetHighScores(&table);
  table[0] = lobby::HighScoreEntry::Make("Nordhandel AG", 5000, 1, 3);
  ASSERT_TRUE(lobby::Lobby.HandleBlock(lobby::EncodeHighScores(table)));
  StopServer();
  EXPECT_EQ(screen->users->itemCount(), 0);
  EXPECT_EQ(lobby::Lobby.ChannelName(), "");
  // Nor does the table of a dead lobby stay.
  for (const lobby::HighScoreEntry& e : lobby::Lobby.HighScores())
    EXPECT_EQ(e.Name(), lobby::kUnusedName);
  EXPECT_TRUE(screen->create->hidden());
  EXPECT_TRUE(screen->join->hidden());
  EXPECT_NE(Chat().find("The connection to the lobby server was lost."), std::string::npos);

  Type(screen->chat, "Hallo?");
  Key(0x0D);
  EXPECT_STREQ(screen->chat->GetText(), "Hallo?");
  EXPECT_NE(Chat().find("Not sent: no connection to the lobby server."), std::string::npos);
  Save("frontend_lobby_lost");
  const std::string refused = "No connection to the lobby server; press Beenden.";
  for (u16 id : {LobbyScreenId::kChannel, LobbyScreenId::kHighScores, LobbyScreenId::kCreate,
                 LobbyScreenId::kJoin}) {
    lobby::Lobby.ClearChat();
    LobbyScreen::OnMessage(screen, MakeMessage(MWM_BUTTON_CLICKED, id), 0, 0);
    Frames(1);
    EXPECT_EQ(ModalWindow, nullptr) << id;
    EXPECT_NE(Chat().find(refused), std::string::npos) << id;
  }
  EXPECT_EQ(ServerActive, 0u);
  EXPECT_FALSE(screen->hidden());

  StartServer();
  Press(screen, LobbyScreenId::kLeave);
  EXPECT_EQ(LobbyLink, nullptr);
  ASSERT_EQ(ModalWindow, w.mainMenu);
  ChooseOnline("Nordhandel AG");
  ASSERT_TRUE(FramesUntil([&] { return screen->users->itemCount() == 1; })) << Chat();
  EXPECT_FALSE(lobby::Lobby.Lost());
  EXPECT_FALSE(screen->create->hidden());
}

// A link lost during a game: the way back to the lobby says why, and a
// result of that game goes into the local table instead of nowhere.
TEST_F(LobbyScreensTest, ReturningAfterTheLinkWasLostSaysWhy) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  LobbyScreen* screen = w.lobby;
  HostFromTheLobby("Gastgeber AG");
  StopServer();
  HighScoreEntry entry;
  std::snprintf(entry.companyName, sizeof entry.companyName, "Gastgeber AG");
  entry.score = 4321;
  FrontEnd().SendHighScore(entry);
  EXPECT_EQ(LocalHighScores.entry(0).Name(), "Gastgeber AG");
  EXPECT_EQ(LocalHighScores.entry(0).score, 4321u);

  CloseFrontEndWindow(w.setup);
  FrontEndScreens().HideTitle();
  FrontEndScreens().EnterLobbyScreen();
  EXPECT_FALSE(screen->hidden());
  const std::string chat = Chat();
  EXPECT_NE(chat.find("Returning from game ..."), std::string::npos) << chat;
  EXPECT_NE(chat.find("The connection to the lobby server was lost."), std::string::npos) << chat;
  EXPECT_NE(chat.find("Press Beenden, then Kestrane.Net to log in again."), std::string::npos)
      << chat;
  EXPECT_EQ(screen->users->itemCount(), 0);
  Frames(2);
  Save("frontend_lobby_lost_after_game");
  Press(screen, LobbyScreenId::kLeave);
  ASSERT_EQ(ModalWindow, w.lobbyWarning);
  Press(w.lobbyWarning, LobbyWarningId::kEndGame);
  if (ModalWindow == FrameWindows().error) Click(FindChild(FrameWindows().error, 1));
  Press(screen, LobbyScreenId::kLeave);
  EXPECT_EQ(LobbyLink, nullptr);
}

TEST_F(LobbyScreensTest, OnlineLogsInChatsAndChangesChannel) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  LobbyScreen* screen = w.lobby;
  ChooseOnline("Nordhandel AG");
  ASSERT_FALSE(screen->hidden());
  EXPECT_TRUE(w.title->hidden());
  // Until the server names the channel, no games.
  EXPECT_TRUE(screen->create->hidden());
  ASSERT_TRUE(FramesUntil([&] {
    return lobby::Lobby.ChannelName() == "Lobby" && screen->users->itemCount() == 1;
  })) << Chat();
  EXPECT_EQ(std::string(screen->users->firstItem()->text), "Nordhandel AG");
  // Games may be made in the permanent channel.
  EXPECT_FALSE(screen->join->hidden());
  EXPECT_FALSE(screen->create->hidden());

  Type(screen->chat, "Guten Tag");
  EXPECT_STREQ(screen->chat->GetText(), "Guten Tag");
  Key(0x0D);
  EXPECT_STREQ(screen->chat->GetText(), "");
  ASSERT_TRUE(FramesUntil([] {
    return Chat().find("Nordhandel AG: Guten Tag") != std::string::npos;
  })) << Chat();
  // Joining without a selected game says why nothing happens.
  Press(screen, LobbyScreenId::kJoin);
  EXPECT_NE(Chat().find("You must select a game to join"), std::string::npos);
  Save("frontend_lobby_screen");

  Press(screen, LobbyScreenId::kChannel);
  ASSERT_EQ(ModalWindow, w.lobbyChannel);
  EXPECT_EQ(w.lobbyChannel->channels->itemCount(), 1);
  Save("frontend_lobby_channel");
  // An empty name enters nothing; Escape closes.
  Press(w.lobbyChannel, LobbyChannelId::kCreate);
  EXPECT_EQ(ModalWindow, w.lobbyChannel);
  Type(w.lobbyChannel->name, "Handelskammer");
  Key(0x0D);
  EXPECT_EQ(ModalWindow, nullptr);
  EXPECT_TRUE(w.lobbyChannel->hidden());
  ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.ChannelName() == "Handelskammer"; })) << Chat();
  // A user channel allows no games.
  EXPECT_TRUE(screen->join->hidden());
  EXPECT_TRUE(screen->create->hidden());
  EXPECT_NE(Chat().find("Entering Handelskammer."), std::string::npos);

  // Back through the listed channel.
  Press(screen, LobbyScreenId::kChannel);
  ASSERT_TRUE(FramesUntil([&] { return w.lobbyChannel->channels->itemCount() == 2; }));
  ASSERT_EQ(w.lobbyChannel->channels->SelectItem(lobby::Lobby.Channels()[0].id, 0), 1);
  Press(w.lobbyChannel, LobbyChannelId::kJoin);
  EXPECT_TRUE(w.lobbyChannel->hidden());
  ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.ChannelName() == "Lobby"; })) << Chat();
  EXPECT_FALSE(screen->create->hidden());

  // The online table: no "Löschen", and "Fertig" leaves the lobby open.
  Press(screen, LobbyScreenId::kHighScores);
  ASSERT_EQ(ModalWindow, w.highScores);
  EXPECT_EQ(w.highScores->mode, 1);
  EXPECT_TRUE(w.highScores->clear->hidden());
  ASSERT_TRUE(FramesUntil([] { return lobby::Lobby.HighScores()[0].Name() != " "; }));
  Save("frontend_lobby_high_scores");
  Press(w.highScores, HighScoreIds::kDone);
  EXPECT_TRUE(w.highScores->hidden());
  EXPECT_TRUE(w.mainMenu->hidden());
  EXPECT_FALSE(screen->hidden());

  Press(screen, LobbyScreenId::kLeave);
  EXPECT_EQ(LobbyLink, nullptr);
  EXPECT_TRUE(screen->hidden());
  EXPECT_EQ(ModalWindow, w.mainMenu);
  EXPECT_TRUE(FramesUntil([&] { return server->UserCount() == 0; }));
}

// The host of a running game is asked before he leaves; "I'm a nice guy"
// keeps the game, "I'm a jerk" ends it for everyone and the lobby stays.
TEST_F(LobbyScreensTest, TheHostIsWarnedBeforeLeavingAndMayEndTheGame) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  LobbyScreen* screen = w.lobby;
  HostFromTheLobby("Gastgeber AG");
  EXPECT_TRUE(screen->hidden());
  ASSERT_EQ(ServerActive, 1u);
  EXPECT_EQ(GameMode, GameModeKind::kHost);
  ASSERT_TRUE(FramesUntil([&] { return screen->games->itemCount() == 1; }));
  EXPECT_EQ(std::string(screen->games->firstItem()->text), "Gastgeber AG");

  // Back in the lobby with the Core still running.
  CloseFrontEndWindow(w.setup);
  FrontEndScreens().HideTitle();
  FrontEndScreens().EnterLobbyScreen();
  EXPECT_NE(Chat().find("Returning from game ..."), std::string::npos);
  Press(screen, LobbyScreenId::kLeave);
  ASSERT_EQ(ModalWindow, w.lobbyWarning);
  Save("frontend_lobby_warning");
  Press(w.lobbyWarning, LobbyWarningId::kKeepGame);
  EXPECT_TRUE(w.lobbyWarning->hidden());
  EXPECT_EQ(ServerActive, 1u);
  Press(screen, LobbyScreenId::kCreate);
  ASSERT_EQ(ModalWindow, w.lobbyWarning);
  Press(w.lobbyWarning, LobbyWarningId::kEndGame);
  EXPECT_TRUE(w.lobbyWarning->hidden());
  EXPECT_EQ(ServerActive, 0u);
  EXPECT_FALSE(screen->hidden());
  // The server forgets the closed game.
  ASSERT_TRUE(FramesUntil([&] { return screen->games->itemCount() == 0; }));
  // The host's own client lost its Core too and says so.
  if (ModalWindow == FrameWindows().error) Click(FindChild(FrameWindows().error, 1));
  Press(screen, LobbyScreenId::kLeave);
  EXPECT_TRUE(screen->hidden());
  EXPECT_EQ(LobbyLink, nullptr);
}

// A running online game hosted from the lobby, its host's company with an
// income, then the program closed by `close`: the host's result reaches the
// lobby's table before the lobby link closes, and none goes into the local
// table.
void LobbyScreensTest::HostAndClose(const std::function<void()>& close) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  const std::string host = "Gastgeber AG";
  HostFromTheLobby(host.c_str());
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  ASSERT_TRUE(FramesUntil([&] {
    for (const lobby::LobbyGameRecord& g : lobby::Lobby.Games())
      if (g.id != lobby::kNoId && g.name == host && (g.flags & lobby::kGameInProgress)) return true;
    return false;
  })) << "the game is not listed in progress";
  ASSERT_NE(Companies[0], nullptr);
  Companies[0]->grossIncome = 1000000;
  // The server takes a first year's result only once a year could have passed.
  now += 60000;

  close();
  ASSERT_FALSE(Event(platform::InputKind::kNone)) << "the program did not close";
  auto inTable = [&] {
    for (const lobby::HighScoreEntry& e : server->HighScores())
      if (e.Name() == host && e.score > 0) return true;
    return false;
  };
  for (int i = 0; i < 500 && !inTable(); ++i) {
    now += 20;
    server->Step(now, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(inTable()) << "the host's result is not in the lobby's table";
  HighScoreList local;
  // A folder without the file is an empty table, which passes as well.
  (void)local.Load(playerDir_.string());
  for (const lobby::HighScoreEntry& e : local.entries()) EXPECT_NE(e.Name(), host);
}

// The window's close button and "Beenden".
TEST_F(LobbyScreensTest, ClosingTheWindowWhileHostingSendsTheResultToTheLobby) {
  HostAndClose([this] {
    Event(platform::InputKind::kCloseRequest);
    ASSERT_EQ(ModalWindow, FrameWindows().quit);
    ClickButton(FrameWindows().quit, 1);
    Frames(1);
  });
}

// Closed at once, without a frame of the game's own (a terminate that the
// game did not finish in time ends so).
TEST_F(LobbyScreensTest, AProgramClosedAtOnceWhileHostingSendsTheResultToTheLobby) {
  HostAndClose([this] { Event(platform::InputKind::kQuit); });
}

TEST_F(LobbyScreensTest, AnUnreachableServerLeavesTheTitleWithTheErrorDialog) {
  platform::SetNetSetting(lobby::kLobbyPortSetting, "1");
  ::testing::internal::CaptureStderr();
  ChooseOnline("Nordhandel AG");
  // A player who started the game from a terminal reads the line there.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "vendaria: Could not reach the lobby server at 127.0.0.1:1: check"),
            std::string::npos);
  EXPECT_TRUE(TestFrontEndWindows().lobby->hidden());
  EXPECT_EQ(LobbyLink, nullptr);
  EXPECT_FALSE(TestFrontEndWindows().title->hidden());
  ASSERT_EQ(ModalWindow, FrameWindows().error);
  EXPECT_EQ(FrameWindows().error->kind, ErrorKind::kLobbyUnreachable);
  // The failure's line names the host and port it tried and what to do.
  EXPECT_EQ(lobby::Lobby.LastError(),
            "Could not reach the lobby server at 127.0.0.1:1: check VENDARIA_LOBBY_HOST and "
            "VENDARIA_LOBBY_PORT and that the server runs.");
  // The dialog the player sees names them too.
  EXPECT_STREQ(FrameWindows().error->detail, "127.0.0.1:1");
  Frames(2);
  Save("lobby_unreachable_dialog");
}

// A game started with "SERVER <number>" by an outside launcher, with no
// lobby link of its own, reports its start and end to the lobby.
TEST_F(LobbyScreensTest, AGameNumberFromTheCommandLineIsAnnouncedAtStartAndEnd) {
  LobbyGameNumber = 7;
  StartSinglePlayer(1);
  ASSERT_TRUE(FramesUntil([&] { return Logged("game 7 started at 127.0.0.1"); }));
  EXPECT_EQ(LobbyLink, nullptr);
  EXPECT_EQ(server->UserCount(), 0u);
  ShutdownServer();
  EXPECT_TRUE(FramesUntil([&] { return Logged("game 7 ended at 127.0.0.1"); }));
}

}  // namespace
