// Two hundred players chatting on one server while it is attacked: one user
// floods game and channel requests (and logs in again each time it is
// dropped), one address opens a thousand connections that never log in, and
// one client never reads. Each player speaks from its own loopback address,
// as players do from their own machines. Prints the latencies, the server's
// time and memory; asserts nothing on time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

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

TEST(LobbyLoad, TwoHundredPlayersChatThroughFloodsIdleConnectionsAndANonReader) {
  std::filesystem::path dir = MakeScratchDir("lobby_load");
  platform::SetDataFolder(dir.string());
  std::vector<std::string> drops;
  std::size_t logBytes = 0;
  ServerSettings settings = QuietSettings();
  settings.log = [&](std::string_view line) {
    logBytes += line.size() + 16;  // and the program's prefix and newline
    if (line.substr(0, 13) == "dropped Mute ") drops.emplace_back(line);
  };
  LobbyServer server(settings);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  u32 now = 1000;
  double serverSeconds = 0;
  std::size_t mostConnections = 0;
  auto step = [&] {
    Clock::time_point t = Clock::now();
    server.Step(now, 0);
    serverSeconds += std::chrono::duration<double>(Clock::now() - t).count();
    mostConnections = std::max(mostConnections, server.ConnectionCount());
  };

  constexpr int kPlayers = 200;
  std::vector<std::unique_ptr<TestClient>> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(std::make_unique<TestClient>(server.Address(), 0, Loopback(1, i, 1)));
    ASSERT_TRUE(players.back()->connected()) << i;
    char name[8];
    std::snprintf(name, sizeof name, "C%03d", i);
    players.back()->Login(name);
    step();
  }
  // Its receive buffer is small, so its share of the chat piles up at the
  // server soon.
  TestClient mute(server.Address(), 4096, Loopback(0, 0, 4));
  ASSERT_TRUE(mute.connected());
  mute.Login("Mute");

  constexpr int kRounds = 30;
  std::vector<std::array<Clock::time_point, kPlayers>> sentAt(kRounds);
  std::vector<double> latencyMs;
  std::vector<std::size_t> heard(kPlayers, 0);
  auto pump = [&](int rounds) {
    for (int r = 0; r < rounds; ++r) {
      step();
      for (int i = 0; i < kPlayers; ++i) {
        players[i]->Poll();
        Clock::time_point at = Clock::now();
        for (const ServerMessage& m : players[i]->received()) {
          int from = 0, round = 0;
          if (m.id != MSG_LOBBY_CHAT ||
              std::sscanf(m.text.c_str(), "C%d: round %d", &from, &round) != 2)
            continue;
          ++heard[i];
          if (from >= 0 && from < kPlayers && round >= 0 && round < kRounds)
            latencyMs.push_back(
                std::chrono::duration<double, std::milli>(at - sentAt[round][from]).count());
        }
        players[i]->Clear();
      }
    }
  };
  pump(50);
  ASSERT_EQ(server.UserCount(), static_cast<std::size_t>(kPlayers + 1));

  std::unique_ptr<TestClient> flooder;
  int floodLogins = 0;
  std::vector<std::unique_ptr<TestClient>> idle;
  int idleOpened = 0, idleRefused = 0, newcomers = 0;
  std::size_t said = 0;
  for (int round = 0; round < kRounds; ++round) {
    now += 1000;
    // The flooder: when dropped it comes back as soon as it may.
    if (flooder) {
      flooder->Poll();
      flooder->Clear();
    }
    if (!flooder || flooder->closed() || !flooder->connected()) {
      flooder = std::make_unique<TestClient>(server.Address(), 0, Loopback(0, 0, 3));
      flooder->Login("Flood");
      ++floodLogins;
      step();
    }
    for (int k = 0; k < 200 && !flooder->closed(); ++k) {
      if (!flooder->Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME)) ||
          !flooder->Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, std::to_string(k) + "F")))
        break;
    }
    // A hundred more idle connections a round from one address, pinging.
    std::erase_if(idle, [](const auto& c) { return !c->Poll(); });
    for (int k = 0; k < 100 && idleOpened < 1000; ++k, ++idleOpened) {
      idle.push_back(std::make_unique<TestClient>(server.Address(), 0, Loopback(0, 0, 2)));
      if (!idle.back()->connected()) ++idleRefused;
      if (k % 20 == 19) step();
    }
    for (auto& c : idle) c->Send(EncodeEmpty(MSG_LOBBY_PING));

    for (int i = 0; i < kPlayers; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, "C%03d: round %d ", i, round);
      // A fifth of them say long lines, so the non-reader fills its queue soon.
      sentAt[round][i] = Clock::now();
      players[i]->Chat(line + std::string(i % 5 ? 0 : 160, 'a' + i % 26));
      ++said;
    }
    mute.Send(EncodeEmpty(MSG_LOBBY_PING));

    // A new player gets in at any moment.
    TestClient newcomer(server.Address(), 0, Loopback(2, round / 200, round % 200 + 1));
    ASSERT_TRUE(newcomer.connected()) << "round " << round;
    newcomer.Login(std::to_string(round) + " New");
    bool welcomed = false;
    for (int r = 0; r < 200 && !welcomed; ++r) {
      pump(1);
      newcomer.Poll();
      welcomed = newcomer.Take(MSG_LOBBY_WELCOME) != nullptr;
    }
    EXPECT_TRUE(welcomed) << "round " << round;
    newcomers += welcomed ? 1 : 0;
    newcomer.Send(EncodeEmpty(MSG_LOBBY_LOGOFF));
    pump(20);
  }
  pump(200);

  // The whole log's share may leave its line out; the stream tells.
  for (int i = 0; i < 2000 && mute.Poll(); ++i) step();
  EXPECT_TRUE(mute.closed()) << "the non-reader was never dropped";
  for (const std::string& line : drops)
    EXPECT_EQ(line, "dropped Mute (127.0.0.4): it does not read what the lobby sends");
  for (int i = 0; i < kPlayers; ++i) {
    EXPECT_FALSE(players[i]->closed()) << i;
    EXPECT_EQ(heard[i], said) << i;
  }
  EXPECT_EQ(newcomers, kRounds);
  EXPECT_GT(floodLogins, 1) << "the flooder was never dropped";
  // Memory: the connections stay few and each within its queue and
  // reassembly bounds at any step; little is held once all is read.
  EXPECT_LE(mostConnections, static_cast<std::size_t>(kPlayers + 1 + 8 + 2 + 1));
  EXPECT_LE(server.PeakBufferedBytes(), mostConnections * (kOutputLimit + 2 * kMaxBlock));
  EXPECT_LE(server.BufferedBytes(), server.ConnectionCount() * 16 * 1024u);
  EXPECT_LT(logBytes, 1u << 20);

  std::sort(latencyMs.begin(), latencyMs.end());
  auto pct = [&](double p) {
    return latencyMs.empty() ? 0.0
                             : latencyMs[static_cast<std::size_t>(p * (latencyMs.size() - 1))];
  };
  std::printf(
      "lobby load: %d players x %d rounds, %zu lines heard; latency ms p50 %.2f p90 %.2f p99 "
      "%.2f max %.2f\n",
      kPlayers, kRounds, latencyMs.size(), pct(0.5), pct(0.9), pct(0.99), pct(1.0));
  std::printf(
      "lobby load: server time in its steps %.2f s; most connections %zu; buffered now %zu "
      "bytes, peak %zu bytes; process resident %ld kB; log %zu bytes\n",
      serverSeconds, mostConnections, server.BufferedBytes(), server.PeakBufferedBytes(),
      ResidentKb(), logBytes);
  std::printf(
      "lobby load: flooder logged in %d times; %d idle connections opened, %d of them not "
      "accepted by the system\n",
      floodLogins, idleOpened, idleRefused);

  RemoveScratchDir(dir);
}

}  // namespace
}  // namespace lobby
