// Writes the server-message seeds, and one stream of a whole login, into the
// folder given as the argument.
#include "../../lobby/fuzz/seed_common.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  using namespace lobby;
  const LobbyUserRecord users[] = {{1, 0, "Ada"}, {2, 1, "Bo"}};
  const LobbyGameRecord games[] = {{3, 0, 0x7F000001, "Ada"}};
  std::vector<u8> stream;
  for (const Block& b :
       {EncodeWelcome(4, 4, 4), EncodeChannelEntered("Lobby", 8, users), EncodeGameList(games),
        EncodeUserJoined({5, 0, "Cy"}), EncodeId(MSG_LOBBY_USER_LEFT, 2),
        EncodeUserNameChanged(1, "Ada2"), EncodeChat(std::string(150, 'x'))})
    stream.insert(stream.end(), b.begin(), b.end());
  auto seeds = ServerSeeds();
  seeds.push_back({"stream", stream});
  return SaveSeeds(argv[1], seeds);
}
