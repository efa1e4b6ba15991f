// Blocks of every message, made by the protocol's own encoders, for the seed
// corpora of both decoders.
#pragma once

#include <string>
#include <vector>

#include "protocol/lobby_protocol.h"
#include "seed_corpus.h"

namespace lobby {

// Pairs of a seed name and an encoded block. SaveSeeds stores each block under its name, so two
// seeds with one name would collide in the folder.
inline std::vector<std::pair<std::string, Block>> ClientSeeds() {
  return {
      {"login", EncodeLogin("Ace Trading")},
      {"chat", EncodeClientText(MSG_LOBBY_CHAT, "Ace Trading: hello")},
      {"command", EncodeClientText(MSG_LOBBY_COMMAND, "/msg Bea hi")},
      {"enter", EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Traders")},
      {"join", EncodeJoinChannel(8)},
      {"create", EncodeEmpty(MSG_LOBBY_CREATE_GAME)},
      {"score", EncodeSubmitHighScore(HighScoreEntry::Make("Ace", 1234, 2, 7))},
      {"external", EncodeExternalGame(MSG_LOBBY_EXTERNAL_GAME_STARTED, 3)},
  };
}

inline std::vector<std::pair<std::string, Block>> ServerSeeds() {
  std::vector<LobbyUserRecord> users = {{1, 0, "Ace"}, {2, 1, "Bea"}};
  std::vector<LobbyChannelRecord> channels = {{8, "Lobby"}, {1, "Traders"}};
  std::vector<LobbyGameRecord> games = {{5, 1, 0x7F000001, "Ace"}};
  HighScoreTable scores;
  // The reset fills 100 entries, so the scores seed is a full block of 4 + 100 * 40 = 4004 bytes,
  // the size the decoder demands.
  ResetHighScores(&scores);
  return {
      {"chat", EncodeChat("Ace: hello")},
      {"renamed", EncodeUserNameChanged(2, "Bee")},
      {"entered", EncodeChannelEntered("Lobby", 8, users)},
      {"joined", EncodeUserJoined(users[1])},
      {"left", EncodeId(MSG_LOBBY_USER_LEFT, 2)},
      {"channels", EncodeChannelList(channels)},
      {"channel", EncodeChannelAdded(channels[1])},
      {"games", EncodeGameList(games)},
      {"game", EncodeGameAdded(games[0])},
      {"scores", EncodeHighScores(scores)},
      {"welcome", EncodeWelcome(400, 64, 64)},
  };
}

inline int SaveSeeds(const char* dir, const std::vector<std::pair<std::string, Block>>& seeds) {
  // Stops at the first block that fails to save, leaving the later ones unwritten. The result
  // serves as the exit status of the seed program: 0 for success, 1 for failure.
  for (const auto& [name, block] : seeds) {
    if (!SaveSeed(dir, name, block)) return 1;
  }
  return 0;
}

}  // namespace lobby
