// Honest players chatting while strangers attack from many addresses, each
// attacker on loopback addresses of its own networks: slow frames, holders
// of the waiting places, a channel's crowd at its chat limits, and fresh
// addresses by the ten thousand. The server's clock is the real one. Each
// prints one row: the latency of honest chat, the server's processor time,
// the process's memory and the log's size; nothing asserts on a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "load_support.h"
#include "lobby_test_client.h"
#include "platform/path.h"
#include "scratch_dir.h"

namespace lobby {
namespace {

using testing::QuietSettings;
using testing::TestClient;
using Clock = std::chrono::steady_clock;
using load::Loopback;
using load::ResidentKb;

// A server on the real clock, honest players each on a network of its own,
// and the measures of one attack.
class AttackRig {
 public:
  static constexpr int kHonest = 40;

  explicit AttackRig(const char* attack) : attack_(attack) {
    dir_ = MakeScratchDir("lobby_attack");
    platform::SetDataFolder(dir_.string());
    ServerSettings s = QuietSettings();
    s.log = [this](std::string_view line) {
      logBytes_ += line.size() + 16;  // and the program's prefix and newline
      ++logLines_;
    };
    server_ = std::make_unique<LobbyServer>(s);
    std::string error;
    EXPECT_TRUE(server_->Start(&error)) << error;
    start_ = Clock::now();
    for (int i = 0; i < kHonest; ++i) {
      honest_.push_back(std::make_unique<TestClient>(server_->Address(), 0, Loopback(1, i, 1)));
      char name[8];
      std::snprintf(name, sizeof name, "H%02d", i);
      honest_.back()->Login(name);
      Step();
    }
    for (int i = 0; i < 100; ++i) Pump();
  }
  ~AttackRig() {
    server_.reset();
    RemoveScratchDir(dir_);
  }

  LobbyServer& server() { return *server_; }
  platform::SocketAddress address() const { return server_->Address(); }
  u32 Now() const {
    return 1000 + static_cast<u32>(
                      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_)
                          .count());
  }
  // One step of the server, its processor time counted.
  void Step(u32 waitMs = 0) {
    std::clock_t cpu = std::clock();
    Clock::time_point wall = Clock::now();
    server_->Step(Now(), waitMs);
    serverCpu_ += static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    serverWall_ += std::chrono::duration<double>(Clock::now() - wall).count();
  }
  // A step, and what the honest players heard.
  void Pump(u32 waitMs = 0) {
    Step(waitMs);
    for (int i = 0; i < kHonest; ++i) {
      honest_[i]->Poll();
      Clock::time_point at = Clock::now();
      for (const ServerMessage& m : honest_[i]->received()) {
        int from = 0, round = 0;
        if (m.id != MSG_LOBBY_CHAT || std::sscanf(m.text.c_str(), "H%d: r%d", &from, &round) != 2)
          continue;
        auto sent = sentAt_.find(round * 100 + from);
        if (sent == sentAt_.end()) continue;
        ++heard_;
        latencyMs_.push_back(std::chrono::duration<double, std::milli>(at - sent->second).count());
      }
      honest_[i]->Clear();
    }
  }
  // Every honest player says one line, once a second at most (their limit).
  void HonestRound() {
    if (round_ > 0 && Now() - lastRoundMs_ < 1000) return;
    lastRoundMs_ = Now();
    for (int i = 0; i < kHonest; ++i) {
      char line[40];
      std::snprintf(line, sizeof line, "H%02d: r%d hallo", i, round_);
      sentAt_[round_ * 100 + i] = Clock::now();
      honest_[i]->Chat(line);
      ++said_;
    }
    ++round_;
  }
  // No honest player was dropped.
  void ExpectHonestStayed() {
    for (int i = 0; i < kHonest; ++i) EXPECT_FALSE(honest_[i]->closed()) << "H" << i;
  }

  void Report(const std::string& extra) {
    std::sort(latencyMs_.begin(), latencyMs_.end());
    auto pct = [&](double p) {
      return latencyMs_.empty() ? 0.0
                                : latencyMs_[static_cast<std::size_t>(p * (latencyMs_.size() - 1))];
    };
    const double wall = std::chrono::duration<double>(Clock::now() - start_).count();
    std::printf(
        "lobby attack | %-22s | honest lines heard %zu of %zu | latency ms p50 %.2f p90 %.2f p99 "
        "%.2f | server cpu %.2f s in %.1f s (%.0f%%) | resident %ld kB | log %zu lines, %zu "
        "bytes | %s\n",
        attack_, heard_, said_ * kHonest, pct(0.5), pct(0.9), pct(0.99), serverCpu_, wall,
        100.0 * serverCpu_ / wall, ResidentKb(), logLines_, logBytes_, extra.c_str());
  }
  std::size_t logBytes() const { return logBytes_; }

 private:
  const char* attack_;
  std::filesystem::path dir_;
  std::unique_ptr<LobbyServer> server_;
  Clock::time_point start_;
  std::vector<std::unique_ptr<TestClient>> honest_;
  std::unordered_map<int, Clock::time_point> sentAt_;
  std::vector<double> latencyMs_;
  std::size_t heard_ = 0, said_ = 0, logBytes_ = 0, logLines_ = 0;
  int round_ = 0;
  u32 lastRoundMs_ = 0;
  double serverCpu_ = 0, serverWall_ = 0;
};

TEST(LobbyAttack, NoAttack) {
  AttackRig rig("none");
  const u32 began = rig.Now();
  while (rig.Now() - began < 5500) {
    rig.HonestRound();
    rig.Pump(1);
  }
  rig.ExpectHonestStayed();
  rig.Report("-");
}

// Two hundred connections from their own networks, half of them logged in,
// each with the start of a 16,384-byte frame and a byte more now and then.
TEST(LobbyAttack, SlowFramesLeaveTheServerIdleAndGoAtTheirDeadline) {
  AttackRig rig("slow frames");
  std::vector<std::unique_ptr<TestClient>> slow;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<TestClient>(rig.address(), 0, Loopback(3, i, 1)));
    if (i % 2) slow.back()->Login("Slow " + std::to_string(i));
    if (i % 20 == 19) rig.Pump();
  }
  for (int i = 0; i < 50; ++i) rig.Pump();
  const u8 start[] = {0x00, 0x40, 0xD3};
  for (auto& c : slow) c->SendBytes(start, sizeof start);
  // The server waits for traffic, not spins: its processor time over this
  // phase is what the honest chat costs.
  std::clock_t cpu = std::clock();
  Clock::time_point wall = Clock::now();
  const u32 began = rig.Now();
  while (rig.Now() - began < 6500) {
    rig.HonestRound();
    for (int i = 0; i < 25; ++i) rig.Pump(20);
    for (auto& c : slow) {
      c->Poll();
      c->Clear();
      if (!c->closed()) c->SendBytes(start + 2, 1);
    }
  }
  const double idleShare = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC /
                           std::chrono::duration<double>(Clock::now() - wall).count();
  for (int i = 0; i < 50; ++i) rig.Pump(1);
  std::size_t dropped = 0;
  for (auto& c : slow) {
    c->Poll();
    dropped += c->closed() ? 1 : 0;
  }
  EXPECT_EQ(dropped, slow.size()) << "a slow frame outlived its deadline";
  rig.ExpectHonestStayed();
  char extra[96];
  std::snprintf(extra, sizeof extra,
                "%zu of %zu slow senders dropped; process cpu %.0f%% meanwhile", dropped,
                slow.size(), 100.0 * idleShare);
  rig.Report(extra);
}

// Sixty-four networks keep as many connections waiting as they may and come
// back the moment one is dropped; newcomers log in one after another.
TEST(LobbyAttack, HoldersOfTheWaitingPlacesLetNewcomersIn) {
  AttackRig rig("waiting-place holders");
  constexpr int kNets = 64, kEach = 8, kNewcomers = 40;
  std::vector<std::unique_ptr<TestClient>> holders(kNets * kEach);
  std::size_t reconnects = 0;
  auto refill = [&] {
    for (std::size_t i = 0; i < holders.size(); ++i) {
      auto& h = holders[i];
      if (h) {
        h->Poll();
        h->Clear();
        if (!h->closed()) continue;
      }
      h = std::make_unique<TestClient>(rig.address(), 0,
                                       Loopback(4, static_cast<u32>(i / kEach), 1 + i % kEach));
      ++reconnects;
      if (reconnects % 32 == 0) rig.Step();
    }
  };
  refill();
  for (int i = 0; i < 20; ++i) {
    rig.Pump();
    refill();
  }
  int welcomed = 0;
  for (int n = 0; n < kNewcomers; ++n) {
    rig.HonestRound();
    TestClient newcomer(rig.address(), 0, Loopback(5, n, 1));
    newcomer.Login("New " + std::to_string(n));
    Clock::time_point began = Clock::now();
    bool in = false;
    while (!in && Clock::now() - began < std::chrono::seconds(2)) {
      rig.Pump(1);
      refill();
      newcomer.Poll();
      in = newcomer.Take(MSG_LOBBY_WELCOME) != nullptr;
    }
    welcomed += in ? 1 : 0;
    newcomer.Send(EncodeEmpty(MSG_LOBBY_LOGOFF));
  }
  for (int i = 0; i < 30; ++i) rig.Pump(1);
  EXPECT_GE(welcomed * 100, kNewcomers * 95) << welcomed << " of " << kNewcomers << " got in";
  rig.ExpectHonestStayed();
  char extra[96];
  std::snprintf(extra, sizeof extra, "%d of %d newcomers in within 2 s; %zu holder connects",
                welcomed, kNewcomers, reconnects);
  rig.Report(extra);
}

// Eighty logins on ten networks, each saying its burst of five 200-character
// lines at one moment, then a line a second: every reader reads, so no
// reader may be dropped.
TEST(LobbyAttack, AChannelAtItsChatLimitsDropsNoReader) {
  AttackRig rig("80 chatters, 10 networks");
  std::vector<std::unique_ptr<TestClient>> crowd;
  for (int i = 0; i < 80; ++i) {
    crowd.push_back(std::make_unique<TestClient>(rig.address(), 0, Loopback(6, i / 8, 1 + i % 8)));
    crowd.back()->Login("Crowd " + std::to_string(i));
    if (i % 16 == 15) rig.Pump();
  }
  for (int i = 0; i < 50; ++i) rig.Pump();
  auto readAll = [&] {
    for (auto& c : crowd) {
      c->Poll();
      c->Clear();
    }
  };
  readAll();
  ASSERT_EQ(rig.server().UserCount(), 120u);
  for (int second = 0; second < 6; ++second) {
    const int lines = second == 0 ? 5 : 1;
    for (auto& c : crowd) {
      for (int k = 0; k < lines; ++k) c->Chat("Crowd: " + std::string(200, 'a' + k));
    }
    rig.HonestRound();
    Clock::time_point began = Clock::now();
    while (Clock::now() - began < std::chrono::milliseconds(1000)) {
      rig.Pump(1);
      readAll();
    }
  }
  std::size_t dropped = 0;
  for (auto& c : crowd) dropped += c->closed() ? 1 : 0;
  EXPECT_EQ(dropped, 0u);
  rig.ExpectHonestStayed();
  char extra[64];
  std::snprintf(extra, sizeof extra, "%zu of %zu crowd readers dropped", dropped, crowd.size());
  rig.Report(extra);
}

// Connects from fresh addresses as fast as one thread can make them (up to
// 100,000 or 30 s), each closed at once; first-time newcomers from networks
// of their own log in meanwhile, and the log grows by a bounded amount.
TEST(LobbyAttack, FreshAddressesByTheTenThousandLeaveNewcomersIn) {
  AttackRig rig("fresh-address flood");
  const std::size_t logBefore = rig.logBytes();
  int made = 0, welcomed = 0, newcomers = 0;
  Clock::time_point began = Clock::now();
  for (; made < 100000 && Clock::now() - began < std::chrono::seconds(30); ++made) {
    const u32 n = static_cast<u32>(made);
    { TestClient c(rig.address(), 0, Loopback(8 + n / 65536, (n / 256) % 256, 1 + n % 250)); }
    if (made % 32 == 31) rig.Step();
    if (made % 2500 == 2499) {
      rig.HonestRound();
      TestClient newcomer(rig.address(), 0, Loopback(7, static_cast<u32>(newcomers), 1));
      ++newcomers;
      newcomer.Login("First " + std::to_string(newcomers));
      bool in = false;
      for (int i = 0; i < 400 && !in; ++i) {
        rig.Pump(1);
        newcomer.Poll();
        in = newcomer.Take(MSG_LOBBY_WELCOME) != nullptr;
      }
      welcomed += in ? 1 : 0;
      newcomer.Send(EncodeEmpty(MSG_LOBBY_LOGOFF));
    }
  }
  for (int i = 0; i < 50; ++i) rig.Pump(1);
  EXPECT_EQ(welcomed, newcomers);
  rig.ExpectHonestStayed();
  // The whole log's share: 200 lines, then ten a second, and a line a second.
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  EXPECT_LT(rig.logBytes() - logBefore, static_cast<std::size_t>((200 + 11 * (seconds + 2)) * 140));
  char extra[96];
  std::snprintf(extra, sizeof extra, "%d connects in %.1f s; %d of %d first-time newcomers in",
                made, seconds, welcomed, newcomers);
  rig.Report(extra);
}

// A crowd of test clients, each logged in from the address given, read all
// the time so that none is dropped for what it does not read.
class Crowd {
 public:
  explicit Crowd(AttackRig& rig) : rig_(rig) {}
  TestClient& Add(u32 address, const std::string& name) {
    clients_.push_back(std::make_unique<TestClient>(rig_.address(), 0, address));
    clients_.back()->Login(name);
    return *clients_.back();
  }
  void ReadAll() {
    for (auto& c : clients_) {
      c->Poll();
      c->Clear();
    }
  }
  // Steps the server, reading everyone after each step.
  void Settle(int steps) {
    for (int i = 0; i < steps; ++i) {
      rig_.Pump(1);
      ReadAll();
    }
  }
  // After every 25th login of a loop, ten steps for the server to take
  // them in before more come.
  void PaceLogins(u32 n) {
    if (n % 25 != 24) return;
    for (int i = 0; i < 10; ++i) rig_.Pump(1);
    ReadAll();
  }
  std::size_t Open() const {
    std::size_t n = 0;
    for (const auto& c : clients_) n += c->closed() ? 0 : 1;
    return n;
  }
  std::vector<std::unique_ptr<TestClient>>& clients() { return clients_; }

 private:
  AttackRig& rig_;
  std::vector<std::unique_ptr<TestClient>> clients_;
};

// Attacker n on a /24 of its own: 127.10.0.x and up, 256 to a /16.
constexpr u32 AttackerAt(u32 n, u32 host = 1) {
  return Loopback(10 + n / 256, n % 256, host);
}

bool Welcomed(AttackRig& rig, TestClient& c) {
  for (int i = 0; i < 1000; ++i) {
    rig.Pump(1);
    c.Poll();
    if (c.Take(MSG_LOBBY_WELCOME)) return true;
    if (c.closed()) return false;
  }
  return false;
}

// A thousand /24s on four /16s, each a user that hosts a game and opens a
// channel; then newcomers, each from a network of its own, and the second
// player of a household (one address, one NAT) log in and create both.
TEST(LobbyAttack, AThousandNetworksFillTheListsAndNewcomersAndAHouseholdStillGetIn) {
  AttackRig rig("1000 /24s fill the lists");
  Crowd crowd(rig);
  for (u32 n = 0; n < 1000; ++n) {
    TestClient& c = crowd.Add(AttackerAt(n), "Crowd " + std::to_string(n));
    c.Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
    c.Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Room " + std::to_string(n)));
    crowd.PaceLogins(n);
  }
  crowd.Settle(50);
  const std::size_t usersFull = rig.server().UserCount();
  const long residentFull = ResidentKb();
  auto createBoth = [&](TestClient& c, const std::string& room) {
    c.Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
    c.Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, room));
    bool game = false, channel = false;
    for (int i = 0; i < 400 && !(game && channel); ++i) {
      rig.Pump(1);
      c.Poll();
      game = game || c.Take(MSG_LOBBY_GAME_ADDED) != nullptr;
      channel = channel || c.Take(MSG_LOBBY_CHANNEL_ADDED) != nullptr;
      crowd.ReadAll();
    }
    return game && channel;
  };
  int welcomed = 0, created = 0;
  constexpr int kNewcomers = 10;
  std::vector<std::unique_ptr<TestClient>> newcomers;
  for (int n = 0; n < kNewcomers; ++n) {
    newcomers.push_back(std::make_unique<TestClient>(rig.address(), 0, Loopback(20 + n, 0, 1)));
    newcomers.back()->Login("Newcomer " + std::to_string(n));
    if (Welcomed(rig, *newcomers.back())) ++welcomed;
    if (createBoth(*newcomers.back(), "New " + std::to_string(n))) ++created;
  }
  TestClient first(rig.address(), 0, Loopback(0, 0, 1));
  first.Login("Haushalt Eins");
  const bool firstIn = Welcomed(rig, first);
  TestClient second(rig.address(), 0, Loopback(0, 0, 1));
  second.Login("Haushalt Zwei");
  const bool secondIn = Welcomed(rig, second) && createBoth(second, "Familie");
  crowd.Settle(50);
  EXPECT_EQ(welcomed, kNewcomers);
  EXPECT_EQ(created, kNewcomers);
  EXPECT_TRUE(firstIn);
  EXPECT_TRUE(secondIn);
  rig.ExpectHonestStayed();
  char extra[200];
  std::snprintf(extra, sizeof extra,
                "%zu users at the full lists (resident %ld kB); %d of %d newcomers in, %d with a "
                "game and a channel; household's second %s",
                usersFull, residentFull, welcomed, kNewcomers, created,
                secondIn ? "in" : "refused");
  rig.Report(extra);
}

// 250 users on 250 /24s say a line a second each in "Lobby", beside the
// honest players (300 lines a second where 200 are carried); one who logs
// in after them says a line a second too.
TEST(LobbyAttack, ABusyChannelHearsASpeakerWhoCameAfterItsCrowd) {
  AttackRig rig("250 speakers + late one");
  Crowd crowd(rig);
  constexpr u32 kSpeakers = 250;
  for (u32 n = 0; n < kSpeakers; ++n) {
    crowd.Add(AttackerAt(n), "Talk " + std::to_string(n));
    crowd.PaceLogins(n);
  }
  crowd.Settle(50);
  TestClient late(rig.address(), 0, Loopback(2, 0, 1));
  late.Login("Late Speaker");
  EXPECT_TRUE(Welcomed(rig, late));
  TestClient listener(rig.address(), 0, Loopback(2, 1, 1));
  listener.Login("Listener");
  EXPECT_TRUE(Welcomed(rig, listener));
  std::size_t lateSaid = 0, lateHeard = 0, crowdSaid = 0, crowdHeard = 0;
  const u32 began = rig.Now();
  u32 lastSecond = 0;
  while (rig.Now() - began < 20000) {
    const u32 second = (rig.Now() - began) / 1000 + 1;
    if (second != lastSecond) {
      lastSecond = second;
      for (u32 n = 0; n < kSpeakers; ++n)
        crowd.clients()[n]->Chat("Talk " + std::to_string(n) + ": line " + std::to_string(second));
      crowdSaid += crowd.Open();
      late.Chat("Late Speaker: line " + std::to_string(second));
      ++lateSaid;
      rig.HonestRound();
    }
    rig.Pump(1);
    crowd.ReadAll();
    late.Poll();
    late.Clear();
    listener.Poll();
    for (const std::string& line : listener.ChatLines()) {
      if (line.starts_with("Late Speaker: line ")) ++lateHeard;
      if (line.starts_with("Talk ")) ++crowdHeard;
    }
    listener.Clear();
  }
  for (int i = 0; i < 50; ++i) rig.Pump(1);
  EXPECT_GE(lateHeard * 100, lateSaid * 25) << lateHeard << " of " << lateSaid;
  rig.ExpectHonestStayed();
  char extra[160];
  std::snprintf(extra, sizeof extra,
                "late speaker heard %zu of %zu lines; the crowd %zu of %zu; %zu of %u speakers "
                "still in",
                lateHeard, lateSaid, crowdHeard, crowdSaid, crowd.Open(), kSpeakers);
  rig.Report(extra);
}

// 300 users on 50 /24s whisper to one honest player once a second each.
TEST(LobbyAttack, AWhisperCrowdIsHeldToItsReadersBudget) {
  AttackRig rig("300 whisperers, 50 /24s");
  Crowd crowd(rig);
  TestClient target(rig.address(), 0, Loopback(2, 0, 1));
  target.Login("Ziel AG");
  EXPECT_TRUE(Welcomed(rig, target));
  for (u32 n = 0; n < 300; ++n) {
    crowd.Add(AttackerAt(n / 6, 1 + n % 6), "Psst " + std::to_string(n));
    crowd.PaceLogins(n);
  }
  crowd.Settle(50);
  target.Poll();
  target.Clear();
  std::size_t whispers = 0, bytes = 0;
  const u32 began = rig.Now();
  u32 lastSecond = 0;
  while (rig.Now() - began < 10000) {
    const u32 second = (rig.Now() - began) / 1000 + 1;
    if (second != lastSecond) {
      lastSecond = second;
      for (auto& c : crowd.clients()) c->Command("/msg Ziel AG psst " + std::to_string(second));
      rig.HonestRound();
    }
    rig.Pump(1);
    crowd.ReadAll();
    target.Poll();
    for (const std::string& line : target.ChatLines()) {
      if (line.find(" whispers: ") == std::string::npos) continue;
      ++whispers;
      bytes += line.size() + 5;
    }
    target.Clear();
  }
  const double seconds = (rig.Now() - began) / 1000.0;
  for (int i = 0; i < 50; ++i) rig.Pump(1);
  EXPECT_LE(whispers, static_cast<std::size_t>(20 + 2 * seconds));
  rig.ExpectHonestStayed();
  char extra[128];
  std::snprintf(extra, sizeof extra, "%.1f whispers a second (%.0f bytes/s) reach the one player",
                whispers / seconds, bytes / seconds);
  rig.Report(extra);
}

// Two colluding logins on two /24s: one hosts, the other joins, the game
// starts, the host posts both companies at 4,000,000,000 in year 0 and at a
// score just below what year 0 allows, and closes; a game each 3 s (the
// pace their request limits keep up) for 15 s.
TEST(LobbyAttack, ForgedScoresOfOnePairReachTheTableAtABoundedRate) {
  AttackRig rig("forged scores, 2 /24s");
  TestClient host(rig.address(), 0, AttackerAt(0));
  host.Login("Schmied AG");
  TestClient partner(rig.address(), 0, AttackerAt(1));
  partner.Login("Helfer AG");
  EXPECT_TRUE(Welcomed(rig, host));
  EXPECT_TRUE(Welcomed(rig, partner));
  auto settle = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      rig.Pump(1);
      host.Poll();
      host.Clear();
      partner.Poll();
      partner.Clear();
    }
  };
  int games = 0;
  const u32 began = rig.Now();
  while (rig.Now() - began < 15000) {
    Clock::time_point gameBegan = Clock::now();
    host.Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
    settle(3);
    partner.Send(EncodeEmpty(MSG_LOBBY_JOIN_GAME));
    settle(3);
    host.Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
    settle(3);
    for (u32 score : {4000000000u, 300000000u}) {
      host.Send(EncodeSubmitHighScore(HighScoreEntry::Make("Helfer AG", score, 4, 0)));
      host.Send(EncodeSubmitHighScore(HighScoreEntry::Make("Schmied AG", score, 4, 0)));
    }
    host.Send(EncodeEmpty(MSG_LOBBY_GAME_CLOSED));
    settle(3);
    ++games;
    while (Clock::now() - gameBegan < std::chrono::milliseconds(3000)) settle(1);
  }
  const double seconds = (rig.Now() - began) / 1000.0;
  std::size_t entries = 0, forged = 0;
  for (const HighScoreEntry& e : rig.server().HighScores()) {
    entries += e.score > 0;
    forged += e.score == 4000000000u;
  }
  EXPECT_EQ(forged, 0u);
  EXPECT_LE(entries, 8u);
  EXPECT_FALSE(host.closed());
  rig.ExpectHonestStayed();
  char extra[128];
  std::snprintf(extra, sizeof extra,
                "%d games in %.1f s: %zu entries (%zu at 4,000,000,000, year 0) in the table",
                games, seconds, entries, forged);
  rig.Report(extra);
}

}  // namespace
}  // namespace lobby
