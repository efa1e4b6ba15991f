// The LAN transport, standing in for IPX: a host announces its game by UDP
// broadcast while it accepts players; a joiner gathers the announcements into
// the game list when it starts, and connects to the chosen game's position
// ("1" to "10") in that list. The game itself runs over a TCP stream link.
#include <chrono>
#include <cstring>
#include <new>

#include "common/module_exports.h"
#include "common/net_settings.h"
#include "common/stream_link.h"
#include "ipx/lan_announce.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAnnounceEvery = std::chrono::milliseconds(500);
constexpr auto kListenRetry = std::chrono::milliseconds(1000);
constexpr u32 kMaxWaitMs = 10000;

struct FoundGame {
  platform::SocketAddress address;  // where its TCP game port is
};

bool hosting = false;
char* gameName = nullptr;  // the program's 32 bytes, announced by a host
char* gameList = nullptr;  // the program's 320 bytes, filled by a joiner
FoundGame found[kGameListEntries];
u32 foundCount = 0;

platform::SocketHandle listener = platform::kNoSocket;
platform::SocketHandle announcer = platform::kNoSocket;
bool triedListen = false;
Clock::time_point lastListenTry{};
Clock::time_point lastAnnounce{};

u16 AnnouncePort() {
  return static_cast<u16>(netstream::SettingNumber("VENDARIA_LAN_PORT", kCorePort, 65535));
}

void Announce() {
  auto now = Clock::now();
  if (lastAnnounce != Clock::time_point{} && now - lastAnnounce < kAnnounceEvery) return;
  lastAnnounce = now;
  if (announcer == platform::kNoSocket) announcer = platform::UdpOpen({0, 0}, true);
  lan::Announcement a;
  a.port = platform::LocalAddress(listener).port;
  if (gameName) {
    std::memcpy(a.name, gameName, kGameNameSize);
    a.name[kGameNameSize - 1] = 0;
  }
  u8 datagram[lan::kAnnounceSize];
  lan::WriteAnnouncement(a, datagram);
  platform::SocketAddress to =
      netstream::SettingAddress("VENDARIA_LAN_BROADCAST", "255.255.255.255", AnnouncePort());
  platform::UdpSendTo(announcer, to, datagram, sizeof datagram);
}

void OpenListener() {
  auto now = Clock::now();
  if (triedListen && now - lastListenTry < kListenRetry) return;
  triedListen = true;
  lastListenTry = now;
  u16 port = static_cast<u16>(netstream::SettingNumber("VENDARIA_LAN_GAME_PORT", 0, 65535));
  listener = platform::TcpListen(netstream::SettingAddress("VENDARIA_LAN_LISTEN", "0.0.0.0", port),
                                 nullptr);
}

void AddGame(const platform::SocketAddress& from, const lan::Announcement& a) {
  platform::SocketAddress at{from.ip, a.port};
  u32 i = 0;
  while (i < foundCount && (found[i].address.ip != at.ip || found[i].address.port != at.port)) ++i;
  if (i == foundCount) {
    if (foundCount == kGameListEntries) return;
    ++foundCount;
  }
  found[i].address = at;
  if (gameList) std::memcpy(gameList + i * kGameNameSize, a.name, kGameNameSize);
}

// Gathers the games announced within the wait; no thread runs here, so this
// is the one moment the joiner listens.
void GatherGames() {
  u32 waitMs = netstream::SettingNumber("VENDARIA_LAN_WAIT_MS", 1000, kMaxWaitMs);
  platform::SocketHandle s = platform::UdpOpen({0, AnnouncePort()}, false);
  if (s == platform::kNoSocket) return;
  auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    u8 datagram[64];
    std::size_t got = 0;
    platform::SocketAddress from;
    platform::IoResult r = platform::UdpReceiveFrom(s, datagram, sizeof datagram, &got, &from);
    if (r == platform::IoResult::kDone) {
      lan::Announcement a;
      if (lan::ReadAnnouncement(datagram, static_cast<u32>(got), &a)) AddGame(from, a);
      continue;
    }
    if (r != platform::IoResult::kWouldBlock || Clock::now() >= deadline) break;
    platform::WaitReadable(s, 10);
  }
  platform::CloseSocket(s);
}

// The address text is the game's position in the list, "1" to "10".
bool ResolvePosition(const char* text, u16, platform::SocketAddress* out) {
  u32 n = 0;
  if (!text[0] || (text[1] && text[2])) return false;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    n = n * 10 + static_cast<u32>(*c - '0');
  }
  if (n < 1 || n > foundCount) return false;
  *out = found[n - 1].address;
  return true;
}

}  // namespace

u32 InitNetLinkDLL(u32* flags, char* name, char* list) {
  u32 f = flags ? *flags : 0;
  hosting = (f & NetLinkFlag::kHost) != 0;
  gameName = name;
  gameList = list;
  foundCount = 0;
  if (gameList) std::memset(gameList, 0, kGameListSize);
  if (!hosting && (f & NetLinkFlag::kClient)) GatherGames();
  return 0;
}

u32 UninitNetLinkDLL() {
  platform::CloseSocket(listener);
  platform::CloseSocket(announcer);
  listener = announcer = platform::kNoSocket;
  triedListen = false;
  lastAnnounce = {};
  hosting = false;
  gameName = gameList = nullptr;
  foundCount = 0;
  return 0;
}

u32 GetInstanceDLL(NetLink** out, u32 flags) {
  if (!out) return 1;
  *out = new (std::nothrow) netstream::StreamLink(flags, ResolvePosition);
  return *out ? 0 : 1;
}

u32 AcceptConnections(NetLink** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!hosting) return 0;
  if (listener == platform::kNoSocket) OpenListener();
  if (listener == platform::kNoSocket) return 0;
  Announce();
  platform::SocketAddress peer;
  platform::SocketHandle s = platform::TcpAccept(listener, &peer);
  if (s == platform::kNoSocket) return 0;
  NetLink* link =
      new (std::nothrow) netstream::StreamLink(NetLinkFlag::kIpx | NetLinkFlag::kHost, s, peer.ip);
  if (!link) platform::CloseSocket(s);
  *out = link;
  return 0;
}
