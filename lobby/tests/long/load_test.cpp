// Two hundred clients chatting at once on one server, and one among them
// that never reads.
#include <gtest/gtest.h>

#include <cstdio>

#include "lobby_test_client.h"
#include "platform/path.h"
#include "scratch_dir.h"

namespace lobby {
namespace {

using testing::QuietSettings;
using testing::TestClient;

TEST(LobbyLoad, TwoHundredClientsChatWithBoundedMemoryAndANonReaderIsDropped) {
  std::filesystem::path dir = MakeScratchDir("lobby_load");
  platform::SetDataFolder(dir.string());
  std::vector<std::string> drops;
  ServerSettings settings = QuietSettings();
  settings.log = [&](std::string_view line) {
    if (line.substr(0, 8) == "dropped ") drops.emplace_back(line);
  };
  LobbyServer server(settings);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  u32 now = 1000;

  constexpr int kClients = 200;
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<TestClient>(server.Address()));
    ASSERT_TRUE(clients.back()->connected()) << i;
    char name[8];
    std::snprintf(name, sizeof name, "C%03d", i);
    clients.back()->Login(name);
    server.Step(now, 0);
  }
  // Its receive buffer is small, so its share of the chat piles up at the
  // server soon.
  TestClient mute(server.Address(), 4096);
  ASSERT_TRUE(mute.connected());
  mute.Login("Mute");

  std::vector<std::size_t> heard(kClients, 0);
  auto pump = [&](int rounds) {
    for (int r = 0; r < rounds; ++r) {
      server.Step(now, 1);
      for (int i = 0; i < kClients; ++i) {
        clients[i]->Poll();
        for (const ServerMessage& m : clients[i]->received()) {
          if (m.id == MSG_LOBBY_CHAT && m.text.size() > 4 && m.text[0] == 'C') ++heard[i];
        }
        clients[i]->Clear();
      }
    }
  };
  pump(50);
  ASSERT_EQ(server.UserCount(), static_cast<std::size_t>(kClients + 1));

  // Each second every client says a line, ten of them a long one, and the
  // mute client only pings.
  std::size_t said = 0;
  int round = 0;
  for (; round < 100 && server.UserCount() > static_cast<std::size_t>(kClients); ++round) {
    now += 1000;
    for (int i = 0; i < kClients; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "C%03d", i);
      std::string line = i < 10 ? std::string(190, 'a' + i % 26) : "round " + std::to_string(round);
      clients[i]->Chat(std::string(name) + ": " + line);
      ++said;
    }
    mute.Send(EncodeEmpty(MSG_LOBBY_PING));
    pump(20);
  }
  EXPECT_LT(round, 100) << "the client that never reads was not dropped";
  pump(200);

  EXPECT_EQ(server.UserCount(), static_cast<std::size_t>(kClients));
  EXPECT_EQ(drops, (std::vector<std::string>{
                       "dropped Mute (127.0.0.1): it does not read what the lobby sends"}));
  for (int i = 0; i < kClients; ++i) {
    EXPECT_FALSE(clients[i]->closed()) << i;
    EXPECT_EQ(heard[i], said) << i;
  }
  // Memory: every connection within its queue and reassembly bounds at any
  // step, and little held once all is read.
  EXPECT_LE(server.PeakBufferedBytes(), (kClients + 1) * (kOutputLimit + 2 * kMaxBlock));
  EXPECT_LE(server.BufferedBytes(), kClients * 16 * 1024u);

  RemoveScratchDir(dir);
}

}  // namespace
}  // namespace lobby
