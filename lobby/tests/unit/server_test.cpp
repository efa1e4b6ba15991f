// The lobby server end to end on loopback, with scripted clients and a clock
// the test moves.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/file.h"
#include "server_fixture.h"

namespace lobby {
namespace {

// Pins the order of the login messages, since the checks below pick them out by index, and then
// uses a second login to show how a clash of names is settled.
TEST_F(LobbyServerTest, LoginSendsTheCapacitiesThenTheListsAndAnnouncesTheUser) {
  auto a = LoggedIn("Ace");
  std::vector<u16> ids = Ids(a->received());
  // Has to stop the test on failure: taking begin() + 5, or indexes up to 3 below, from a shorter
  // list would read past its end.
  ASSERT_GE(ids.size(), 5u);
  EXPECT_EQ(
      std::vector<u16>(ids.begin(), ids.begin() + 5),
      (std::vector<u16>{MSG_LOBBY_WELCOME, MSG_LOBBY_USER_NAME_CHANGED, MSG_LOBBY_CHANNEL_LIST,
                        MSG_LOBBY_CHANNEL_ENTERED, MSG_LOBBY_GAME_LIST}));
  ServerMessage welcome = a->received()[0];
  EXPECT_EQ(welcome.capacities, (std::array<u16, 3>{400, 400, 390}));
  // Before any record, the login's own id and name.
  ServerMessage self = a->received()[1];
  EXPECT_EQ(self.text, "Ace");
  ASSERT_EQ(a->received()[3].users.size(), 1u);
  // The id told to the client must be the one under which the channel's user list shows it;
  // otherwise a client could not find itself in the list.
  EXPECT_EQ(self.number, a->received()[3].users[0].id);
  ServerMessage channels = a->received()[2];
  ASSERT_EQ(channels.channels.size(), 1u);
  EXPECT_EQ(channels.channels[0].name, "Lobby");
  // The permission to create games is a bit inside the channel id itself, so a client can tell it
  // from the id without a further field.
  EXPECT_TRUE(channels.channels[0].id & kChannelGamesAllowed);
  a->Clear();

  // A second user with the same name is told the name it got; both see both.
  auto b = LoggedIn("ace");
  auto named = b->Take(MSG_LOBBY_USER_NAME_CHANGED);
  ASSERT_TRUE(named);
  // Names clash without regard to case: "ace" collides with "Ace". The newcomer keeps its own
  // spelling and gets a number after it, while the first user's name stays as it was.
  EXPECT_EQ(named->text, "ace (2)");
  auto entered = b->Take(MSG_LOBBY_CHANNEL_ENTERED);
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->text, "Lobby");
  ASSERT_EQ(entered->users.size(), 2u);
  EXPECT_EQ(entered->users[0].name, "Ace");
  EXPECT_EQ(entered->users[1].name, "ace (2)");
  EXPECT_NE(entered->users[0].id, entered->users[1].id);
  EXPECT_EQ(named->number, entered->users[1].id);
  EXPECT_EQ(b->ChatLines().front(), "The name ace is taken here; you are ace (2).");
  ASSERT_TRUE(WaitFor({a.get()}, MSG_LOBBY_USER_JOINED));
  // Ace's notice must equal Bea's own list entry as a whole, id and name, so both clients hold the
  // same record of the new user.
  EXPECT_EQ(a->Take(MSG_LOBBY_USER_JOINED)->users.at(0), entered->users[1]);
  EXPECT_EQ(server_->UserCount(), 2u);
}

TEST_F(LobbyServerTest, ChatGoesToTheWholeChannelUnderTheSendersOwnName) {
  auto a = LoggedIn("Ace");
  auto b = LoggedIn("Bea");
  Quiet({a.get(), b.get()});
  a->Chat("Ace: hello");
  b->Chat("Ace: I am not Ace");  // a client cannot speak as another
  ASSERT_TRUE(Pump({a.get(), b.get()},
                   [&] { return a->ChatLines().size() == 2 && b->ChatLines().size() == 2; }));
  const std::vector<std::string> expected = {"Ace: hello", "Bea: Ace: I am not Ace"};
  EXPECT_EQ(a->ChatLines(), expected);
  EXPECT_EQ(b->ChatLines(), expected);
}

TEST_F(LobbyServerTest, ChatIsRateLimitedAndBounded) {
  auto a = LoggedIn("Ace");
  a->Clear();
  for (int i = 0; i < 7; ++i) a->Chat("Ace: line " + std::to_string(i));
  a->Chat("Ace: " + std::string(1000, 'x'));
  // Settling, not waiting for a sixth line, is what lets the count below catch a line or a warning
  // too many.
  Settle(*server_, {a.get()}, now_);
  std::vector<std::string> lines = a->ChatLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "Ace: line 4");
  EXPECT_EQ(lines[5], "You are typing too fast; wait a moment.");

  // A second later one more line may go; a long one is cut.
  a->Clear();
  now_ += 1000;
  a->Chat("Ace: " + std::string(1000, 'x'));
  ASSERT_TRUE(WaitFor({a.get()}, MSG_LOBBY_CHAT));
  // The limit of 200 applies to the text after the name: the 1000 characters shrink to 200 and the
  // prefix "Ace: " is kept on top of that.
  EXPECT_EQ(a->ChatLines().at(0), "Ace: " + std::string(200, 'x'));
}

TEST_F(LobbyServerTest, Commands) {
  auto a = LoggedIn("Ace Trading");
  auto b = LoggedIn("Bea");
  // The two lists hold the complete chat each client must get for the command, so an empty list
  // demands silence and not merely leaves the client unchecked.
  struct Case {
    const char* typed;
    std::vector<std::string> toAce;
    std::vector<std::string> toBea;
  };
  // The whisper is addressed to "bea" but confirmed as "Bea": the name is looked up without regard
  // to case and answered in the owner's spelling. Errors go to the one who typed the command and
  // not to the channel.
  const Case cases[] = {
      {"/who", {"In Lobby: Ace Trading, Bea"}, {}},
      {"/me waves", {"* Ace Trading waves"}, {"* Ace Trading waves"}},
      {"/msg bea psst", {"You whisper to Bea: psst"}, {"Ace Trading whispers: psst"}},
      {"/msg Nobody hi", {"Nobody of that name is here."}, {}},
      {"/nick Bea", {"The name Bea is taken."}, {}},
      {"/frobnicate", {"Unknown command /frobnicate; /help lists the commands."}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    now_ += 1000;  // a fresh rate budget for each
    // Drops what the previous case left behind, because the comparison below is against the entire
    // list of chat lines.
    Quiet({a.get(), b.get()});
    a->Command(c.typed);
    Settle(*server_, {a.get(), b.get()}, now_);
    EXPECT_EQ(a->ChatLines(), c.toAce);
    EXPECT_EQ(b->ChatLines(), c.toBea);
  }

  // /nick renames for the channel, and later chat of the client (which took
  // the new name) goes out under it.
  Quiet({a.get(), b.get()});
  a->Command("/nick Ace");
  ASSERT_TRUE(WaitFor({a.get(), b.get()}, MSG_LOBBY_USER_NAME_CHANGED));
  EXPECT_EQ(b->Take(MSG_LOBBY_USER_NAME_CHANGED)->text, "Ace");
  // The prefix now has to match the new name. Had the server kept the old one, this would go out
  // as "Ace Trading: Ace: renamed".
  a->Chat("Ace: renamed");
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_CHAT));
  EXPECT_EQ(b->ChatLines().at(0), "Ace: renamed");
}

TEST_F(LobbyServerTest, UserChannelsComeAndGoAndAllowNoGames) {
  auto a = LoggedIn("Ace");
  auto b = LoggedIn("Bea");
  Quiet({a.get(), b.get()});
  // Entering a channel by a name that does not exist yet creates it. Both users hear of the new
  // channel, and the one who asked is moved into it.
  b->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Traders"));
  ASSERT_TRUE(WaitFor({a.get(), b.get()}, MSG_LOBBY_CHANNEL_ADDED));
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_CHANNEL_ENTERED));
  auto added = a->Take(MSG_LOBBY_CHANNEL_ADDED);
  // Kept for the rest of the test: it must match the id Bea enters, the id later reported as
  // removed, and the dead id she then tries to join.
  u16 traders = added->channels.at(0).id;
  EXPECT_FALSE(traders & kChannelGamesAllowed);
  auto entered = b->Take(MSG_LOBBY_CHANNEL_ENTERED);
  EXPECT_EQ(entered->text, "Traders");
  EXPECT_EQ(entered->number, traders);
  ASSERT_EQ(entered->users.size(), 1u);
  ASSERT_TRUE(WaitFor({a.get()}, MSG_LOBBY_USER_LEFT));
  // Ace stays in the Lobby, so to him Bea's move looks like a departure, named by the same id she
  // has in the new channel.
  EXPECT_EQ(a->Take(MSG_LOBBY_USER_LEFT)->number, entered->users[0].id);

  // Chat stays in the channel; no game is made here.
  Quiet({a.get(), b.get()});
  b->Chat("Bea: only traders");
  b->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  // Ace is expected to receive nothing, and nothing cannot be waited for, so all traffic has to be
  // through before the checks.
  Settle(*server_, {a.get(), b.get()}, now_);
  EXPECT_TRUE(a->ChatLines().empty());
  EXPECT_EQ(b->ChatLines(), (std::vector<std::string>{"Bea: only traders",
                                                      "Games are created in the channel Lobby."}));
  EXPECT_FALSE(a->Take(MSG_LOBBY_GAME_ADDED));

  // Going back by id empties the user channel, which goes away.
  b->Send(EncodeJoinChannel(kChannelGamesAllowed));
  ASSERT_TRUE(WaitFor({a.get(), b.get()}, MSG_LOBBY_CHANNEL_REMOVED));
  EXPECT_EQ(a->Take(MSG_LOBBY_CHANNEL_REMOVED)->number, traders);
  ASSERT_TRUE(WaitFor({a.get()}, MSG_LOBBY_USER_JOINED));
  // A client may still hold the id of a channel that has just gone. Joining it is answered with a
  // chat line to that client.
  b->Send(EncodeJoinChannel(traders));
  Settle(*server_, {b.get()}, now_);
  EXPECT_EQ(b->ChatLines().back(), "That channel is gone.");
}

TEST_F(LobbyServerTest, AGameIsListedWithItsHostsAddressAndItsPlayersResultsCount) {
  auto a = LoggedIn("Ace");
  auto b = LoggedIn("Bea");
  Quiet({a.get(), b.get()});
  a->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  ASSERT_TRUE(WaitFor({a.get(), b.get()}, MSG_LOBBY_GAME_ADDED));
  auto game = b->Take(MSG_LOBBY_GAME_ADDED)->games.at(0);
  EXPECT_EQ(game.address, 0x7F000001u);
  EXPECT_EQ(game.name, "Ace");
  EXPECT_EQ(game.flags, 0);
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_USER_FLAG_SET));

  // The host's and the joined player's results of the started game count.
  b->Send(EncodeEmpty(MSG_LOBBY_JOIN_GAME));
  // Messages on two different connections have no order between them. The join must be handled
  // before Ace's start message, or the game could start without Bea.
  Settle(*server_, {b.get()}, now_);
  a->Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
  ASSERT_TRUE(WaitFor({a.get(), b.get()}, MSG_LOBBY_GAME_IN_PROGRESS));
  EXPECT_EQ(b->Take(MSG_LOBBY_GAME_IN_PROGRESS)->number, game.id);
  now_ += 60000;
  // The lower score goes first, so finding Ace's 900 ahead of Bea's 700 proves the table is sorted
  // and not just filled in order of arrival. The request follows on the same connection and is
  // therefore handled after both results.
  a->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Bea", 700, 2, 2)));
  a->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Ace", 900, 2, 2)));
  a->Send(EncodeEmpty(MSG_LOBBY_REQUEST_HIGH_SCORES));
  ASSERT_TRUE(WaitFor({a.get()}, MSG_LOBBY_HIGH_SCORES));
  auto table = a->Take(MSG_LOBBY_HIGH_SCORES);
  EXPECT_EQ(table->scores.at(0).Name(), "Ace");
  EXPECT_EQ(table->scores.at(0).score, 900u);
  EXPECT_EQ(table->scores.at(1).Name(), "Bea");
  EXPECT_EQ(table->scores.at(1).year, 2);

  // The table outlives the server in its file.
  server_.reset();
  server_ = std::make_unique<LobbyServer>(QuietSettings());
  std::string error;
  ASSERT_TRUE(server_->Start(&error)) << error;
  EXPECT_EQ(server_->HighScores()[0].Name(), "Ace");
  // Two results were entered, so the third place must still hold the filler name after loading.
  EXPECT_EQ(server_->HighScores()[2].Name(), kUnusedName);
  EXPECT_EQ(platform::FindFiles("*").size(), 1u);  // no temporary file left
}

TEST_F(LobbyServerTest, ReturningResendsTheListsAndClosingAGameRemovesIt) {
  auto a = LoggedIn("Ace");
  auto b = LoggedIn("Bea");
  a->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_GAME_ADDED));
  a->Send(EncodeEmpty(MSG_LOBBY_GAME_CLOSED));
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_GAME_REMOVED));
  Quiet({a.get(), b.get()});
  a->Send(EncodeEmpty(MSG_LOBBY_RETURN));
  // The high scores come last in the reply, so once they are here the full sequence can be
  // compared.
  ASSERT_TRUE(WaitFor({a.get()}, MSG_LOBBY_HIGH_SCORES));
  // The user's flag, set when the game was created, outlasts the closing of the game and is
  // cleared on the return.
  EXPECT_EQ(Ids(a->received()), (std::vector<u16>{MSG_LOBBY_USER_FLAG_CLEARED,
                                                  MSG_LOBBY_CHANNEL_LIST, MSG_LOBBY_CHANNEL_ENTERED,
                                                  MSG_LOBBY_GAME_LIST, MSG_LOBBY_HIGH_SCORES}));
  EXPECT_TRUE(a->received()[3].games.empty());
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_USER_FLAG_CLEARED));
}

TEST_F(LobbyServerTest, ADroppedClientLeavesItsChannelAndItsGame) {
  auto a = LoggedIn("Ace");
  auto b = LoggedIn("Bea");
  a->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Quiet"));
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_CHANNEL_ADDED));
  // This and the next message travel on one connection and are handled in order. Ace must be back
  // in the Lobby first, since a user channel refuses to create games.
  a->Send(EncodeJoinChannel(kChannelGamesAllowed));
  a->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_GAME_ADDED));
  Quiet({a.get(), b.get()});
  a->Close();
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_USER_LEFT));
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_GAME_REMOVED));
  EXPECT_EQ(server_->UserCount(), 1u);
  EXPECT_EQ(server_->ConnectionCount(), 1u);

  // Logging off cleans up the same way.
  auto c = LoggedIn("Cid");
  Quiet({b.get(), c.get()});
  c->Send(EncodeEmpty(MSG_LOBBY_LOGOFF));
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_USER_LEFT));
  // The client never closes its end here: the server has to hang up after a logoff.
  ASSERT_TRUE(Pump({c.get()}, [&] { return c->closed(); }));
}

TEST_F(LobbyServerTest, AnOutsideGameIsAnnouncedWithoutALogin) {
  server_.reset();
  std::vector<std::string> log;
  ServerSettings s = QuietSettings();
  // More than forty log lines are looked for below, so the burst allowed to the log is set well
  // above that; a smaller one could leave lines out and spoil the count.
  s.logLines.burst = 100;
  s.log = [&](std::string_view line) { log.emplace_back(line); };
  server_ = std::make_unique<LobbyServer>(s);
  std::string error;
  ASSERT_TRUE(server_->Start(&error)) << error;
  auto a = LoggedIn("Ace");
  auto launcher = Connect();
  launcher->Send(EncodeExternalGame(MSG_LOBBY_EXTERNAL_GAME_STARTED, 42));
  launcher->Send(EncodeEmpty(MSG_LOBBY_LOGOFF));
  ASSERT_TRUE(Pump({launcher.get()}, [&] { return launcher->closed(); }));
  EXPECT_NE(std::find(log.begin(), log.end(), "game 42 started at 127.0.0.1"), log.end());
  EXPECT_TRUE(launcher->received().empty());
  Settle(*server_, {a.get()}, now_);
  // Announcing a game does not make the launcher a user, so those in the Lobby hear nothing of it.
  EXPECT_FALSE(a->Take(MSG_LOBBY_USER_JOINED));
  EXPECT_EQ(server_->ConnectionCount(), 1u);

  // A peer that closes at once still has every message it sent handled.
  auto burst = Connect();
  Block all;  // in one send, so the server reads them at once
  for (u16 n = 1; n <= 40; ++n) {
    Block b = EncodeExternalGame(MSG_LOBBY_EXTERNAL_GAME_ENDED, n);
    all.insert(all.end(), b.begin(), b.end());
  }
  burst->Send(all);
  burst->Close();
  // The client list is empty because the sender has already closed; the server alone is run until
  // it has dropped that connection.
  ASSERT_TRUE(Pump({}, [&] { return server_->ConnectionCount() == 1; }));
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) {
                            return line.find(" ended at 127.0.0.1") != std::string::npos;
                          }),
            40);
}

TEST_F(LobbyServerTest, MalformedMessagesChangeNothing) {
  auto a = LoggedIn("Ace");
  auto b = LoggedIn("Bea");
  auto fresh = Connect();  // not logged in
  Quiet({a.get(), b.get(), fresh.get()});
  // In each block the first byte equals the block's full size, so the server can still find where
  // the next message starts. The content alone is bad, which is why the connections must survive.
  const std::vector<Block> bad = {
      {0x05, 0x00, 0xd3, 0x00, 0x41},              // chat without its end byte
      {0x07, 0x00, 0xd3, 0x00, 0x41, 0x00, 0x42},  // bytes after the end
      {0x04, 0x00, 0xd3, 0x00},                    // no text
      {0x05, 0x00, 0xde, 0x00, 0x08},              // channel id cut
      {0x05, 0x00, 0xe7, 0x00, 0x00},              // create game with payload
      {0x05, 0x00, 0x2f, 0x01, 0x01},              // score cut
      {0x04, 0x00, 0x85, 0x03},                    // a server's id
      {0x04, 0x00, 0x39, 0x30},                    // nobody's id
  };
  for (const Block& block : bad) {
    a->Send(block);
    // The same blocks go to a connection without a login, as both states have to ignore them.
    fresh->Send(block);
  }
  // Before a login only the login counts.
  fresh->Chat("x: hi");
  fresh->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  Settle(*server_, {a.get(), b.get(), fresh.get()}, now_);
  EXPECT_TRUE(a->received().empty());
  EXPECT_TRUE(b->received().empty());
  EXPECT_TRUE(fresh->received().empty());
  // Three connections but two users: bad messages cost nobody the connection, and the third client
  // has still not logged in.
  EXPECT_EQ(server_->ConnectionCount(), 3u);
  EXPECT_EQ(server_->UserCount(), 2u);

  // Both streams still work.
  a->Chat("Ace: still here");
  fresh->Login("Cid");
  ASSERT_TRUE(WaitFor({b.get()}, MSG_LOBBY_CHAT));
  ASSERT_TRUE(WaitFor({fresh.get()}, MSG_LOBBY_WELCOME));

  // A frame length that breaks the stream drops that connection only.
  const u8 broken[] = {0x02, 0x00, 0xd3, 0x00};
  b->SendBytes(broken, sizeof broken);
  ASSERT_TRUE(Pump({b.get()}, [&] { return b->closed(); }));
  ASSERT_TRUE(WaitFor({a.get()}, MSG_LOBBY_USER_LEFT));
  // Cid's login had raised the count to three; with Bea gone, Ace and Cid remain.
  EXPECT_EQ(server_->UserCount(), 2u);
}

TEST_F(LobbyServerTest, PingsEveryTwentySecondsAndDropsTheSilent) {
  auto a = LoggedIn("Ace");
  auto b = LoggedIn("Bea");
  for (int step = 1; step <= 2; ++step) {
    now_ += kPingIntervalMs;
    ASSERT_TRUE(Pump({a.get(), b.get()}, [&] { return a->pings() == step && b->pings() == step; }));
    // A ping from the client serves as its answer. With steps of 20 seconds Ace was last heard at
    // 40 and Bea at 0, so at 60 Ace has been silent for 20 seconds and Bea for 60.
    a->Send(EncodeEmpty(MSG_LOBBY_PING));  // only Ace answers
    // Lets the server take in the answer at this step's time, before the clock moves on.
    Settle(*server_, {a.get(), b.get()}, now_);
  }
  // At the third ping Bea has been silent for 60 seconds.
  now_ += kPingIntervalMs;
  ASSERT_TRUE(Pump({a.get(), b.get()}, [&] { return a->pings() == 3 && b->closed(); }));
  // Bea is dropped in place of the third ping, so her count stays at two.
  EXPECT_EQ(b->pings(), 2);
  ASSERT_TRUE(WaitFor({a.get()}, MSG_LOBBY_USER_LEFT));
  EXPECT_EQ(server_->UserCount(), 1u);
}

TEST_F(LobbyServerTest, AScoreFileThatCannotBeWrittenIsReportedAndTheTableKept) {
  server_.reset();
  std::vector<std::string> log;
  ServerSettings s = QuietSettings("missing\\lobby.lst");
  s.log = [&](std::string_view line) { log.emplace_back(line); };
  server_ = std::make_unique<LobbyServer>(s);
  std::string error;
  // A score file that cannot be found does not keep the server from starting; the trouble shows
  // when a result is to be saved.
  ASSERT_TRUE(server_->Start(&error)) << error;
  auto a = LoggedIn("Ace");
  a->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  a->Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
  a->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Ace", 10, 0, 0)));
  a->Send(EncodeEmpty(MSG_LOBBY_REQUEST_HIGH_SCORES));
  ASSERT_TRUE(WaitFor({a.get()}, MSG_LOBBY_HIGH_SCORES));
  // The reply comes from the table in memory, so the failed write must not have undone the new
  // entry.
  EXPECT_EQ(a->Take(MSG_LOBBY_HIGH_SCORES)->scores.at(0).Name(), "Ace");
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "cannot write the high-score file missing\\lobby.lst: check that its "
                      "folder exists and is writable"),
            log.end());
}

TEST_F(LobbyServerTest, AnAddressInUseIsNamed) {
  ServerSettings s = QuietSettings();
  // Takes the address the running server really listens on, port included, so that the clash is
  // certain.
  s.listen = server_->Address();
  LobbyServer second(s);
  std::string error;
  EXPECT_FALSE(second.Start(&error));
  EXPECT_NE(error.find("127.0.0.1:" + std::to_string(s.listen.port) + " is in use"),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace lobby
