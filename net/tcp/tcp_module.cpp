// The TCP/IP transport: joiners connect to a host name or dotted address; a
// host listens once accepting begins, on the game port.
#include <chrono>
#include <new>
#include <string>
#include <string_view>

#include "common/module_exports.h"
#include "common/net_settings.h"
#include "common/stream_link.h"

namespace {

using Clock = std::chrono::steady_clock;

bool hosting = false;
platform::SocketHandle listener = platform::kNoSocket;
bool triedListen = false;
Clock::time_point lastListenTry{};
// A port in use may come free; try again now and then, not every step.
constexpr auto kListenRetry = std::chrono::milliseconds(1000);

u16 GamePort(u16 fallback) {
  return static_cast<u16>(netstream::SettingNumber("VENDARIA_TCP_PORT", fallback, 65535));
}

// The setting moves the game's port only; a link to another service (the
// lobby server) keeps the port it asked for. A port written after the host
// ("127.0.0.1:32111") is the one a player means, whatever the setting.
bool ResolveHost(const char* text, u16 port, platform::SocketAddress* out) {
  const std::string_view all(text);
  const std::size_t colon = all.rfind(':');
  if (colon != std::string_view::npos && colon > 0 && colon + 1 < all.size() &&
      colon + 6 >= all.size()) {
    u32 number = 0;
    bool digits = true;
    for (char c : all.substr(colon + 1)) {
      digits = digits && c >= '0' && c <= '9';
      number = number * 10 + static_cast<u32>(c - '0');
    }
    if (digits && number >= 1 && number <= 65535)
      return platform::ResolveAddress(std::string(all.substr(0, colon)).c_str(),
                                      static_cast<u16>(number), out);
  }
  return platform::ResolveAddress(text, port == kCorePort ? GamePort(port) : port, out);
}

void OpenListener() {
  auto now = Clock::now();
  if (triedListen && now - lastListenTry < kListenRetry) return;
  triedListen = true;
  lastListenTry = now;
  platform::SocketAddress at =
      netstream::SettingAddress("VENDARIA_TCP_LISTEN", "0.0.0.0", GamePort(kCorePort));
  listener = platform::TcpListen(at, nullptr);
}

}  // namespace

u32 InitNetLinkDLL(u32* flags, char*, char*) {
  hosting = flags && (*flags & NetLinkFlag::kHost);
  return 0;
}

u32 UninitNetLinkDLL() {
  platform::CloseSocket(listener);
  listener = platform::kNoSocket;
  triedListen = false;
  hosting = false;
  return 0;
}

u32 GetInstanceDLL(NetLink** out, u32 flags) {
  if (!out) return 1;
  *out = new (std::nothrow) netstream::StreamLink(flags, ResolveHost);
  return *out ? 0 : 1;
}

u32 AcceptConnections(NetLink** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!hosting) return 0;
  if (listener == platform::kNoSocket) OpenListener();
  platform::SocketAddress peer;
  platform::SocketHandle s = platform::TcpAccept(listener, &peer);
  if (s == platform::kNoSocket) return 0;
  NetLink* link =
      new (std::nothrow) netstream::StreamLink(NetLinkFlag::kTcp | NetLinkFlag::kHost, s, peer.ip);
  if (!link) platform::CloseSocket(s);
  *out = link;
  return 0;
}
