// The server against strangers speaking from many addresses: a frame sent a
// byte at a time, crowds holding the waiting places and the lists, fresh
// addresses by the hundred thousand, squatters and thieves of results, and
// names that pass for notices or for other users. Connections without a
// socket (AttachUnconnected) speak from any address the test likes.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/file.h"
#include "server_fixture.h"
#include "server_records.h"

namespace lobby {
namespace {

// The first address of the /24 numbered n, outside loopback's first /24.
constexpr u32 Net(u32 n) {
  return 0x0A000000u + (n << 8) + 1;
}

std::size_t Count(const std::deque<ServerMessage>& messages, u16 id) {
  return std::count_if(messages.begin(), messages.end(),
                       [&](const ServerMessage& m) { return m.id == id; });
}

TEST_F(LobbyServerTest, APartialFrameNeverSpinsTheServerAndMustArriveWholeInTime) {
  ServerSettings s = Logged();
  s.frameMs = 3000;
  Restart(s);
  for (bool logIn : {true, false}) {
    SCOPED_TRACE(logIn ? "logged in" : "not logged in");
    auto slow = logIn ? LoggedIn("Slow") : Connect();
    ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 1; }));
    Quiet({slow.get()});
    // The header of a frame of 16,384 bytes, and a byte of it.
    const u8 start[] = {0x00, 0x40, 0xD3};
    ASSERT_TRUE(slow->SendBytes(start, sizeof start));
    Settle(*server_, {slow.get()}, now_);
    // With only that waiting the server sleeps its whole wait.
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) server_->Step(now_, 40);
    EXPECT_GE(std::chrono::steady_clock::now() - t, std::chrono::milliseconds(100));
    // A byte now and then keeps it no longer than the frame's deadline.
    for (int i = 0; i < 6 && !slow->closed(); ++i) {
      now_ += 1000;
      slow->SendBytes(start + 2, 1);
      Settle(*server_, {slow.get()}, now_);
    }
    EXPECT_TRUE(slow->closed());
    EXPECT_TRUE(Logs("dropped " + std::string(logIn ? "Slow (127.0.0.1)" : "127.0.0.1") +
                     ": it did not send its frame whole within 3000 ms"));
  }
  // Frames sent whole in many pieces are no partial frame of that age.
  auto chatty = LoggedIn("Chatty");
  Quiet({chatty.get()});
  const Block line = EncodeClientText(MSG_LOBBY_CHAT, "Chatty: hallo");
  for (int i = 0; i < 4; ++i) {
    now_ += 2000;
    chatty->SendBytes(line.data(), 5);
    Settle(*server_, {chatty.get()}, now_);
    chatty->SendBytes(line.data() + 5, line.size() - 5);
    Settle(*server_, {chatty.get()}, now_);
  }
  EXPECT_FALSE(chatty->closed());
}

TEST_F(LobbyServerTest, AFullWaitingQueueGivesTheCrowdsOldestPlaceToANewcomer) {
  ServerSettings s = Logged();
  s.waitingCapacity = 8;
  s.connects = {1000, 0};
  Restart(s);
  // Two crowds: one address holding four places, four addresses one each.
  std::vector<std::unique_ptr<Unconnected>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<Unconnected>(*server_, Net(1), now_));
  for (u32 n = 2; n < 6; ++n) held.push_back(std::make_unique<Unconnected>(*server_, Net(n), now_));
  for (const auto& c : held) ASSERT_NE(c->handle(), 0u);
  // The crowd's address gets no more; a newcomer takes its oldest place.
  EXPECT_EQ(server_->AttachUnconnected(Net(1), now_), 0u);
  Unconnected newcomer(*server_, Net(9), now_);
  ASSERT_NE(newcomer.handle(), 0u);
  server_->Step(now_, 0);
  EXPECT_EQ(server_->ConnectionCount(), 8u);
  // Addresses holding one each and coming back at once take each other's
  // places, oldest first, never the newcomer's before it logs in.
  for (int round = 0; round < 6; ++round) {
    EXPECT_NE(server_->AttachUnconnected(Net(20 + round), now_), 0u) << round;
    server_->Step(now_, 0);
  }
  ASSERT_TRUE(newcomer.Send(EncodeLogin("Newcomer")));
  server_->Step(now_, 0);
  std::vector<ServerMessage> got = newcomer.Take();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].id, MSG_LOBBY_WELCOME);
  EXPECT_TRUE(Logs("dropped 10.0.1.1: its place went to a newcomer while the lobby was busy"));
}

TEST_F(LobbyServerTest, ChannelMovesAndNewListEntriesOfAllUsersHaveOneShare) {
  ServerSettings s = Logged();
  s.listChanges = {3, 1000};
  Restart(s);
  auto a = LoggedIn("Ann");
  auto b = LoggedIn("Ben");
  Quiet({a.get(), b.get()});
  a->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Eins"));
  b->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  a->Send(EncodeJoinChannel(kLobbyChannelId));
  b->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Zwei"));
  Settle(*server_, {a.get(), b.get()}, now_);
  EXPECT_EQ(b->ChatLines(),
            (std::vector<std::string>{"The lobby is busy; please try again in a moment."}));
  EXPECT_EQ(Count(b->received(), MSG_LOBBY_CHANNEL_ADDED), 1u);
  Quiet({a.get(), b.get()});
  now_ += 1000;
  b->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Zwei"));
  EXPECT_TRUE(WaitFor({a.get()}, MSG_LOBBY_CHANNEL_ADDED));
}

TEST_F(LobbyServerTest, AJoinerPlaysInOneGameAndNoSquattersCanCrowdItOut) {
  ServerSettings s = Logged();
  s.connectionsPerAddress = 100;
  s.connects = {1000, 0};
  s.yearMs = 0;
  s.logLines = {1000, 0};
  Restart(s);
  auto hostA = LoggedIn("Host A");
  auto hostB = LoggedIn("Host B");
  std::vector<std::unique_ptr<TestClient>> squatters;
  for (int i = 0; i < 40; ++i) squatters.push_back(LoggedIn("Squat " + std::to_string(i)));
  hostA->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  hostB->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  Settle(*server_, {hostA.get(), hostB.get()}, now_);
  std::vector<TestClient*> all;
  for (auto& q : squatters) {
    q->Send(EncodeEmpty(MSG_LOBBY_JOIN_GAME));
    all.push_back(q.get());
  }
  Settle(*server_, all, now_);
  auto alice = LoggedIn("Alice Honest");
  alice->Send(EncodeEmpty(MSG_LOBBY_JOIN_GAME));
  Settle(*server_, {alice.get()}, now_);
  hostA->Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
  Settle(*server_, {hostA.get()}, now_);
  hostB->Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
  Settle(*server_, {hostB.get()}, now_);
  // Alice plays in the game that started with her, and in no other.
  hostB->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Alice Honest", 4100000000u, 1, 3)));
  Settle(*server_, {hostB.get()}, now_);
  EXPECT_TRUE(
      Logs("refused a high score from Host B (127.0.0.1) for Alice Honest: that company "
           "was not in its game"));
  hostA->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Alice Honest", 5000, 1, 3)));
  Settle(*server_, {hostA.get()}, now_);
  EXPECT_EQ(server_->HighScores()[0].Name(), "Alice Honest");
  EXPECT_EQ(server_->HighScores()[0].score, 5000u);
  EXPECT_EQ(server_->HighScores()[1].score, 0u);
}

TEST_F(LobbyServerTest, AJoinerThatNamesItsGamePlaysInThatOneEvenWhenAnotherStartsFirst) {
  ServerSettings s = Logged();
  s.yearMs = 0;
  Restart(s);
  auto hostA = LoggedIn("Host A");
  auto hostB = LoggedIn("Host B");
  auto alice = LoggedIn("Alice Honest");
  hostA->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  Settle(*server_, {hostA.get(), alice.get()}, now_);
  hostB->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  Settle(*server_, {hostB.get(), alice.get()}, now_);
  // The newest game alice heard of is B's.
  u16 gameB = 0xFFFF;
  for (const ServerMessage& m : alice->received())
    if (m.id == MSG_LOBBY_GAME_ADDED && !m.games.empty()) gameB = m.games.back().id;
  ASSERT_NE(gameB, 0xFFFF);
  alice->Send(EncodeJoinGame(gameB));
  Settle(*server_, {alice.get()}, now_);
  hostA->Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
  Settle(*server_, {hostA.get()}, now_);
  hostA->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Alice Honest", 4100000000u, 1, 3)));
  Settle(*server_, {hostA.get()}, now_);
  EXPECT_TRUE(
      Logs("refused a high score from Host A (127.0.0.1) for Alice Honest: that company "
           "was not in its game"));
  hostB->Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
  Settle(*server_, {hostB.get()}, now_);
  hostB->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Alice Honest", 5000, 1, 3)));
  Settle(*server_, {hostB.get()}, now_);
  EXPECT_EQ(server_->HighScores()[0].Name(), "Alice Honest");
  EXPECT_EQ(server_->HighScores()[0].score, 5000u);
}

TEST_F(LobbyServerTest, FreshAddressesByTheHundredThousandPushOutOldRecordsAndTheLogStaysSmall) {
  ServerSettings s = Logged();
  s.addressesKept = 64;
  s.connects = {1, 60000};
  s.logAll = {100, 1000};
  Restart(s);
  const std::size_t before = log_.size();
  for (u32 i = 0; i < 100000; ++i) {
    u32 h = server_->AttachUnconnected(0x0B000000u + (i << 8), now_);
    server_->CloseUnconnected(h);
    if (i % 32 == 31) {
      server_->Step(now_, 0);
      ++now_;
    }
  }
  server_->Step(now_, 0);
  // Lines about addresses stay within the whole log's share and the one
  // line a period that counts the rest.
  EXPECT_LT(log_.size() - before, 100u + 10u);
  now_ += 2000;
  server_->Step(now_, 0);
  ASSERT_FALSE(log_.empty());
  EXPECT_TRUE(log_.back().starts_with("left out ") && log_.back().ends_with(" lines in total"))
      << log_.back();
  // Newcomers from addresses never seen have their own connects.
  for (u32 n = 0; n < 18; ++n) {
    u32 h = server_->AttachUnconnected(0xC0A80000u + (n << 8) + 7, now_);
    EXPECT_NE(h, 0u) << n;
    server_->CloseUnconnected(h);
  }
}

TEST_F(LobbyServerTest, SixteenAddressesLeaveTheNewcomersShareOfTheGameAndChannelLists) {
  ServerSettings s = Logged();
  s.connects = {1000, 0};
  s.gameCapacity = 64;
  s.channelCapacity = 64;
  Restart(s);
  std::vector<std::unique_ptr<Unconnected>> crowd;
  std::vector<std::string> refusals;  // of the crowd's last user
  for (u32 n = 0; n < 16; ++n) {
    for (int k = 0; k < 4; ++k) {
      auto u = std::make_unique<Unconnected>(*server_, Net(n), now_);
      u->Send(EncodeLogin("Crowd " + std::to_string(n) + "-" + std::to_string(k)));
      server_->Step(now_, 0);
      u->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
      server_->Step(now_, 0);
      u->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Room " + std::to_string(crowd.size())));
      server_->Step(now_, 0);
      refusals = u->Chat();
      crowd.push_back(std::move(u));
    }
  }
  // A newcomer from another wide network: Net(99) would be of the crowd's.
  Unconnected newcomer(*server_, 0x0A630001, now_);
  newcomer.Send(EncodeLogin("Newcomer"));
  server_->Step(now_, 0);
  newcomer.Take();
  newcomer.Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  newcomer.Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Newcomers"));
  server_->Step(now_, 0);
  std::vector<u16> ids;
  for (const ServerMessage& m : newcomer.Take()) ids.push_back(m.id);
  EXPECT_NE(std::find(ids.begin(), ids.end(), MSG_LOBBY_GAME_ADDED), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), MSG_LOBBY_CHANNEL_ADDED), ids.end());
  // The crowd got no more than the lists less the newcomers' share.
  EXPECT_NE(std::find(refusals.begin(), refusals.end(),
                      "There is no room for another game; please try again later."),
            refusals.end());
  EXPECT_NE(std::find(refusals.begin(), refusals.end(),
                      "There is no room for another channel; join one of the list."),
            refusals.end());
}

struct NameCase {
  std::string login;
  std::string shown;
};

TEST_F(LobbyServerTest, NamesLikeNoticesOrLikeAnotherUsersAreRefused) {
  auto obs = LoggedIn("Observer");
  std::vector<std::unique_ptr<TestClient>> keep;
  for (const char* name : {"S\xFC"
                           "dhandel GmbH",
                           "Olaf", "Zo\xEB"})
    keep.push_back(LoggedIn(name));
  const std::vector<NameCase> cases = {
      {"Usage", "Guest"},
      {"In Lobby", "Guest"},
      {"Commands", "Guest"},
      {"Nobody of that name is here.", "Guest"},
      {"The lobby is full; please try", "Guest"},
      {"Type /help for the commands.", "Guest"},
      {"Th1s channel", "Guest"},
      {"S\xFC"
       "dhandeI GmbH",
       "S\xFC"
       "dhandeI GmbH (2)"},
      {"0laf", "0laf (2)"},
      {"Zoe\xA8", "Zoe\xA8 (2)"},
      {"Zo\xCB", "Zo\xCB (2)"},
  };
  for (const NameCase& k : cases) {
    auto c = LoggedIn(k.login);
    Settle(*server_, {c.get(), obs.get()}, now_);
    const ServerMessage* joined = nullptr;
    for (const ServerMessage& m : obs->received())
      if (m.id == MSG_LOBBY_USER_JOINED) joined = &m;
    ASSERT_NE(joined, nullptr) << k.login;
    // Refused names become a guest's, numbered when an old guest lingers.
    const std::string& name = joined->users[0].name;
    EXPECT_TRUE(name == k.shown || (k.shown == "Guest" && name.starts_with("Guest (")))
        << k.login << " -> " << name;
    obs->Clear();
  }
  // Nor does /nick take them.
  Quiet({obs.get()});
  for (const char* wanted : {"Usage", "In Lobby", "0lAf", "Zoe\xB4"}) {
    obs->Command(std::string("/nick ") + wanted);
    Settle(*server_, {obs.get()}, now_);
  }
  for (const ServerMessage& m : obs->received())
    EXPECT_NE(m.id, MSG_LOBBY_USER_NAME_CHANGED) << m.text;
  // Names that only share letters stay apart.
  obs->Command("/nick Olga");
  EXPECT_TRUE(WaitFor({obs.get()}, MSG_LOBBY_USER_NAME_CHANGED));
}

TEST_F(LobbyServerTest, ADamagedScoreFileIsRefusedEntryByEntryAndAnUnreadableOneStopsTheStart) {
  ByteWriter w;
  auto entry = [&](std::string_view name, u32 score, u16 difficulty, u16 year) {
    WriteHighScoreEntry(w, HighScoreEntry::Make(name, score, difficulty, year));
  };
  entry("Klein AG", 100, 1, 3);
  entry("Gross AG", 900, 2, 10);
  entry("Bell\a\x1b[2J", 5000, 1, 3);
  entry("Zeit AG", 800, 1, 65535);
  entry("Schwer AG", 700, 9, 3);
  entry("Null AG", 0, 1, 3);
  entry("Mitte AG", 500, 0, 7);
  for (int i = 7; i < 100; ++i) WriteHighScoreEntry(w, HighScoreEntry::Make(kUnusedName, 0, 0, 0));
  for (int i = 0; i < 50; ++i) entry("Mehr AG", 1, 0, 0);  // past the table
  {
    std::ofstream f(dir_ / "lobby.lst", std::ios::binary);
    f.write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size()));
  }
  log_.clear();
  Restart(Logged());
  std::vector<std::pair<std::string, u32>> kept;
  for (const HighScoreEntry& e : server_->HighScores())
    if (e.score) kept.emplace_back(e.Name(), e.score);
  EXPECT_EQ(kept, (std::vector<std::pair<std::string, u32>>{
                      {"Gross AG", 900}, {"Mitte AG", 500}, {"Klein AG", 100}}));
  const std::vector<std::string> said = {
      "the high-score file lobby.lst holds 6000 bytes, more than a table of 4000; only the "
      "first are read",
      "the high-score file lobby.lst: entry 3 refused: its name \"Bell\\x07\\x1B[2J\" is not a "
      "company name",
      "the high-score file lobby.lst: entry 4 refused: year 65535 is past the last year",
      "the high-score file lobby.lst: entry 5 refused: difficulty 9 does not exist",
      "the high-score file lobby.lst: entry 6 refused: its score is 0",
      "the high-score file lobby.lst: 4 entries refused, the others kept"};
  for (const std::string& line : said) EXPECT_TRUE(Logs(line)) << line;

  // A folder in its place is no empty table: the start says what to do.
  server_.reset();
  std::filesystem::remove(dir_ / "lobby.lst");
  std::filesystem::create_directory(dir_ / "lobby.lst");
  ServerSettings s = Logged();
  LobbyServer folder(s);
  std::string error;
  EXPECT_FALSE(folder.Start(&error));
  EXPECT_EQ(error,
            "cannot read the high-score file lobby.lst (it is a folder): make it a readable "
            "file, remove it or choose another VENDARIA_LOBBY_SCORES");
}

}  // namespace
}  // namespace lobby
