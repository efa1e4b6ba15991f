// vendaria-lobby: the lobby server for online play. It runs until stopped
// (Ctrl+C); its settings come from the environment (see lobby_server.h).
#include <cstdio>

#include "lobby_server.h"
#include "platform/time.h"

int main() {
  // A server keeps real time even when started beside headless tests.
  platform::UseDrivenClock(false);
  lobby::ServerSettings settings;
  std::string error;
  if (!lobby::SettingsFromEnvironment(&settings, &error)) {
    std::fprintf(stderr, "vendaria-lobby: %s\n", error.c_str());
    return 1;
  }
  lobby::LobbyServer server(std::move(settings));
  if (!server.Start(&error)) {
    std::fprintf(stderr, "vendaria-lobby: %s\n", error.c_str());
    return 1;
  }
  const platform::SocketAddress at = server.Address();
  std::fprintf(stderr, "vendaria-lobby: listening on %u.%u.%u.%u:%u\n", at.ip >> 24,
               (at.ip >> 16) & 0xFF, (at.ip >> 8) & 0xFF, at.ip & 0xFF, at.port);
  std::fflush(stderr);
  for (;;) server.Step(platform::TickCountMs(), 1000);
}
