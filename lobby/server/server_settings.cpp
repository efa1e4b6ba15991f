#include <cstdlib>
#include <cstring>

#include "lobby_server.h"

namespace lobby {

bool SettingsFromEnvironment(ServerSettings* out, std::string* error) {
  u16 port = kDefaultLobbyPort;
  if (const char* text = platform::NetSetting(kLobbyPortSetting)) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 10);
    if (!end || *end || v > 65535) {
      *error = std::string("VENDARIA_LOBBY_PORT is \"") + text + "\": give a port 0..65535";
      return false;
    }
    port = static_cast<u16>(v);
  }
  // Like the transports: a headless run stays on this machine by default.
  const char* backend = std::getenv("VENDARIA_BACKEND");
  const char* fallback = backend && std::strcmp(backend, "headless") == 0 ? "127.0.0.1" : "0.0.0.0";
  const char* listen = platform::NetSetting("VENDARIA_LOBBY_LISTEN");
  if (!listen) listen = fallback;
  if (!platform::ResolveAddress(listen, port, &out->listen)) {
    *error = std::string("VENDARIA_LOBBY_LISTEN is \"") + listen +
             "\": give an IPv4 address or a host name of this machine";
    return false;
  }
  if (const char* file = platform::NetSetting("VENDARIA_LOBBY_SCORES")) out->scoreFile = file;
  return true;
}

}  // namespace lobby
