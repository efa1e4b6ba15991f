// A scripted lobby client for the server tests: a plain socket that sends
// blocks and decodes what comes back, and a pump that steps the server
// between them on a clock the test sets.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lobby_server.h"
#include "platform/socket.h"
#include "protocol/lobby_protocol.h"

namespace lobby::testing {

class TestClient {
 public:
  // `fromIp` (host order, 0: the system's choice) is the loopback address it
  // speaks from.
  explicit TestClient(platform::SocketAddress server, u32 receiveBuffer = 0, u32 fromIp = 0) {
    platform::SocketAddress from{fromIp, 0};
    socket_ = platform::TcpConnect(server, 5000, fromIp ? &from : nullptr);
    if (receiveBuffer) platform::SetSocketBuffers(socket_, 0, receiveBuffer);
  }
  ~TestClient() { Close(); }
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  bool connected() const { return socket_ != platform::kNoSocket; }
  bool closed() const { return closed_; }
  void Close() {
    platform::CloseSocket(socket_);
    socket_ = platform::kNoSocket;
  }

  // Blocking send of a whole block (tests send little).
  bool Send(const Block& block) { return SendBytes(block.data(), block.size()); }
  bool SendBytes(const u8* data, std::size_t n) {
    while (n > 0) {
      std::size_t sent = 0;
      platform::IoResult r = platform::SocketSend(socket_, data, n, &sent);
      if (r == platform::IoResult::kFailed) return false;
      if (r == platform::IoResult::kWouldBlock) platform::WaitWritable(socket_, 100);
      data += sent;
      n -= sent;
    }
    return true;
  }
  void Login(const std::string& name) { Send(EncodeLogin(name)); }
  void Chat(const std::string& text) { Send(EncodeClientText(MSG_LOBBY_CHAT, text)); }
  void Command(const std::string& text) { Send(EncodeClientText(MSG_LOBBY_COMMAND, text)); }

  // Reads what has arrived; false once the server closed the stream.
  bool Poll() {
    if (socket_ == platform::kNoSocket) return false;
    u8 chunk[8192];
    for (;;) {
      std::size_t got = 0;
      platform::IoResult r = platform::SocketReceive(socket_, chunk, sizeof chunk, &got);
      if (r == platform::IoResult::kClosed || r == platform::IoResult::kFailed) {
        closed_ = true;
        break;
      }
      if (r != platform::IoResult::kDone || got == 0) break;
      bytes_.insert(bytes_.end(), chunk, chunk + got);
    }
    while (bytes_.size() >= 2) {
      std::size_t length = bytes_[0] | bytes_[1] << 8;
      if (length < kMinBlock || bytes_.size() < length) break;
      ServerMessage m;
      DecodeResult d = DecodeServerMessage({bytes_.data(), length}, &m);
      EXPECT_EQ(d, DecodeResult::kOk) << "message " << m.id;
      if (m.id == MSG_LOBBY_PING) ++pings_;
      received_.push_back(std::move(m));
      bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return !closed_;
  }

  std::deque<ServerMessage>& received() { return received_; }
  int pings() const { return pings_; }
  // The first waiting message with the id, taken out; null when none.
  std::unique_ptr<ServerMessage> Take(u16 id) {
    for (auto it = received_.begin(); it != received_.end(); ++it) {
      if (it->id == id) {
        auto m = std::make_unique<ServerMessage>(std::move(*it));
        received_.erase(it);
        return m;
      }
    }
    return nullptr;
  }
  std::vector<std::string> ChatLines() const {
    std::vector<std::string> lines;
    for (const ServerMessage& m : received_)
      if (m.id == MSG_LOBBY_CHAT) lines.push_back(m.text);
    return lines;
  }
  void Clear() { received_.clear(); }

 private:
  platform::SocketHandle socket_ = platform::kNoSocket;
  std::vector<u8> bytes_;
  std::deque<ServerMessage> received_;
  bool closed_ = false;
  int pings_ = 0;
};

// Steps the server and polls the clients until `done` holds or the rounds
// run out; true when it held. The clock stays at *nowMs.
inline bool PumpUntil(LobbyServer& server, const std::vector<TestClient*>& clients,
                      const std::function<bool()>& done, u32 nowMs = 0, int rounds = 2000) {
  for (int i = 0; i < rounds; ++i) {
    server.Step(nowMs, 1);
    for (TestClient* c : clients) c->Poll();
    if (done()) return true;
  }
  return false;
}

// Steps a few rounds so every reply in flight has arrived.
inline void Settle(LobbyServer& server, const std::vector<TestClient*>& clients, u32 nowMs = 0) {
  for (int i = 0; i < 20; ++i) {
    server.Step(nowMs, 1);
    for (TestClient* c : clients) c->Poll();
  }
}

inline ServerSettings QuietSettings(const std::string& scoreFile = "lobby.lst") {
  ServerSettings s;
  s.listen = {0x7F000001, 0};
  s.scoreFile = scoreFile;
  s.log = [](std::string_view) {};
  return s;
}

}  // namespace lobby::testing
