// The lobby server's message handling as a sequence from several connections
// (session_ops.h): logins, chat, commands, channels, games, scores, pings,
// closes and raw bytes, with the clock moving. A fresh server per input. It
// aborts when the server sends a block the client could not decode, a chat
// text with a byte the fonts cannot draw, a name that is not clean, or a log
// line that is not printable ASCII.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lobby_server.h"
#include "platform/path.h"
#include "scratch_dir.h"
#include "server_text.h"
#include "session_ops.h"

namespace {

using namespace lobby;

void CheckName(std::string_view name) {
  if (name.empty() || name.size() >= kNameField || CleanName(name) != name) std::abort();
}

void CheckSent(const std::vector<u8>& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 2) std::abort();
    std::size_t length = bytes[at] | bytes[at + 1] << 8;
    if (length < kMinBlock || at + length > bytes.size()) std::abort();
    ServerMessage m;
    if (DecodeServerMessage({bytes.data() + at, length}, &m) != DecodeResult::kOk) std::abort();
    at += length;
    if (m.id == MSG_LOBBY_CHAT) {
      if (m.text.empty()) std::abort();
      for (char ch : m.text)
        if (!IsPrintable(static_cast<unsigned char>(ch))) std::abort();
    }
    if (m.id == MSG_LOBBY_USER_NAME_CHANGED || m.id == MSG_LOBBY_CHANNEL_ENTERED) CheckName(m.text);
    for (const auto& u : m.users) CheckName(u.name);
    for (const auto& c : m.channels) CheckName(c.name);
    for (const auto& g : m.games) CheckName(g.name);
  }
}

ServerSettings SmallLimits() {
  ServerSettings s;
  s.userCapacity = 4;
  s.channelCapacity = 4;
  s.gameCapacity = 3;
  s.waitingCapacity = 3;
  s.loginMs = 3000;
  s.connectionsPerAddress = 3;
  s.connects = {4, 1000};
  s.channelsPerAddress = 2;
  s.gamesPerAddress = 2;
  s.chat = {3, 1000};
  s.requests = {4, 1000};
  s.scoreRequests = {4, 1000};
  s.logLines = {3, 5000};
  s.yearMs = 2000;
  s.resultGraceMs = 5000;
  s.log = [](std::string_view line) {
    for (char ch : line)
      if (ch < 0x20 || ch > 0x7E) std::abort();
  };
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Accepted results are written to the score file; nothing reads it back.
  static const ScratchDir dir("lobby_session_fuzz");
  platform::SetDataFolder(dir.path().string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lobby::fuzz;
  LobbyServer server(SmallLimits());
  std::array<u32, kConnections> handles{};
  std::array<std::string, kConnections> names{};
  u32 now = 1000;
  std::size_t at = 0;
  while (size - at >= 3) {
    const u8 kind = data[at] % kOpCount;
    const int k = data[at + 1] % kConnections;
    std::size_t n = data[at + 2];
    at += 3;
    if (n > size - at) n = size - at;
    const std::string_view p(reinterpret_cast<const char*>(data + at), n);
    at += n;
    // A connection the server dropped is seen at the next step's check.
    auto deliver = [&](const Block& b) { (void)server.Deliver(handles[k], b); };
    auto byte = [&](std::size_t i) { return i < p.size() ? static_cast<u8>(p[i]) : u8{0}; };
    switch (kind) {
      case kConnect:
        if (!handles[k]) handles[k] = server.AttachUnconnected(0x7F000001u + byte(0) % 4, now);
        break;
      case kClose:
        server.CloseUnconnected(handles[k]);
        break;
      case kRaw:
        (void)server.Deliver(handles[k], {reinterpret_cast<const u8*>(p.data()), p.size()});
        break;
      case kLogin:
        names[k] = std::string(p);
        deliver(EncodeLogin(p));
        break;
      case kChat:
        deliver(EncodeClientText(MSG_LOBBY_CHAT, names[k] + ": " + std::string(p)));
        break;
      case kCommand:
        deliver(EncodeClientText(MSG_LOBBY_COMMAND, "/" + std::string(p)));
        break;
      case kEnter:
        deliver(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, p));
        break;
      case kJoin:
        deliver(EncodeJoinChannel(static_cast<u16>(byte(0) | byte(1) << 8)));
        break;
      case kEmpty:
        deliver(EncodeEmpty(kEmptyIds[byte(0) % std::size(kEmptyIds)]));
        break;
      case kScore: {
        u32 score = byte(0) | byte(1) << 8 | byte(2) << 16 | static_cast<u32>(byte(3)) << 24;
        u16 difficulty = static_cast<u16>(byte(4) | byte(5) << 8);
        u16 year = static_cast<u16>(byte(6) | byte(7) << 8);
        deliver(EncodeSubmitHighScore(
            HighScoreEntry::Make(p.size() > 8 ? p.substr(8) : "", score, difficulty, year)));
        break;
      }
      case kExternal:
        deliver(EncodeExternalGame(
            byte(2) & 1 ? MSG_LOBBY_EXTERNAL_GAME_ENDED : MSG_LOBBY_EXTERNAL_GAME_STARTED,
            static_cast<u16>(byte(0) | byte(1) << 8)));
        break;
      case kTime:
        now += 250u * byte(0);
        break;
    }
    server.Step(now, 0);
    for (u32& h : handles) {
      if (!h) continue;
      CheckSent(server.TakeSent(h));
      if (!server.Deliver(h, {})) h = 0;  // gone: the slot may connect anew
    }
    if (server.UserCount() > 4 || server.ConnectionCount() > 7) std::abort();
  }
  for (const HighScoreEntry& e : server.HighScores()) {
    for (char ch : e.Name())
      if (!IsPrintable(static_cast<unsigned char>(ch))) std::abort();
  }
  return 0;
}
