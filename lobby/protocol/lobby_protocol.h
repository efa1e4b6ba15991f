// The messages between the game's lobby client and a lobby server, encoded
// and decoded in one place for the game, our server and the tests.
//
// A block on the TCP stream (little-endian, packed):
//   0  u16 total length, these two bytes included (4..16,384)
//   2  u16 message id (LobbyMsgId)
//   4  ...  payload
//
// Payload texts:
//   client text   the characters, then one zero byte ending the payload
//   server string u8 n, then n bytes: the characters and their zero
//                 (n = characters + 1, at most 31 characters kept)
//   chat text     as a client text
// Records in server messages:
//   user     u16 id, u16 flags (bit 0: in a game), server string name
//   channel  u16 id, server string name (id bit 3: games allowed there)
//   game     u16 id, u16 flags (bit 0: in progress), 4 bytes IPv4 address
//            (first octet first), server string name
//   score    one 40-byte high-score entry (high_scores.h)
// Ids 0xFFFF are never sent as user, channel or game ids.
//
// Client to server:
//   201 LOGIN            char[32] company name, u8 1, 3, 200, 2
//   211 CHAT             client text "name: line"
//   212 COMMAND          client text beginning with '/'
//   221 ENTER_CHANNEL    client text: channel name
//   222 JOIN_CHANNEL     u16 channel id
//   232 JOIN_GAME        u16 game id of the listed game joined, or nothing
//                        (a client that does not name it)
//   231 CREATE_GAME, 233 GAME_CLOSED, 234 GAME_STARTED,
//   236 RETURN, 241 LOGOFF, 302 REQUEST_HIGH_SCORES, 501 PING: no payload
//   303 SUBMIT_HIGH_SCORE one score
//   601 EXTERNAL_GAME_STARTED, 602 EXTERNAL_GAME_ENDED: u16 game number
// Server to client:
//   211 CHAT             chat text
//   226 USER_NAME_CHANGED u16 user id, server string new name
//   251 CHANNEL_ENTERED  server string name, u16 id, u16 n, n users
//   252 USER_JOINED      one user
//   253 USER_LEFT, 254 USER_FLAG_SET, 255 USER_FLAG_CLEARED: u16 user id
//   261 CHANNEL_LIST     u16 n, 2 unused bytes, n channels
//   262 CHANNEL_ADDED    one channel; 263 CHANNEL_REMOVED u16 id
//   271 GAME_LIST        u16 n, 2 unused bytes, n games
//   272 GAME_ADDED       one game; 273 GAME_REMOVED, 274 GAME_IN_PROGRESS,
//   275 GAME_OPEN: u16 game id
//   300 HIGH_SCORES      100 scores
//   501 PING             no payload
//   901 WELCOME          u16 user, channel and game capacities
//
// Decoding checks every length, count and string against the bytes of the
// block: a block is malformed when its length field differs from its size,
// a field runs past its end, a text lacks its end byte, or bytes are left
// over. Encoders return an empty block when the message would not fit in
// 16,384 bytes.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "protocol/high_scores.h"

namespace lobby {

enum LobbyMsgId : u16 {
  MSG_LOBBY_LOGIN = 201,
  MSG_LOBBY_CHAT = 211,
  MSG_LOBBY_COMMAND = 212,
  MSG_LOBBY_ENTER_CHANNEL = 221,
  MSG_LOBBY_JOIN_CHANNEL = 222,
  MSG_LOBBY_USER_NAME_CHANGED = 226,
  MSG_LOBBY_CREATE_GAME = 231,
  MSG_LOBBY_JOIN_GAME = 232,
  MSG_LOBBY_GAME_CLOSED = 233,
  MSG_LOBBY_GAME_STARTED = 234,
  MSG_LOBBY_RETURN = 236,
  MSG_LOBBY_LOGOFF = 241,
  MSG_LOBBY_CHANNEL_ENTERED = 251,
  MSG_LOBBY_USER_JOINED = 252,
  MSG_LOBBY_USER_LEFT = 253,
  MSG_LOBBY_USER_FLAG_SET = 254,
  MSG_LOBBY_USER_FLAG_CLEARED = 255,
  MSG_LOBBY_CHANNEL_LIST = 261,
  MSG_LOBBY_CHANNEL_ADDED = 262,
  MSG_LOBBY_CHANNEL_REMOVED = 263,
  MSG_LOBBY_GAME_LIST = 271,
  MSG_LOBBY_GAME_ADDED = 272,
  MSG_LOBBY_GAME_REMOVED = 273,
  MSG_LOBBY_GAME_IN_PROGRESS = 274,
  MSG_LOBBY_GAME_OPEN = 275,
  MSG_LOBBY_HIGH_SCORES = 300,
  MSG_LOBBY_REQUEST_HIGH_SCORES = 302,
  MSG_LOBBY_SUBMIT_HIGH_SCORE = 303,
  MSG_LOBBY_PING = 501,
  MSG_LOBBY_EXTERNAL_GAME_STARTED = 601,
  MSG_LOBBY_EXTERNAL_GAME_ENDED = 602,
  MSG_LOBBY_WELCOME = 901,
};

constexpr std::size_t kMinBlock = 4;
constexpr std::size_t kMaxBlock = 16384;
constexpr std::size_t kNameField = 32;  // 31 characters and a zero
constexpr u16 kNoId = 0xFFFF;
constexpr u16 kChannelGamesAllowed = 0x0008;
constexpr u16 kUserInGame = 0x0001;
constexpr u16 kGameInProgress = 0x0001;
constexpr std::array<u8, 4> kLoginConstants = {1, 3, 200, 2};

// The lobby server's endpoint, shared by the server and the game.
constexpr u16 kDefaultLobbyPort = 5027;
constexpr const char* kLobbyPortSetting = "VENDARIA_LOBBY_PORT";

struct LobbyUserRecord {
  u16 id = 0;
  u16 flags = 0;
  std::string name;
  bool operator==(const LobbyUserRecord&) const = default;
};

struct LobbyChannelRecord {
  u16 id = 0;
  std::string name;
  bool operator==(const LobbyChannelRecord&) const = default;
};

struct LobbyGameRecord {
  u16 id = 0;
  u16 flags = 0;
  u32 address = 0;  // host order: 0x7F000001 is 127.0.0.1
  std::string name;
  bool operator==(const LobbyGameRecord&) const = default;
};

// A message a client sent, decoded. Only the fields of its id are set.
struct ClientMessage {
  u16 id = 0;
  // LOGIN: the company name; CHAT, COMMAND, ENTER_CHANNEL: the text.
  std::string text;
  std::array<u8, 4> loginConstants{};
  // JOIN_CHANNEL: the channel id; JOIN_GAME: the game id, when hasNumber;
  // EXTERNAL_*: the game number.
  u16 number = 0;
  bool hasNumber = false;
  HighScoreEntry score;  // SUBMIT_HIGH_SCORE
};

// A message a server sent, decoded. Only the fields of its id are set.
struct ServerMessage {
  u16 id = 0;
  // CHAT: the text; CHANNEL_ENTERED: the channel's name; USER_NAME_CHANGED:
  // the new name.
  std::string text;
  // The id of USER_LEFT, USER_FLAG_*, CHANNEL_REMOVED, GAME_REMOVED,
  // GAME_IN_PROGRESS, GAME_OPEN, USER_NAME_CHANGED; CHANNEL_ENTERED's channel.
  u16 number = 0;
  std::array<u16, 3> capacities{};  // WELCOME: users, channels, games
  std::vector<LobbyUserRecord> users;
  std::vector<LobbyChannelRecord> channels;
  std::vector<LobbyGameRecord> games;
  std::vector<HighScoreEntry> scores;
};

enum class [[nodiscard]] DecodeResult{
    kOk,
    kUnknownId,  // a whole block whose id this side does not take
    kMalformed,
};

// One block, length field first. On anything but kOk *out holds only the id
// (0 when the block is too short to have one).
DecodeResult DecodeClientMessage(std::span<const u8> block, ClientMessage* out);
DecodeResult DecodeServerMessage(std::span<const u8> block, ServerMessage* out);

// The id of a block, 0 when shorter than 4 bytes.
u16 BlockId(std::span<const u8> block);

using Block = std::vector<u8>;

// Client to server.
Block EncodeLogin(std::string_view companyName);
// CHAT, COMMAND or ENTER_CHANNEL with its text as given.
Block EncodeClientText(u16 id, std::string_view text);
Block EncodeJoinChannel(u16 channelId);
Block EncodeJoinGame(u16 gameId);
Block EncodeSubmitHighScore(const HighScoreEntry& entry);
Block EncodeExternalGame(u16 id, u16 gameNumber);
// Any message without payload (also the server's PING).
Block EncodeEmpty(u16 id);

// Server to client.
Block EncodeChat(std::string_view text);
Block EncodeUserNameChanged(u16 userId, std::string_view name);
Block EncodeChannelEntered(std::string_view name, u16 channelId,
                           std::span<const LobbyUserRecord> users);
Block EncodeUserJoined(const LobbyUserRecord& user);
// USER_LEFT, USER_FLAG_*, CHANNEL_REMOVED, GAME_REMOVED, GAME_IN_PROGRESS,
// GAME_OPEN.
Block EncodeId(u16 id, u16 recordId);
Block EncodeChannelList(std::span<const LobbyChannelRecord> channels);
Block EncodeChannelAdded(const LobbyChannelRecord& channel);
Block EncodeGameList(std::span<const LobbyGameRecord> games);
Block EncodeGameAdded(const LobbyGameRecord& game);
Block EncodeHighScores(const HighScoreTable& table);
Block EncodeWelcome(u16 users, u16 channels, u16 games);

// Bytes a record takes on the wire.
std::size_t UserRecordSize(const LobbyUserRecord& user);

}  // namespace lobby
