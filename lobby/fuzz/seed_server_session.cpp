// Writes the session fuzzer's seeds into the folder given as the argument:
// sessions as players and attackers run them.
#include "seed_corpus.h"
#include "session_ops.h"

using namespace lobby;
using namespace lobby::fuzz;

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  SessionWriter chat;
  chat.Add(kConnect, 0).Add(kLogin, 0, "Ace").Add(kConnect, 1, "\x01").Add(kLogin, 1, "Bea");
  chat.Add(kChat, 0, "hello")
      .Add(kCommand, 1, "help")
      .Add(kCommand, 1, "who")
      .Add(kCommand, 1, "msg Ace hi");
  chat.Add(kCommand, 0, "me waves").Add(kCommand, 1, "nick Server").Add(kCommand, 1, "nick Cid");
  // The single byte 8 is a whole channel id, since the fuzzer reads the absent high byte as 0.
  // Time 100 moves the clock 100 * 250 = 25000 ms.
  chat.Add(kEnter, 1, "Traders").Add(kChat, 1, "here").Add(kJoin, 1, "\x08").Time(0, 100);
  // The payload is an index into kEmptyIds, so 7 sends a ping and 5 a logoff; reordering that
  // array changes what these seeds do.
  chat.Add(kEmpty, 0, "\x07").Time(0, 90).Add(kClose, 1).Add(kEmpty, 0, "\x05");

  SessionWriter game;
  game.Add(kConnect, 0).Add(kLogin, 0, "Host").Add(kConnect, 1, "\x02").Add(kLogin, 1, "Joiner");
  game.Empty(0, MSG_LOBBY_CREATE_GAME).Empty(1, MSG_LOBBY_JOIN_GAME).Time(0, 4);
  game.Empty(0, MSG_LOBBY_GAME_STARTED).Time(0, 12).Score(0, "Joiner", 500, 1, 1);
  game.Score(0, "Host", 700, 1, 1).Score(0, "Host", 900, 1, 0).Score(0, "Nobody", 9, 1, 0);
  game.Empty(0, MSG_LOBBY_GAME_CLOSED).Score(0, "Joiner", 1, 1, 0);
  game.Empty(0, MSG_LOBBY_CREATE_GAME)
      .Empty(1, MSG_LOBBY_RETURN)
      .Empty(0, MSG_LOBBY_REQUEST_HIGH_SCORES);

  SessionWriter attack;
  // Six connections from one address, against the 3 per address of SmallLimits.
  for (int k = 0; k < 6; ++k) attack.Add(kConnect, k);
  attack.Add(kLogin, 0, "Alice\x01").Add(kLogin, 1, "ALICE\xA0").Add(kLogin, 2, "* Eve");
  // No time step lies between these requests, so the rate limits see them at one moment.
  for (int i = 0; i < 12; ++i) attack.Empty(0, MSG_LOBBY_CREATE_GAME).Add(kEnter, 1, "Flood");
  attack.Add(kChat, 1, "a\r\nServer: b\x1b")
      .Add(kRaw, 3, "\x10\x00\xd3\x00")
      .Add(kRaw, 4, "\xff\xff");
  // The clock moves 5000 ms, beyond the loginMs of 3000, before this login.
  attack.Add(kExternal, 5, "\x2a\x00\x01").Time(0, 20).Add(kLogin, 5, "Late");

  const bool ok = SaveSeed(argv[1], "chat", std::span<const u8>(chat.bytes())) &&
                  SaveSeed(argv[1], "game", std::span<const u8>(game.bytes())) &&
                  SaveSeed(argv[1], "attack", std::span<const u8>(attack.bytes()));
  return ok ? 0 : 1;
}
