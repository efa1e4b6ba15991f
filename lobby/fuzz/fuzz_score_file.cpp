// The lobby server's high-score file "lobby.lst" from arbitrary bytes, read
// as the server reads it at its start: every entry it keeps has a clean name
// ended within the field, a difficulty the game knows and a year a game
// reaches, and the table is served best first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "lobby_server.h"
#include "platform/path.h"
#include "scratch_dir.h"
#include "seed_corpus.h"
#include "server_records.h"
#include "server_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDir scratch("fuzz_score_file");
  static const std::filesystem::path& folder = []() -> const std::filesystem::path& {
    platform::SetDataFolder(scratch.path().string());
    return scratch.path();
  }();
  if (!SaveSeed(folder, "lobby.lst", std::span<const u8>(data, size))) std::abort();
  lobby::ServerSettings settings;
  settings.listen = platform::SocketAddress{0x7F000001, 0};
  settings.log = [](std::string_view) {};
  lobby::LobbyServer server(settings);
  std::string error;
  if (!server.Start(&error)) std::abort();  // a damaged file never stops the server
  const lobby::HighScoreTable& table = server.HighScores();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const lobby::HighScoreEntry& e = table[i];
    if (std::memchr(e.name, 0, sizeof e.name) == nullptr || e.difficulty > lobby::kMaxDifficulty ||
        e.year > lobby::kMaxScoreYear || lobby::CleanName(e.Name()) != e.Name() ||
        (i > 0 && table[i - 1].score < e.score))
      std::abort();
  }
  return 0;
}
