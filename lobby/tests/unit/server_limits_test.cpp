// The server's policy against hostile clients: login deadline, per-address
// and per-user limits, cleaned names and chat, the log's share per address
// and the rules a high-score submission must pass.
#include <gtest/gtest.h>

#include "platform/file.h"
#include "server_fixture.h"

namespace lobby {
namespace {

// The user record of the name as another client sees it, null when none.
const LobbyUserRecord* UserNamed(TestClient& c, std::string_view name) {
  for (const ServerMessage& m : c.received()) {
    for (const LobbyUserRecord& u : m.users)
      if (u.name == name) return &u;
  }
  return nullptr;
}

std::size_t Count(const std::deque<ServerMessage>& messages, u16 id) {
  return std::count_if(messages.begin(), messages.end(),
                       [&](const ServerMessage& m) { return m.id == id; });
}

TEST_F(LobbyServerTest, AConnectionMustLogInInTimeAndOnlyUsersCountAgainstTheCap) {
  ServerSettings s = Logged();
  s.userCapacity = 2;
  s.waitingCapacity = 3;
  Restart(s);
  auto a = LoggedIn("Ace");
  // Idle connections, one of them pinging, wait for the deadline only.
  auto idle = Connect();
  auto pinger = Connect();
  ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 3; }));
  for (int i = 0; i < 9; ++i) {
    now_ += 1000;
    pinger->Send(EncodeEmpty(MSG_LOBBY_PING));
    Settle(*server_, {idle.get(), pinger.get()}, now_);
  }
  // They take no user's place: Bea still gets in.
  auto b = LoggedIn("Bea");
  EXPECT_EQ(server_->UserCount(), 2u);
  now_ += 1000;
  ASSERT_TRUE(Pump({idle.get(), pinger.get()}, [&] { return idle->closed() && pinger->closed(); }));
  EXPECT_TRUE(Logs("dropped 127.0.0.1: it did not log in in time"));
  EXPECT_FALSE(a->closed());

  // A full lobby says so and closes.
  auto c = Connect();
  c->Login("Cid");
  ASSERT_TRUE(Pump({c.get()}, [&] { return c->closed(); }));
  EXPECT_EQ(c->ChatLines(),
            (std::vector<std::string>{"The lobby is full; please try again later."}));

  // At most waitingCapacity connections wait to log in at once.
  std::vector<std::unique_ptr<TestClient>> waiting;
  for (int i = 0; i < 4; ++i) waiting.push_back(Connect());
  ASSERT_TRUE(Pump({waiting[3].get()}, [&] { return waiting[3]->closed(); }));
  EXPECT_EQ(waiting[3]->ChatLines(),
            (std::vector<std::string>{"The lobby is busy; please try again in a moment."}));
  EXPECT_EQ(server_->ConnectionCount(), 5u);
}

TEST_F(LobbyServerTest, OneAddressHasAFewConnectionsAndConnectsAtABoundedRate) {
  ServerSettings s = Logged();
  s.connectionsPerAddress = 3;
  s.connects = {4, 1000};
  Restart(s);
  std::vector<std::unique_ptr<TestClient>> held;
  for (int i = 0; i < 4; ++i) held.push_back(Connect());
  ASSERT_TRUE(Pump({held[3].get()}, [&] { return held[3]->closed(); }));
  EXPECT_EQ(held[3]->ChatLines(),
            (std::vector<std::string>{
                "There are too many connections from your address; close one first."}));
  EXPECT_EQ(server_->ConnectionCount(), 3u);
  // Closing one makes room, but no more than the connect rate allows.
  held[0]->Close();
  ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 2; }));
  auto fifth = Connect();  // the last of the burst
  ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 3; }));
  held[1]->Close();
  ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 2; }));
  auto sixth = Connect();
  ASSERT_TRUE(Pump({sixth.get()}, [&] { return sixth->closed(); }));
  EXPECT_EQ(sixth->ChatLines(),
            (std::vector<std::string>{"You connect too often; wait a moment."}));
  now_ += 1000;
  auto seventh = Connect();
  ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 3; }));
  EXPECT_FALSE(seventh->closed());
}

// Two hosts of one /24 (a household behind one router, or a stranger
// changing the last number) share its connections; a host of the next /24
// has its own. Counted by the whole address, the second host has its own too.
TEST_F(LobbyServerTest, TwoHostsOfOneNetworkShareItsConnections) {
  constexpr u32 kFirst = 0x7F140501, kSecond = 0x7F140502, kNextNet = 0x7F140601;
  for (const u32 bits : {24u, 32u}) {
    SCOPED_TRACE(bits);
    ServerSettings s = Logged();
    s.prefixBits = bits;
    s.connectionsPerAddress = 3;
    s.connects = {100, 1000};
    Restart(s);
    std::vector<std::unique_ptr<TestClient>> held;
    for (u32 from : {kFirst, kFirst, kSecond}) {
      held.push_back(std::make_unique<TestClient>(server_->Address(), 0, from));
      ASSERT_TRUE(held.back()->connected());
    }
    ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 3; }));
    auto second = std::make_unique<TestClient>(server_->Address(), 0, kSecond);
    auto next = std::make_unique<TestClient>(server_->Address(), 0, kNextNet);
    if (bits == 24) {
      ASSERT_TRUE(Pump({second.get()}, [&] { return second->closed(); }));
      EXPECT_EQ(second->ChatLines(),
                (std::vector<std::string>{
                    "There are too many connections from your address; close one first."}));
      ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 4; }));
    } else {
      ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 5; }));
      Settle(*server_, {second.get()}, now_);
      EXPECT_FALSE(second->closed());
    }
    Settle(*server_, {next.get()}, now_);
    EXPECT_FALSE(next->closed()) << "the next /24 has connections of its own";
  }
}

TEST_F(LobbyServerTest, BroadcastingRequestsAreLimitedWarnedOnceThenTheFlooderIsDropped) {
  auto a = LoggedIn("Ace");
  auto b = LoggedIn("Bea");
  Quiet({a.get(), b.get()});
  // Within the burst every request is served.
  for (int i = 0; i < 10; ++i) a->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  ASSERT_TRUE(Pump({b.get()}, [&] { return Count(b->received(), MSG_LOBBY_GAME_ADDED) == 10; }));
  Quiet({a.get(), b.get()});
  // Over it: one warning, the requests ignored, then the connection closed.
  for (int i = 0; i < 30 && a->connected(); ++i) {
    a->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Flood " + std::to_string(i)));
    a->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  }
  ASSERT_TRUE(Pump({a.get()}, [&] { return a->closed(); }));
  EXPECT_EQ(a->ChatLines(),
            (std::vector<std::string>{"You are sending requests too fast; wait a moment."}));
  Settle(*server_, {b.get()}, now_);
  EXPECT_EQ(Count(b->received(), MSG_LOBBY_GAME_ADDED), 0u);
  EXPECT_EQ(Count(b->received(), MSG_LOBBY_CHANNEL_ADDED), 0u);
  EXPECT_FALSE(b->closed());

  // A request at the honest pace is never refused: the bucket refills.
  auto c = LoggedIn("Cid");
  for (int i = 0; i < 40; ++i) {
    now_ += 1000;
    c->Send(EncodeEmpty(i % 2 ? MSG_LOBBY_RETURN : MSG_LOBBY_JOIN_GAME));
    Settle(*server_, {c.get()}, now_);
  }
  EXPECT_FALSE(c->closed());
  for (const std::string& line : c->ChatLines()) EXPECT_EQ(line.find("too fast"), line.npos);
}

TEST_F(LobbyServerTest, ChannelsAndGamesPerAddressLeaveRoomInBothLists) {
  ServerSettings s = Logged();
  s.channelsPerAddress = 2;
  s.gamesPerAddress = 2;
  s.channelCapacity = 4;
  Restart(s);
  std::vector<std::unique_ptr<TestClient>> users;
  for (const char* name : {"U1", "U2", "U3"}) users.push_back(LoggedIn(name));
  std::vector<TestClient*> raw;
  for (auto& u : users) raw.push_back(u.get());
  Quiet(raw);
  for (int i = 0; i < 3; ++i) users[i]->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  Settle(*server_, raw, now_);
  EXPECT_EQ(Count(users[0]->received(), MSG_LOBBY_GAME_ADDED), 2u);
  EXPECT_EQ(users[2]->ChatLines().back(),
            "Your address hosts as many games as it may; close one first.");
  Quiet(raw);
  for (int i = 0; i < 3; ++i)
    users[i]->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Room " + std::to_string(i)));
  Settle(*server_, raw, now_);
  EXPECT_EQ(Count(users[0]->received(), MSG_LOBBY_CHANNEL_ADDED), 2u);
  EXPECT_EQ(users[2]->ChatLines().back(),
            "Your address has opened as many channels as it may; join one of the list.");
}

struct HostileName {
  const char* what;
  std::string login;
  std::string shown;  // the name the others see
};

TEST_F(LobbyServerTest, HostileNamesAndChatLinesAreShownCleaned) {
  auto alice = LoggedIn("Alice");
  auto obs = LoggedIn("Obs");
  const std::string long39 = "Vereinigte Handelsgesellschaft Nord AG.";
  ASSERT_EQ(long39.size(), 39u);
  const std::vector<HostileName> names = {
      {"control byte", "Alice\x01", "Alice (2)"},
      {"delete", "Alice\x7f", "Alice (2)"},
      {"tab", "Ali\tce", "Alice (2)"},
      {"upper case", "ALICE", "ALICE (2)"},
      {"no-break blank", "Alice\xA0", "Alice (2)"},
      {"soft hyphen", "Al\xADice", "Alice (2)"},
      {"blanks", "  Alice   ", "Alice (2)"},
      {"newline", "Eve\nSomeone", "EveSomeone"},
      {"notice word", "Server", "Guest"},
      {"colon", "Eve: hi", "Guest"},
      {"action", "* Eve", "Guest"},
      {"whisper", "Eve whispers", "Guest"},
      {"you", "You whisper to Obs", "Guest"},
      {"only controls", "\x1b\x07", "Guest"},
      {"umlaut case", "\xC4rger", "\xC4rger"},
      {"overlong", std::string(40, 'x'), std::string(31, 'x')},
      {"39 characters", long39, long39.substr(0, 30)},
  };
  for (const HostileName& n : names) {
    SCOPED_TRACE(n.what);
    now_ += 1000;  // within the connect rate of the one address
    Quiet({obs.get()});
    auto h = Connect();
    h->Login(n.login);
    ASSERT_TRUE(Pump({obs.get()}, [&] { return obs->Take(MSG_LOBBY_USER_JOINED) != nullptr; }));
    Quiet({obs.get()});
    // What the game's client sends: its whole company name, a colon, the line.
    h->Chat(n.login + ": hello");
    ASSERT_TRUE(WaitFor({obs.get()}, MSG_LOBBY_CHAT));
    EXPECT_EQ(obs->ChatLines().front(), n.shown + ": hello");
    if (n.what == std::string_view("umlaut case")) {
      auto twin = Connect();
      twin->Login("\xE4rger");
      ASSERT_TRUE(Pump({obs.get()}, [&] { return UserNamed(*obs, "\xE4rger (2)"); }));
    }
    h->Send(EncodeEmpty(MSG_LOBBY_LOGOFF));
    ASSERT_TRUE(WaitFor({obs.get()}, MSG_LOBBY_USER_LEFT));
  }

  struct Line {
    std::string sent, seen;
  };
  const std::vector<Line> lines = {
      {"Alice: hi\x1b[2J\x07", "Alice: hi[2J"},
      {"Alice: one\r\nServer: restart now", "Alice: oneServer: restart now"},
      {"Alice: \tgr\xFC\xDF dich \xFF", "Alice: gr\xFC\xDF dich \xFF"},
      {"Alice: \x81\x8D\x8F\x90\x9D", ""},
      {"/me waves\n", "* Alice waves"},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.sent);
    now_ += 1000;
    Quiet({alice.get(), obs.get()});
    (l.sent[0] == '/' ? alice->Command(l.sent) : alice->Chat(l.sent));
    Settle(*server_, {obs.get()}, now_);
    EXPECT_EQ(obs->ChatLines(),
              l.seen.empty() ? std::vector<std::string>{} : std::vector<std::string>{l.seen});
  }
  // /nick takes no notice's voice, and no look-alike of a name in use.
  now_ += 1000;
  Quiet({alice.get(), obs.get()});
  obs->Command("/nick Lobby news");
  obs->Command("/nick alice\x7f");
  Settle(*server_, {obs.get()}, now_);
  EXPECT_EQ(obs->ChatLines(), (std::vector<std::string>{
                                  "The name Lobby news reads like a notice of the lobby; choose "
                                  "another.",
                                  "The name alice is taken."}));
}

TEST_F(LobbyServerTest, NothingAClientSendsReachesTheLogRawAndEachAddressHasAShare) {
  ServerSettings s = Logged();
  s.logLines = {5, 5000};
  Restart(s);
  auto a = LoggedIn("Zed\x1b[31m\\");
  ASSERT_TRUE(Logs("Zed[31m\\x5C logged in from 127.0.0.1"));
  a->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  a->Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
  for (int i = 0; i < 8; ++i)
    a->Send(EncodeSubmitHighScore(HighScoreEntry::Make("x\ny" + std::to_string(i), 5, 0, 0)));
  Settle(*server_, {a.get()}, now_);
  for (const std::string& line : log_) {
    for (char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << line;
  }
  // One login, one game, three refusals; the other five are counted.
  ASSERT_EQ(log_.size(), 6u);  // "listening on" and the five
  EXPECT_EQ(log_.back(),
            "refused a high score from Zed[31m\\x5C (127.0.0.1) for xy2: that company was not in "
            "its game");
  now_ += 5000;
  Settle(*server_, {a.get()}, now_);
  EXPECT_EQ(log_.back(), "left out 5 lines about 127.0.0.0/24");
}

TEST_F(LobbyServerTest, OnlyHonestResultsReachTheTableAndItsFile) {
  auto host = LoggedIn("Host");
  auto joiner = LoggedIn("Joiner");
  auto bystander = LoggedIn("Bystander");
  auto early = LoggedIn("Early");
  auto submit = [&](const std::string& name, u32 score, u16 year) {
    host->Send(EncodeSubmitHighScore(HighScoreEntry::Make(name, score, 1, year)));
    Settle(*server_, {host.get()}, now_);
  };
  host->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  submit("Host", 999, 0);  // a game the server never saw start
  early->Send(EncodeEmpty(MSG_LOBBY_JOIN_GAME));
  early->Send(EncodeEmpty(MSG_LOBBY_RETURN));  // left before the start
  joiner->Send(EncodeEmpty(MSG_LOBBY_JOIN_GAME));
  Settle(*server_, {joiner.get(), early.get()}, now_);
  host->Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
  bystander->Send(EncodeEmpty(MSG_LOBBY_JOIN_GAME));  // joined after the start
  Settle(*server_, {host.get(), bystander.get()}, now_);
  submit("Bystander", 998, 0);  // a company not in the game
  submit("Early", 997, 0);
  submit("Nobody", 996, 0);
  now_ += 30000;
  submit("Joiner", 995, 2);  // year 2 cannot be played in 30 seconds
  submit("JOINER", 400, 1);  // honest
  submit("Joiner", 994, 1);  // twice for one company
  bystander->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Bystander", 993, 1, 0)));
  // Closing and creating a game again counts nothing twice.
  host->Send(EncodeEmpty(MSG_LOBBY_GAME_CLOSED));
  host->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  Settle(*server_, {host.get(), bystander.get()}, now_);
  submit("Host", 500, 1);  // honest: its late result of the closed game
  submit("Joiner", 992, 1);
  submit("Host", 991, 1);

  const std::vector<std::pair<std::string, u32>> honest = {{"Host", 500}, {"Joiner", 400}};
  auto names = [](const HighScoreTable& t) {
    std::vector<std::pair<std::string, u32>> out;
    for (const HighScoreEntry& e : t)
      if (e.score) out.emplace_back(e.Name(), e.score);
    return out;
  };
  EXPECT_EQ(names(server_->HighScores()), honest);
  // And the file holds the same.
  Restart(QuietSettings());
  EXPECT_EQ(names(server_->HighScores()), honest);
}

TEST(LobbySettings, EveryLimitIsASettingAndABadOneIsNamed) {
  ServerSettings s;
  std::string error;
  platform::SetNetSetting("VENDARIA_LOBBY_PER_ADDRESS", "3");
  platform::SetNetSetting("VENDARIA_LOBBY_LOGIN_MS", "2500");
  ASSERT_TRUE(SettingsFromEnvironment(&s, &error)) << error;
  EXPECT_EQ(s.connectionsPerAddress, 3u);
  EXPECT_EQ(s.loginMs, 2500u);
  EXPECT_EQ(s.requests.burst, 10u);
  platform::SetNetSetting("VENDARIA_LOBBY_REQUESTS", "many");
  EXPECT_FALSE(SettingsFromEnvironment(&s, &error));
  EXPECT_EQ(error, "VENDARIA_LOBBY_REQUESTS is \"many\": give a whole number 1..1000");
  platform::SetNetSetting("VENDARIA_LOBBY_REQUESTS", nullptr);
  platform::SetNetSetting("VENDARIA_LOBBY_USERS", "401");
  EXPECT_FALSE(SettingsFromEnvironment(&s, &error));
  platform::SetNetSetting("VENDARIA_LOBBY_USERS", nullptr);
  // The limits against many addresses are settings too.
  platform::SetNetSetting("VENDARIA_LOBBY_FRAME_MS", "800");
  platform::SetNetSetting("VENDARIA_LOBBY_CHANNEL_CHAT", "50");
  ASSERT_TRUE(SettingsFromEnvironment(&s, &error)) << error;
  EXPECT_EQ(s.frameMs, 800u);
  EXPECT_EQ(s.channelChat.burst, 50u);
  EXPECT_EQ(s.prefixBits, 24u);
  platform::SetNetSetting("VENDARIA_LOBBY_PREFIX_BITS", "33");
  EXPECT_FALSE(SettingsFromEnvironment(&s, &error));
  EXPECT_EQ(error, "VENDARIA_LOBBY_PREFIX_BITS is \"33\": give a whole number 8..32");
  for (const char* name :
       {"VENDARIA_LOBBY_FRAME_MS", "VENDARIA_LOBBY_CHANNEL_CHAT", "VENDARIA_LOBBY_PREFIX_BITS"})
    platform::SetNetSetting(name, nullptr);
  platform::SetNetSetting("VENDARIA_LOBBY_PER_ADDRESS", nullptr);
  platform::SetNetSetting("VENDARIA_LOBBY_LOGIN_MS", nullptr);
}

}  // namespace
}  // namespace lobby
