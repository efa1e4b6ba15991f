// The server end to end on loopback: a fixture with scripted clients and a
// clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "lobby_test_client.h"
#include "platform/path.h"
#include "scratch_dir.h"

namespace lobby {

using testing::PumpUntil;
using testing::QuietSettings;
using testing::Settle;
using testing::TestClient;

class LobbyServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDir("lobby");
    platform::SetDataFolder(dir_.string());
    Restart(QuietSettings());
  }
  // A new server with these settings; its log lines go to log_.
  void Restart(ServerSettings s) {
    server_.reset();
    if (!s.log) s.log = [this](std::string_view line) { log_.emplace_back(line); };
    server_ = std::make_unique<LobbyServer>(std::move(s));
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
  }
  // The settings of the fixture's server, logging into log_.
  ServerSettings Logged() {
    ServerSettings s = QuietSettings();
    s.log = [this](std::string_view line) { log_.emplace_back(line); };
    return s;
  }
  bool Logs(std::string_view line) const {
    return std::find(log_.begin(), log_.end(), line) != log_.end();
  }
  void TearDown() override {
    server_.reset();
    RemoveScratchDir(dir_);
  }

  std::unique_ptr<TestClient> Connect() {
    auto c = std::make_unique<TestClient>(server_->Address());
    EXPECT_TRUE(c->connected());
    return c;
  }
  // Logs in and waits for the last list of the login.
  std::unique_ptr<TestClient> LoggedIn(const std::string& name) {
    auto c = Connect();
    c->Login(name);
    TestClient* raw = c.get();
    EXPECT_TRUE(Pump({raw}, [&] {
      return std::any_of(raw->received().begin(), raw->received().end(),
                         [](const ServerMessage& m) { return m.id == MSG_LOBBY_GAME_LIST; });
    }));
    return c;
  }
  bool Pump(const std::vector<TestClient*>& clients, const std::function<bool()>& done) {
    return PumpUntil(*server_, clients, done, now_);
  }
  // Lets everything in flight arrive, then forgets it.
  void Quiet(const std::vector<TestClient*>& clients) {
    Settle(*server_, clients, now_);
    for (TestClient* c : clients) c->Clear();
  }
  // Waits for a message of the id at every one of the clients.
  bool WaitFor(const std::vector<TestClient*>& clients, u16 id) {
    return Pump(clients, [&] {
      return std::all_of(clients.begin(), clients.end(), [&](TestClient* c) {
        return std::any_of(c->received().begin(), c->received().end(),
                           [&](const ServerMessage& m) { return m.id == id; });
      });
    });
  }

  std::vector<std::string> log_;
  std::filesystem::path dir_;
  std::unique_ptr<LobbyServer> server_;
  u32 now_ = 1000;
};

// A user on a connection without a socket.
class Unconnected {
 public:
  Unconnected(LobbyServer& server, u32 address, u32 now) : server_(server) {
    handle_ = server.AttachUnconnected(address, now);
  }
  u32 handle() const { return handle_; }
  bool Send(const Block& b) { return server_.Deliver(handle_, b); }
  // The chat texts and message ids sent to it since the last call.
  std::vector<ServerMessage> Take() {
    std::vector<u8> bytes = server_.TakeSent(handle_);
    std::vector<ServerMessage> out;
    for (std::size_t at = 0; at + 2 <= bytes.size();) {
      std::size_t length = bytes[at] | bytes[at + 1] << 8;
      ServerMessage m;
      EXPECT_EQ(DecodeServerMessage({bytes.data() + at, length}, &m), DecodeResult::kOk);
      out.push_back(std::move(m));
      at += length;
    }
    return out;
  }
  std::vector<std::string> Chat() {
    std::vector<std::string> lines;
    for (const ServerMessage& m : Take())
      if (m.id == MSG_LOBBY_CHAT) lines.push_back(m.text);
    return lines;
  }

 private:
  LobbyServer& server_;
  u32 handle_ = 0;
};

// The address of attacker n, each on a /24 of its own (127.10.0.1 and up,
// 256 to a /16).
constexpr u32 Attacker(u32 n) {
  return 0x7F000000u | (10 + n / 256) << 16 | (n % 256) << 8 | 1;
}

inline std::vector<u16> Ids(const std::deque<ServerMessage>& messages) {
  std::vector<u16> ids;
  for (const ServerMessage& m : messages) ids.push_back(m.id);
  return ids;
}

}  // namespace lobby
