// vendaria-lobby: the lobby server for online play. It runs until stopped
// (Ctrl+C); its settings come from the environment (see lobby_server.h).
#include <cstdio>

#include "lobby_server.h"
#include "platform/path.h"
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
  // The server's files are names in its data folder: a score file given
  // with a folder makes that folder the data folder.
  const std::size_t slash = settings.scoreFile.find_last_of('/');
  if (slash != std::string::npos) {
    platform::SetDataFolder(slash == 0 ? "/" : settings.scoreFile.substr(0, slash));
    settings.scoreFile = settings.scoreFile.substr(slash + 1);
  }
  lobby::LobbyServer server(std::move(settings));
  if (!server.Start(&error)) {
    std::fprintf(stderr, "vendaria-lobby: %s\n", error.c_str());
    return 1;
  }
  for (;;) server.Step(platform::TickCountMs(), 1000);
}
