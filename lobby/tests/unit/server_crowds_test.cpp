// The server against crowds of strangers, each on a /24 of its own: a busy
// channel's lines shared among its speakers, whispers bounded per reader,
// results that a squatter or a forging pair cannot take, look-alike names,
// a thousand networks filling every list, and the log's size. Connections
// without a socket (AttachUnconnected) speak from the addresses the test
// gives them.
#include <gtest/gtest.h>

#include <map>

#include "server_fixture.h"
#include "server_records.h"

namespace lobby {
namespace {

constexpr u32 kHousehold = 0x7F000001;  // 127.0.0.1, an honest household's /24

std::size_t Count(const std::vector<ServerMessage>& messages, u16 id) {
  return std::count_if(messages.begin(), messages.end(),
                       [&](const ServerMessage& m) { return m.id == id; });
}

bool Says(const std::vector<ServerMessage>& messages, std::string_view text) {
  return std::any_of(messages.begin(), messages.end(), [&](const ServerMessage& m) {
    return m.id == MSG_LOBBY_CHAT && m.text == text;
  });
}

class CrowdTest : public LobbyServerTest {
 protected:
  // The host creates a game, the squatter names it at once and joins before
  // the real joiner, and the host starts it.
  bool SquatterJoinsFirstAndTheGameStarts(Unconnected& host, Unconnected& squatter,
                                          Unconnected& joiner) {
    host.Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
    server_->Step(now_, 0);
    u16 game = kNoId;
    for (const ServerMessage& m : squatter.Take())
      if (m.id == MSG_LOBBY_GAME_ADDED) game = m.games[0].id;
    if (game == kNoId) return false;
    squatter.Send(EncodeJoinGame(game));
    server_->Step(now_, 0);
    joiner.Send(EncodeJoinGame(game));
    server_->Step(now_, 0);
    host.Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
    server_->Step(now_, 0);
    return true;
  }
  std::unique_ptr<Unconnected> LogIn(u32 address, const std::string& name) {
    auto u = std::make_unique<Unconnected>(*server_, address, now_);
    EXPECT_NE(u->handle(), 0u) << name;
    u->Send(EncodeLogin(name));
    server_->Step(now_, 0);
    return u;
  }
};

TEST_F(CrowdTest, ABusyChannelSharesItsLinesAmongItsSpeakersSoALateOneIsHeard) {
  ServerSettings s = Logged();
  s.channelChat = {20, 50};  // 20 lines a second
  Restart(s);
  auto reader = LogIn(kHousehold, "Reader");
  std::vector<std::unique_ptr<Unconnected>> crowd;
  for (u32 n = 0; n < 40; ++n) crowd.push_back(LogIn(Attacker(n), "Crowd " + std::to_string(n)));
  std::unique_ptr<Unconnected> late;
  std::map<std::string, int> heard;
  int lateSaid = 0, lateTold = 0;
  for (int second = 0; second < 30; ++second) {
    if (second == 5) late = LogIn(Attacker(99), "Late");
    for (u32 n = 0; n < crowd.size(); ++n)
      crowd[n]->Send(EncodeClientText(MSG_LOBBY_CHAT, "Crowd " + std::to_string(n) + ": hallo"));
    if (late) {
      late->Send(EncodeClientText(MSG_LOBBY_CHAT, "Late: hallo"));
      ++lateSaid;
    }
    server_->Step(now_, 0);
    for (const std::string& line : reader->Chat()) ++heard[line.substr(0, line.find(':'))];
    for (auto& c : crowd) c->Take();
    if (late) lateTold += Says(late->Take(), "This channel is busy; say it again in a moment.");
    now_ += 1000;
  }
  // The channel carries 20 of 41 lines a second, round by round: no speaker
  // has all of its lines (the first 20 of the crowd did), and the one who
  // came after the crowd (who was not heard at all) is heard like the others.
  int most = 0, least = 1 << 30, total = 0;
  for (u32 n = 0; n < crowd.size(); ++n) {
    const int got = heard["Crowd " + std::to_string(n)];
    most = std::max(most, got);
    least = std::min(least, got);
    total += got;
  }
  EXPECT_LE(most, 16) << "of 30 lines";
  EXPECT_GE(least, 8) << "of 30 lines";
  EXPECT_GE(heard["Late"] * 100, lateSaid * 25) << heard["Late"] << " of " << lateSaid;
  EXPECT_EQ(lateTold + heard["Late"], lateSaid);
  EXPECT_LE(total + heard["Late"], 30 * 20 + 20);
}

TEST_F(CrowdTest, AWhisperCrowdIsHeldToItsReadersBudgetAndItsSendersAreTold) {
  ServerSettings s = Logged();
  s.whispers = {5, 1000};
  Restart(s);
  auto target = LogIn(kHousehold, "Ziel AG");
  std::vector<std::unique_ptr<Unconnected>> crowd;
  for (u32 n = 0; n < 60; ++n) crowd.push_back(LogIn(Attacker(n), "Fluester " + std::to_string(n)));
  target->Take();
  std::size_t whispered = 0, told = 0;
  for (int second = 0; second < 10; ++second) {
    for (auto& c : crowd) c->Send(EncodeClientText(MSG_LOBBY_COMMAND, "/msg Ziel AG psst"));
    server_->Step(now_, 0);
    for (const std::string& line : target->Chat()) whispered += line.ends_with(" whispers: psst");
    for (auto& c : crowd)
      told += Says(c->Take(), "Ziel AG hears too many whispers now; try again in a moment.");
    now_ += 1000;
  }
  // Five at once, then one a second, of 600 sent; every other sender heard why.
  EXPECT_EQ(whispered, 5u + 9u);
  EXPECT_EQ(told, 600u - whispered);
  // Whispers to another reader have a budget of their own.
  auto other = LogIn(kHousehold + 1, "Anderer");
  other->Take();
  crowd[0]->Send(EncodeClientText(MSG_LOBBY_COMMAND, "/msg Anderer psst"));
  server_->Step(now_, 0);
  EXPECT_EQ(other->Chat(), (std::vector<std::string>{"Fluester 0 whispers: psst"}));
}

TEST_F(CrowdTest, ASquatterWithTheJoinersLoginNameGetsNothingOfTheJoinersResult) {
  ServerSettings s = Logged();
  s.yearMs = 0;
  Restart(s);
  auto host = LogIn(kHousehold, "Gastgeber AG");
  auto joiner = LogIn(Attacker(1) + 1, "Nordwind AG");  // an honest player elsewhere
  auto squatter = LogIn(Attacker(2), "Nordwind AG");    // becomes "Nordwind AG (2)"
  EXPECT_TRUE(
      Says(squatter->Take(), "The name Nordwind AG is taken here; you are Nordwind AG (2)."));
  ASSERT_TRUE(SquatterJoinsFirstAndTheGameStarts(*host, *squatter, *joiner));
  // The host's game names its joiner as the joiner named itself.
  host->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Nordwind AG", 442752, 1, 3)));
  host->Send(EncodeSubmitHighScore(HighScoreEntry::Make("nordwind ag", 999999, 1, 3)));
  server_->Step(now_, 0);
  EXPECT_EQ(server_->HighScores()[0].Name(), "Nordwind AG");
  EXPECT_EQ(server_->HighScores()[0].score, 442752u);
  EXPECT_EQ(server_->HighScores()[1].score, 0u);
  EXPECT_TRUE(Logs(
      "refused a high score from Gastgeber AG (127.0.0.1) for nordwind ag: that company has its "
      "result of the game already"));
}

// The squatter logged in first: the joiner is the one numbered, is told so
// before any record, and plays under the name told, so the host's game
// names its result by it.
TEST_F(CrowdTest, ASquatterThatLoggedInFirstGetsNothingOfTheNumberedJoinersResult) {
  ServerSettings s = Logged();
  s.yearMs = 0;
  Restart(s);
  auto host = LogIn(kHousehold, "Gastgeber AG");
  auto squatter = LogIn(Attacker(2), "Nordwind AG");
  auto joiner = LogIn(Attacker(3), "Nordwind AG");
  const std::vector<ServerMessage> told = joiner->Take();
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(told[0].id, MSG_LOBBY_WELCOME);
  ASSERT_EQ(told[1].id, MSG_LOBBY_USER_NAME_CHANGED);
  const std::string played = told[1].text;
  EXPECT_EQ(played, "Nordwind AG (2)");
  ASSERT_TRUE(SquatterJoinsFirstAndTheGameStarts(*host, *squatter, *joiner));
  host->Send(EncodeSubmitHighScore(HighScoreEntry::Make(played, 442752, 1, 3)));
  server_->Step(now_, 0);
  EXPECT_EQ(server_->HighScores()[0].Name(), "Nordwind AG (2)");
  EXPECT_EQ(server_->HighScores()[0].score, 442752u);
  EXPECT_EQ(server_->HighScores()[1].score, 0u);
}

TEST_F(CrowdTest, AForgedYearZeroScoreIsRefusedAndAPairOfNetworksPostsAtABoundedRate) {
  ServerSettings s = Logged();
  s.yearMs = 0;
  s.pairResults = {2, 30000};
  Restart(s);
  auto host = LogIn(Attacker(1), "Schmied AG");
  auto partner = LogIn(Attacker(2), "Helfer AG");
  auto playGame = [&](u32 score, u16 year) {
    host->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
    server_->Step(now_, 0);
    partner->Send(EncodeEmpty(MSG_LOBBY_JOIN_GAME));
    server_->Step(now_, 0);
    host->Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
    server_->Step(now_, 0);
    host->Send(EncodeSubmitHighScore(HighScoreEntry::Make("Helfer AG", score, 1, year)));
    host->Send(EncodeEmpty(MSG_LOBBY_GAME_CLOSED));
    server_->Step(now_, 0);
    host->Take();
    partner->Take();
  };
  playGame(4000000000u, 0);
  EXPECT_TRUE(
      Logs("refused a high score from Schmied AG (127.10.1.1) for Helfer AG: a score of "
           "4000000000 cannot be reached by year 0"));
  // Below what our best computer companies could reach by the year, and more
  // than any of them ever did: taken, twice.
  for (u32 score : {300000000u, 16000000u, 15000000u, 14000000u}) playGame(score, 0);
  auto entries = [&] {
    std::size_t n = 0;
    for (const HighScoreEntry& e : server_->HighScores()) n += e.score > 0;
    return n;
  };
  EXPECT_EQ(server_->HighScores()[0].score, 300000000u);
  EXPECT_EQ(entries(), 2u);
  EXPECT_TRUE(
      Logs("refused a high score from Schmied AG (127.10.1.1) for Helfer AG: its network and "
           "that company's have entered results too often"));
  // New logins of the same networks change nothing; time does.
  host = LogIn(Attacker(1) + 1, "Schmied AG");
  partner = LogIn(Attacker(2) + 1, "Helfer AG");
  playGame(13000000u, 0);
  EXPECT_EQ(entries(), 2u);
  now_ += 30000;
  playGame(12000000u, 0);
  EXPECT_EQ(entries(), 3u);
}

struct LookAlikeCase {
  std::string original;
  std::string copy;
};

TEST_F(CrowdTest, EachLookAlikeIsRefusedBesideItsOriginal) {
  // Windows-1252 bytes.
  const std::vector<LookAlikeCase> cases = {
      {"Hamburg Tee", "Harnburg Tee"},  // rn for m
      {"Weber KG", "VVeber KG"},        // VV for W
      {"Nordwind AG", "Nordvvind AG"},  // vv for w
      {"Strasse GmbH",
       "Stra\xDF"
       "e GmbH"},                       // ß for ss
      {"Otto Werke", "\xF0tto Werke"},  // ð for o
      {"Kasse AG", "Ka\xA7se AG"},      // § for s
      {"Maria AG",
       "Mari\xAA"
       "a AG"},                      // ª inserted
      {"Bosco AG", "Bosco\xBA AG"},  // º inserted
      {"Falk AG", "Falk AG."},       // a trailing dot
      {"Grau AG", "Grau AG\xB7"},    // a trailing middle dot
      {"Berg AG", "B\x80rg AG"},     // € for e
      {"A.C.M.E. Inc",
       "A\x95"
       "C\x95M\x95"
       "E\x95 Inc"},                      // • for .
      {"Marke AG", "Marke AG\x99"},       // ™ added
      {"Nord-Ost AG", "Nord\x96Ost AG"},  // en dash for -
      {"Sonne AG (2)", "Sonne AG (2)"},   // the server's own renaming
  };
  std::vector<std::unique_ptr<Unconnected>> keep;
  u32 net = 0;
  for (const LookAlikeCase& k : cases) {
    // The second login of a name is the server's renaming of it.
    if (k.original.ends_with(" (2)")) keep.push_back(LogIn(Attacker(net++), "Sonne AG"));
    keep.push_back(LogIn(Attacker(net++), k.original));
    const std::vector<ServerMessage> seen = keep.back()->Take();
    ASSERT_FALSE(
        Says(seen, "The name " + k.original + " is taken here; you are " + k.original + " (2)."))
        << k.original;
    auto copy = LogIn(Attacker(net++), k.copy);
    std::string shown;
    for (const ServerMessage& m : keep.back()->Take())
      if (m.id == MSG_LOBBY_USER_JOINED) shown = m.users[0].name;
    EXPECT_NE(shown, k.copy) << k.original;
    EXPECT_FALSE(LookAlike(shown, k.original)) << k.original << " beside " << shown;
    EXPECT_FALSE(shown.empty()) << k.copy;
    keep.push_back(std::move(copy));
  }
  // Nor is the number asked for: the server gives the next one free.
  auto stranger = LogIn(Attacker(net++), "Sonne AG (2)");
  EXPECT_TRUE(Says(stranger->Take(), "The name Sonne AG is taken here; you are Sonne AG (4)."));
}

TEST_F(CrowdTest, AThousandNetworksFillEveryListAndANewcomerAndAHouseholdsSecondStillGetIn) {
  ServerSettings s = QuietSettings();
  Restart(s);
  // 1,000 /24s on four /16s, each a user with a game and a channel.
  std::vector<std::unique_ptr<Unconnected>> crowd;
  for (u32 n = 0; n < 1000; ++n) {
    auto u = std::make_unique<Unconnected>(*server_, Attacker(n), now_);
    ASSERT_NE(u->handle(), 0u) << n;
    u->Send(EncodeLogin("Crowd " + std::to_string(n)));
    u->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
    u->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Room " + std::to_string(n)));
    crowd.push_back(std::move(u));
    server_->Step(now_, 0);
    now_ += 5;
    if (n % 50 == 49)
      for (auto& c : crowd) c->Take();
  }
  EXPECT_GE(server_->UserCount(), 300u);
  auto in = [&](Unconnected& u, const std::string& room) {
    u.Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
    u.Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, room));
    server_->Step(now_, 0);
    now_ += 5;
    const std::vector<ServerMessage> got = u.Take();
    EXPECT_EQ(Count(got, MSG_LOBBY_WELCOME), 1u) << room;
    EXPECT_EQ(Count(got, MSG_LOBBY_GAME_ADDED), 1u) << room;
    EXPECT_EQ(Count(got, MSG_LOBBY_CHANNEL_ADDED), 1u) << room;
  };
  // A newcomer, and a second player of its household's /24 (one NAT).
  auto newcomer = LogIn(kHousehold, "Erster Gast");
  in(*newcomer, "Gaeste");
  auto second = LogIn(kHousehold + 1, "Zweiter Gast");
  in(*second, "Familie");
  EXPECT_LE(server_->UserCount(), 400u);
  // The crowd coming back from its networks takes places of its own, never
  // theirs.
  std::vector<ServerMessage> heard;
  for (u32 n = 0; n < 200; ++n) {
    auto u = LogIn(Attacker(n * 5) + 1, "Crowd again " + std::to_string(n));
    u->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
    server_->Step(now_, 0);
    now_ += 5;
    crowd.push_back(std::move(u));
    newcomer->Take();
    for (ServerMessage& m : second->Take()) heard.push_back(std::move(m));
  }
  EXPECT_LE(server_->UserCount(), 400u);
  EXPECT_TRUE(newcomer->Send(EncodeEmpty(MSG_LOBBY_PING)));
  EXPECT_TRUE(second->Send(EncodeEmpty(MSG_LOBBY_PING)));
  EXPECT_FALSE(Says(heard, "Your game left the list to make room for a newcomer's."));
}

// `s` with its log bounded to 2,000 bytes a minute, no line limits before it.
ServerSettings LogOf2000BytesAMinute(ServerSettings s) {
  s.logBytes = 2000;
  s.logBytesMs = 60000;
  s.logLines = {1000, 0};
  s.logAll = {1000, 0};
  return s;
}

TEST_F(CrowdTest, TheLogsSizeIsBoundedAndOneLineSaysSo) {
  Restart(LogOf2000BytesAMinute(Logged()));
  log_.clear();
  for (u32 n = 0; n < 100; ++n) {
    auto u = LogIn(Attacker(n), "Flut " + std::to_string(n));
    u->Send(EncodeEmpty(MSG_LOBBY_LOGOFF));
    server_->Step(now_, 0);
  }
  std::size_t bytes = 0;
  for (const std::string& line : log_) bytes += line.size() + 17;
  EXPECT_LE(bytes, 2000u + 200u);
  ASSERT_FALSE(log_.empty());
  EXPECT_TRUE(log_.back().starts_with("the log has written ") &&
              log_.back().find(" s, its bound; it says no more for ") != std::string::npos)
      << log_.back();
  // The next period begins with what was left out.
  now_ += 60000;
  const std::size_t before = log_.size();
  auto late = LogIn(Attacker(200), "Spaet");
  ASSERT_GT(log_.size(), before);
  EXPECT_TRUE(log_[before].starts_with("left out ") &&
              log_[before].ends_with(" lines while the log was full"))
      << log_[before];
  EXPECT_TRUE(Logs("Spaet logged in from 127.10.200.1"));
}

// A server started when its clock is well past zero (a machine up for
// hours) counts its first period from its start, not from the clock's zero.
TEST_F(CrowdTest, TheLogsFirstPeriodBeginsWhenTheServerDoes) {
  now_ = 50000;
  Restart(LogOf2000BytesAMinute(Logged()));
  for (u32 n = 0; n < 100; ++n) LogIn(Attacker(n), "Flut " + std::to_string(n));
  ASSERT_FALSE(log_.empty());
  EXPECT_TRUE(log_.back().starts_with("the log has written ") &&
              log_.back().ends_with(" bytes in 0 s, its bound; it says no more for 60 s"))
      << log_.back();
  // Past the clock's first minute, still within the server's: silent.
  now_ += 20000;
  const std::size_t before = log_.size();
  LogIn(Attacker(200), "Spaet");
  EXPECT_EQ(log_.size(), before);
  now_ += 40000;
  LogIn(Attacker(201), "Spaeter");
  EXPECT_TRUE(Logs("Spaeter logged in from 127.10.201.1"));
}

}  // namespace
}  // namespace lobby
