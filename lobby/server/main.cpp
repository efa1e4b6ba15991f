// vendaria-lobby: the lobby server for online play. It runs until stopped
// (Ctrl+C); its settings come from the environment (see lobby_server.h).
#include <cstdio>
#include <cstring>

#include "lobby_server.h"
#include "platform/path.h"
#include "platform/time.h"

namespace {

constexpr const char* kUsage =
    "Usage: vendaria-lobby [--help | --version]\n"
    "Runs the lobby server of Vendaria's online play until stopped (Ctrl+C).\n"
    "\n"
    "Options:\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Settings (environment):\n"
    "  VENDARIA_LOBBY_PORT (5027), VENDARIA_LOBBY_LISTEN (0.0.0.0),\n"
    "  VENDARIA_LOBBY_SCORES (the online high scores, lobby.lst in the working folder)\n"
    "  and the limits, each VENDARIA_LOBBY_ followed by: USERS, WAITING, LOGIN_MS,\n"
    "  FRAME_MS, PREFIX_BITS, WIDE_PREFIX_BITS, ADDRESSES, NEWCOMER_SHARE,\n"
    "  PER_ADDRESS, CONNECTS, CONNECT_MS, CHANNELS, GAMES, CHANNELS_PER_ADDRESS,\n"
    "  GAMES_PER_ADDRESS, CHAT, CHAT_MS, CHANNEL_CHAT, CHANNEL_CHAT_MS, WHISPERS,\n"
    "  WHISPER_MS, LIST_CHANGES, LIST_CHANGE_MS, REQUESTS, REQUEST_MS, SCORE_REQUESTS,\n"
    "  SCORE_REQUEST_MS, PAIR_RESULTS, PAIR_RESULT_MS, LOG_LINES, LOG_MS, LOG_ALL,\n"
    "  LOG_ALL_MS, LOG_BYTES, LOG_BYTES_MS, YEAR_MS, RESULT_GRACE_MS.\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vendaria-lobby %s\n", VENDARIA_VERSION);
      return 0;
    }
    std::fprintf(stderr, "vendaria-lobby: unknown option \"%s\": see vendaria-lobby --help\n",
                 argv[i]);
    return 2;
  }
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
