#include "common/net_settings.h"

#include <cstring>

namespace netstream {

u32 SettingNumber(const char* name, u32 fallback, u32 max) {
  const char* text = platform::NetSetting(name);
  if (!text) return fallback;
  u64 value = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return fallback;
    value = value * 10 + static_cast<u64>(*c - '0');
    if (value > max) return fallback;
  }
  return static_cast<u32>(value);
}

platform::SocketAddress SettingAddress(const char* name, const char* fallback, u16 port) {
  platform::SocketAddress a;
  const char* text = platform::NetSetting(name);
  if (text && platform::ResolveAddress(text, port, &a)) return a;
  // A setting that does not resolve never widens the game to every
  // interface: the game refuses it at start, and whoever skips that check
  // stays on this machine.
  if (text) return {0x7F000001u, port};
  const char* backend = platform::NetSetting("VENDARIA_BACKEND");
  if (backend && std::strcmp(backend, "headless") == 0) fallback = "127.0.0.1";
  if (!platform::ResolveAddress(fallback, port, &a)) a = {0, port};
  return a;
}

}  // namespace netstream
