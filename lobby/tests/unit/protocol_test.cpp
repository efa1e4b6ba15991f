// The lobby messages byte for byte in both directions, and the blocks each
// side must refuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "protocol/lobby_protocol.h"

namespace lobby {
namespace {

// Turns pairs of lowercase hex digits into bytes, high digit first. Spaces and any other
// character, capital letters too, are skipped, and a single digit left at the end is dropped
// without notice.
Block Hex(const std::string& text) {
  Block out;
  unsigned v = 0;
  int digits = 0;
  for (char ch : text) {
    int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    if (d < 0) continue;
    // For "c9" the value goes from 12 to 12 * 16 + 9 = 201.
    v = v * 16 + static_cast<unsigned>(d);
    if (++digits == 2) {
      out.push_back(static_cast<u8>(v));
      v = 0;
      digits = 0;
    }
  }
  return out;
}

// Each zero byte ends with a space, so the result can be joined directly to more hex text.
std::string Zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "00 ";
  return s;
}

// Encodes a decoded message again with the encoder of its id.
Block Reencode(const ClientMessage& m) {
  // An id without a case of its own is encoded with no payload, so a new client message that
  // carries data needs a case here or its round trip fails.
  switch (m.id) {
    case MSG_LOBBY_LOGIN:
      return EncodeLogin(m.text);
    case MSG_LOBBY_CHAT:
    case MSG_LOBBY_COMMAND:
    case MSG_LOBBY_ENTER_CHANNEL:
      return EncodeClientText(m.id, m.text);
    case MSG_LOBBY_JOIN_CHANNEL:
      return EncodeJoinChannel(m.number);
    case MSG_LOBBY_JOIN_GAME:
      // This message has two valid forms, 4 bytes without a game number and 6 with one. The flag
      // tells them apart, as a number of 0 alone could not.
      return m.hasNumber ? EncodeJoinGame(m.number) : EncodeEmpty(m.id);
    case MSG_LOBBY_SUBMIT_HIGH_SCORE:
      return EncodeSubmitHighScore(m.score);
    case MSG_LOBBY_EXTERNAL_GAME_STARTED:
    case MSG_LOBBY_EXTERNAL_GAME_ENDED:
      return EncodeExternalGame(m.id, m.number);
    default:
      return EncodeEmpty(m.id);
  }
}

// The counterpart for the server's messages. Here the default is a message that carries one
// number, such as a user or game that left, so the empty ping needs its own case.
Block Reencode(const ServerMessage& m) {
  switch (m.id) {
    case MSG_LOBBY_CHAT:
      return EncodeChat(m.text);
    case MSG_LOBBY_USER_NAME_CHANGED:
      return EncodeUserNameChanged(m.number, m.text);
    case MSG_LOBBY_CHANNEL_ENTERED:
      return EncodeChannelEntered(m.text, m.number, m.users);
    case MSG_LOBBY_USER_JOINED:
      // at() throws when the decoder returned no record, which fails the test instead of reading
      // past the end.
      return EncodeUserJoined(m.users.at(0));
    case MSG_LOBBY_CHANNEL_LIST:
      return EncodeChannelList(m.channels);
    case MSG_LOBBY_CHANNEL_ADDED:
      return EncodeChannelAdded(m.channels.at(0));
    case MSG_LOBBY_GAME_LIST:
      return EncodeGameList(m.games);
    case MSG_LOBBY_GAME_ADDED:
      return EncodeGameAdded(m.games.at(0));
    case MSG_LOBBY_HIGH_SCORES: {
      HighScoreTable t;
      // The encoder takes a whole table, so the decoded entries are copied over one by one; at()
      // throws if there are fewer than the table has places.
      for (std::size_t i = 0; i < t.size(); ++i) t[i] = m.scores.at(i);
      return EncodeHighScores(t);
    }
    case MSG_LOBBY_WELCOME:
      return EncodeWelcome(m.capacities[0], m.capacities[1], m.capacities[2]);
    case MSG_LOBBY_PING:
      return EncodeEmpty(m.id);
    default:
      return EncodeId(m.id, m.number);
  }
}

// Pairs what an encoder produced with the bytes written out by hand that it must equal.
struct Fixture {
  const char* what;
  Block encoded;
  std::string hex;
};

TEST(LobbyProtocol, ClientMessagesMatchTheirBytesAndDecodeBackToThem) {
  HighScoreTable none;
  // The name field is 32 bytes wide: three letters and 29 zeros.
  const std::string ace = "41 63 65 " + Zeros(29);
  // A block starts with its whole length and then its id, two bytes each, low byte first. The
  // login's 28 00 is 40: 4 of frame, 32 of name and 4 of constants. The number 0x0102 has two
  // different bytes, so a swapped order would show as 01 02.
  const Fixture fixtures[] = {
      {"login", EncodeLogin("Ace"), "28 00 c9 00 " + ace + "01 03 c8 02"},
      {"chat", EncodeClientText(MSG_LOBBY_CHAT, "Ace: hi"), "0c 00 d3 00 41 63 65 3a 20 68 69 00"},
      {"command", EncodeClientText(MSG_LOBBY_COMMAND, "/who"), "09 00 d4 00 2f 77 68 6f 00"},
      {"enter channel", EncodeClientText(MSG_LOBBY_ENTER_CHANNEL, "Trade"),
       "0a 00 dd 00 54 72 61 64 65 00"},
      {"join channel", EncodeJoinChannel(0x0102), "06 00 de 00 02 01"},
      {"create game", EncodeEmpty(MSG_LOBBY_CREATE_GAME), "04 00 e7 00"},
      {"join game", EncodeEmpty(MSG_LOBBY_JOIN_GAME), "04 00 e8 00"},
      {"join a named game", EncodeJoinGame(0x0102), "06 00 e8 00 02 01"},
      {"game closed", EncodeEmpty(MSG_LOBBY_GAME_CLOSED), "04 00 e9 00"},
      {"game started", EncodeEmpty(MSG_LOBBY_GAME_STARTED), "04 00 ea 00"},
      {"return", EncodeEmpty(MSG_LOBBY_RETURN), "04 00 ec 00"},
      {"logoff", EncodeEmpty(MSG_LOBBY_LOGOFF), "04 00 f1 00"},
      {"request scores", EncodeEmpty(MSG_LOBBY_REQUEST_HIGH_SCORES), "04 00 2e 01"},
      {"submit score", EncodeSubmitHighScore(HighScoreEntry::Make("Ace", 1000, 2, 7)),
       "2c 00 2f 01 " + ace + "e8 03 00 00 02 00 07 00"},
      {"ping", EncodeEmpty(MSG_LOBBY_PING), "04 00 f5 01"},
      {"external start", EncodeExternalGame(MSG_LOBBY_EXTERNAL_GAME_STARTED, 42),
       "06 00 59 02 2a 00"},
      {"external end", EncodeExternalGame(MSG_LOBBY_EXTERNAL_GAME_ENDED, 42), "06 00 5a 02 2a 00"},
  };
  // Comparing with fixed bytes catches a mistake that encoder and decoder share, which a round
  // trip alone would let through.
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.what);
    Block bytes = Hex(f.hex);
    EXPECT_EQ(f.encoded, bytes);
    ClientMessage m;
    ASSERT_EQ(DecodeClientMessage(bytes, &m), DecodeResult::kOk);
    EXPECT_EQ(Reencode(m), bytes);
  }
  // Reencode passes on just the login's text, so the constants the decoder read must be checked
  // here. The login has to stay first in the fixtures.
  ClientMessage login;
  ASSERT_EQ(DecodeClientMessage(Hex(fixtures[0].hex), &login), DecodeResult::kOk);
  EXPECT_EQ(login.text, "Ace");
  EXPECT_EQ(login.loginConstants, kLoginConstants);
}

TEST(LobbyProtocol, ServerMessagesMatchTheirBytesAndDecodeBackToThem) {
  const std::vector<LobbyUserRecord> users = {{1, 0, "A"}, {2, 1, "Bo"}};
  const std::vector<LobbyChannelRecord> channels = {{8, "Lobby"}, {1, "Trade"}};
  // The address travels high byte first, 7f 00 00 01, unlike the numbers around it.
  const std::vector<LobbyGameRecord> games = {{5, 1, 0x7F000001, "A"}};
  HighScoreTable scores;
  ResetHighScores(&scores);
  scores[0] = HighScoreEntry::Make("Ace", 1000, 2, 7);
  // Names and channel titles carry a length byte that counts their end byte, so "Bo" is 03 42 6f
  // 00; chat text has just the end byte. Channel entered adds up to 4 + 7 + 2 + 2 + 7 + 8 = 30, or
  // 1e: frame, title, channel number, user count and the two users.
  const Fixture fixtures[] = {
      {"chat", EncodeChat("B: hi"), "0a 00 d3 00 42 3a 20 68 69 00"},
      {"name changed", EncodeUserNameChanged(3, "Bo"), "0a 00 e2 00 03 00 03 42 6f 00"},
      {"channel entered", EncodeChannelEntered("Lobby", 8, users),
       "1e 00 fb 00 06 4c 6f 62 62 79 00 08 00 02 00 "
       "01 00 00 00 02 41 00 02 00 01 00 03 42 6f 00"},
      {"user joined", EncodeUserJoined(users[1]), "0c 00 fc 00 02 00 01 00 03 42 6f 00"},
      {"user left", EncodeId(MSG_LOBBY_USER_LEFT, 2), "06 00 fd 00 02 00"},
      {"flag set", EncodeId(MSG_LOBBY_USER_FLAG_SET, 2), "06 00 fe 00 02 00"},
      {"flag cleared", EncodeId(MSG_LOBBY_USER_FLAG_CLEARED, 2), "06 00 ff 00 02 00"},
      {"channel list", EncodeChannelList(channels),
       "1a 00 05 01 02 00 00 00 08 00 06 4c 6f 62 62 79 00 01 00 06 54 72 61 64 65 00"},
      {"channel added", EncodeChannelAdded(channels[1]), "0d 00 06 01 01 00 06 54 72 61 64 65 00"},
      {"channel removed", EncodeId(MSG_LOBBY_CHANNEL_REMOVED, 1), "06 00 07 01 01 00"},
      {"game list", EncodeGameList(games),
       "13 00 0f 01 01 00 00 00 05 00 01 00 7f 00 00 01 02 41 00"},
      {"game added", EncodeGameAdded(games[0]), "0f 00 10 01 05 00 01 00 7f 00 00 01 02 41 00"},
      {"game removed", EncodeId(MSG_LOBBY_GAME_REMOVED, 5), "06 00 11 01 05 00"},
      {"in progress", EncodeId(MSG_LOBBY_GAME_IN_PROGRESS, 5), "06 00 12 01 05 00"},
      {"game open", EncodeId(MSG_LOBBY_GAME_OPEN, 5), "06 00 13 01 05 00"},
      {"ping", EncodeEmpty(MSG_LOBBY_PING), "04 00 f5 01"},
      {"welcome", EncodeWelcome(400, 64, 64), "0a 00 85 03 90 01 40 00 40 00"},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.what);
    Block bytes = Hex(f.hex);
    EXPECT_EQ(f.encoded, bytes);
    ServerMessage m;
    ASSERT_EQ(DecodeServerMessage(bytes, &m), DecodeResult::kOk);
    EXPECT_EQ(Reencode(m), bytes);
  }
  // Taken by position: channel entered must stay the third fixture.
  ServerMessage entered;
  ASSERT_EQ(DecodeServerMessage(Hex(fixtures[2].hex), &entered), DecodeResult::kOk);
  EXPECT_EQ(entered.text, "Lobby");
  EXPECT_EQ(entered.number, 8);
  EXPECT_EQ(entered.users, users);

  // The table: 4 bytes of frame, then 100 entries of 40 bytes.
  Block table = EncodeHighScores(scores);
  ASSERT_EQ(table.size(), 4004u);
  // The length 4004 is 0x0fa4, sent as a4 0f.
  EXPECT_EQ(Block(table.begin(), table.begin() + 8), Hex("a4 0f 2c 01 41 63 65 00"));
  // The first entry starts at byte 4 and its name takes 32, so the score starts at 36: 1000 is e8
  // 03 00 00, followed by 2 and 7 in two bytes each.
  EXPECT_EQ(Block(table.begin() + 36, table.begin() + 44), Hex("e8 03 00 00 02 00 07 00"));
  // Byte 44 starts the second entry. Places nobody has taken are sent too, under the unused name.
  EXPECT_EQ(table[44], '-');  // "- Unused -"
  ServerMessage decoded;
  ASSERT_EQ(DecodeServerMessage(table, &decoded), DecodeResult::kOk);
  EXPECT_EQ(Reencode(decoded), table);
}

TEST(LobbyProtocol, NamesAreCutToTheirFieldOnBothSides) {
  const std::string longName(40, 'x');
  Block login = EncodeLogin(longName);
  ASSERT_EQ(login.size(), 40u);
  // The name field covers bytes 4 to 35. Of the 40 letters 31 remain, and the last byte of the
  // field stays 0 to end the name.
  EXPECT_EQ(std::string(login.begin() + 4, login.begin() + 35), std::string(31, 'x'));
  EXPECT_EQ(login[35], 0);

  // A server string longer than the field: 31 characters are kept, and the
  // rest of it is still skipped.
  Block b = Hex("32 00 fc 00 02 00 00 00 28");
  for (int i = 0; i < 40; ++i) b.push_back('y');
  // The header was written with 32, but the block holds 9 + 40 = 49 bytes, 0x31. Without this the
  // decoder would refuse it for its length. The high byte can stay 0 as the size is below 256.
  b[0] = static_cast<u8>(b.size());
  ServerMessage m;
  ASSERT_EQ(DecodeServerMessage(b, &m), DecodeResult::kOk);
  // A decoder that stopped reading after 31 letters would leave nine bytes over, and left-over
  // bytes make a block malformed.
  EXPECT_EQ(m.users.at(0).name, std::string(31, 'y'));

  // An empty server string (n = 0) and a count of 0 are fine; the two bytes
  // after a list's count are skipped whatever they hold.
  ASSERT_EQ(DecodeServerMessage(Hex("07 00 e2 00 03 00 00"), &m), DecodeResult::kOk);
  // With a length byte of 0 there is no end byte either; the block stops right there.
  EXPECT_EQ(m.text, "");
  ASSERT_EQ(DecodeServerMessage(Hex("08 00 0f 01 00 00 ab cd"), &m), DecodeResult::kOk);
  EXPECT_TRUE(m.games.empty());
}

TEST(LobbyProtocol, MalformedBlocksAreRefusedOnBothSides) {
  struct Bad {
    const char* what;
    std::string hex;
  };
  // The first three blocks are wrong in their frame. In the others the length matches the bytes
  // present, so the check of the payload has to refuse them: a good login has 40 bytes, and these
  // have 39 and 41.
  const Bad toServer[] = {
      {"shorter than a frame", "02 00"},
      {"length above the block", "09 00 d3 00 41 00"},
      {"length below the block", "05 00 d3 00 41 00"},
      {"login one byte short", "27 00 c9 00 " + Zeros(32) + "01 03 c8"},
      {"login one byte long", "29 00 c9 00 " + Zeros(32) + "01 03 c8 02 00"},
      {"chat without its end byte", "06 00 d3 00 41 42"},
      {"chat with bytes after the end", "07 00 d3 00 41 00 42"},
      {"chat without text", "04 00 d3 00"},
      {"join channel cut", "05 00 de 00 01"},
      {"join channel long", "07 00 de 00 01 00 00"},
      {"create game with payload", "05 00 e7 00 00"},
      {"score cut", "2b 00 2f 01 " + Zeros(39)},
      {"external game without number", "04 00 59 02"},
  };
  for (const Bad& b : toServer) {
    SCOPED_TRACE(b.what);
    ClientMessage m;
    EXPECT_EQ(DecodeClientMessage(Hex(b.hex), &m), DecodeResult::kMalformed);
  }
  // Counts and lengths sent by a server must be held against the bytes that remain. The count of
  // 65535 is followed by three bytes, and the string that claims 10 has 3. The block of scores has
  // 4000 bytes, four short of a full table.
  const Bad toClient[] = {
      {"length above the block", "0c 00 d3 00 41 00"},
      {"chat without its end byte", "05 00 d3 00 41"},
      {"user count above the records",
       "1e 00 fb 00 06 4c 6f 62 62 79 00 08 00 03 00 "
       "01 00 00 00 02 41 00 02 00 01 00 03 42 6f 00"},
      {"user count of 65535", "0d 00 fb 00 01 00 08 00 ff ff 01 00 00"},
      {"string longer than the block", "0a 00 e2 00 03 00 0a 42 6f 00"},
      {"channel list without its skipped bytes", "06 00 05 01 00 00"},
      {"game cut in its address", "0a 00 10 01 05 00 00 00 7f 00"},
      {"game without its name", "0c 00 10 01 05 00 00 00 7f 00 00 01"},
      {"bytes left over", "0a 00 fd 00 02 00 03 00 04 00"},
      {"ninety-nine scores", "a0 0f 2c 01 " + Zeros(3996)},
      {"welcome with two capacities", "08 00 85 03 90 01 40 00"},
      {"user left without id", "04 00 fd 00"},
      {"ping with payload", "05 00 f5 01 00"},
  };
  for (const Bad& b : toClient) {
    SCOPED_TRACE(b.what);
    ServerMessage m;
    EXPECT_EQ(DecodeServerMessage(Hex(b.hex), &m), DecodeResult::kMalformed);
  }
  // Ids of the other direction or of nobody are unknown, not malformed.
  ClientMessage cm;
  // These blocks are well formed, so the id alone decides the result. Chat or ping would not do
  // here, since both directions know them.
  EXPECT_EQ(DecodeClientMessage(EncodeWelcome(1, 1, 1), &cm), DecodeResult::kUnknownId);
  ServerMessage sm;
  EXPECT_EQ(DecodeServerMessage(EncodeEmpty(MSG_LOBBY_LOGOFF), &sm), DecodeResult::kUnknownId);
  // e7 03 is 999, an id neither side uses.
  EXPECT_EQ(DecodeServerMessage(Hex("04 00 e7 03"), &sm), DecodeResult::kUnknownId);
}

TEST(LobbyProtocol, EncodersRefuseWhatWouldNotFitOneBlock) {
  // Names of 31 letters are the longest that fit, which makes each user 2 + 2 + 1 + 32 = 37 bytes.
  // 500 of them need 18,500 bytes before the frame and title, 400 need 14,800; the limit lies
  // between. An empty block is how an encoder refuses.
  std::vector<LobbyUserRecord> many(500, LobbyUserRecord{1, 0, std::string(31, 'n')});
  EXPECT_TRUE(EncodeChannelEntered("Lobby", 8, many).empty());
  many.resize(400);
  EXPECT_FALSE(EncodeChannelEntered("Lobby", 8, many).empty());
  // The text alone is as long as the largest block, so the frame and the end byte no longer fit.
  EXPECT_TRUE(EncodeChat(std::string(kMaxBlock, 'c')).empty());
}

}  // namespace
}  // namespace lobby
