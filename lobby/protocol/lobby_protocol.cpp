/*
 * Turns lobby messages into byte blocks and back, for both directions. A block is a u16 length
 * that counts the whole block, a u16 id and the payload. Encoders start with Begin, append fields
 * and end in Finish, which fills in the length. Decoders check the frame with OpenBlock, switch on
 * the id and read into a local message, which reaches the caller once the payload has been used up
 * exactly. Each record's writer and reader must keep the same field order.
 */
#include "protocol/lobby_protocol.h"

#include <cstring>

#include "base/bytes.h"

namespace lobby {
namespace {

// One byte of the name field is kept for the ending zero, which leaves 31 characters.
constexpr std::size_t kMaxNameChars = kNameField - 1;

// Cuts at the first zero, then at 31 characters. Without a zero, find gives npos and substr keeps
// the whole name.
std::string_view CutName(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  return name.substr(0, kMaxNameChars);
}

// Starts a block; Finish patches its length.
ByteWriter Begin(u16 id) {
  ByteWriter w;
  w.U16(0);
  w.U16(id);
  return w;
}

// An empty block is the sign of failure, for a writer error or a block above kMaxBlock. The length
// can be set only here, when the payload is complete.
Block Finish(ByteWriter& w) {
  if (!w.ok() || w.size() > kMaxBlock) return {};
  w.PatchU16(0, static_cast<u16>(w.size()));
  return w.Take();
}

// The count byte includes the ending zero: "Ace" goes out as 4, 'A', 'c', 'e', 0. CutName keeps
// the count at 32 or less, so it fits the byte.
void WriteServerString(ByteWriter& w, std::string_view text) {
  std::string_view cut = CutName(text);
  w.U8(static_cast<u8>(cut.size() + 1));
  w.Bytes(cut.data(), cut.size());
  w.U8(0);
}

// The n bytes go into a 32-byte field read as a zero-terminated text; bytes
// beyond the field are consumed and dropped.
std::string ReadServerString(ByteReader& r) {
  u8 n = r.U8();
  std::span<const u8> bytes = r.View(n);
  char field[kNameField] = {};
  std::size_t keep = bytes.size() < kNameField ? bytes.size() : kNameField;
  if (keep) std::memcpy(field, bytes.data(), keep);
  // With 32 or more bytes the last one kept is overwritten, so the name has at most 31 characters
  // and strnlen finds an end.
  field[kNameField - 1] = '\0';
  return std::string(field, strnlen(field, kNameField));
}

// A text whose first zero is the payload's last byte.
[[nodiscard]] bool ReadTextToEnd(ByteReader& r, std::string* out) {
  std::span<const u8> rest = r.View(r.remaining());
  // The empty test must come first, as back() needs at least one byte.
  if (rest.empty() || rest.back() != 0) return false;
  const char* chars = reinterpret_cast<const char*>(rest.data());
  std::size_t n = strnlen(chars, rest.size());
  // A zero before the end is refused: for "a", 0, "b", 0 the count is 1, not 3.
  if (n != rest.size() - 1) return false;
  out->assign(chars, n);
  return true;
}

void WriteText(ByteWriter& w, std::string_view text) {
  // Cutting at the first zero keeps the text in the form ReadTextToEnd accepts. An empty text
  // still sends its one zero byte.
  text = text.substr(0, text.find('\0'));
  w.Bytes(text.data(), text.size());
  w.U8(0);
}

void WriteAddress(ByteWriter& w, u32 address) {
  // Highest byte first, unlike the little-endian id: 0x7F000001 goes out as 7F 00 00 01.
  for (int shift = 24; shift >= 0; shift -= 8) w.U8(static_cast<u8>(address >> shift));
}

u32 ReadAddress(ByteReader& r) {
  u32 a = 0;
  for (int i = 0; i < 4; ++i) a = (a << 8) | r.U8();
  return a;
}

void WriteUser(ByteWriter& w, const LobbyUserRecord& u) {
  w.U16(u.id);
  w.U16(u.flags);
  WriteServerString(w, u.name);
}

LobbyUserRecord ReadUser(ByteReader& r) {
  LobbyUserRecord u;
  u.id = r.U16();
  u.flags = r.U16();
  u.name = ReadServerString(r);
  return u;
}

void WriteChannel(ByteWriter& w, const LobbyChannelRecord& c) {
  w.U16(c.id);
  WriteServerString(w, c.name);
}

LobbyChannelRecord ReadChannel(ByteReader& r) {
  LobbyChannelRecord c;
  c.id = r.U16();
  c.name = ReadServerString(r);
  return c;
}

void WriteGame(ByteWriter& w, const LobbyGameRecord& g) {
  w.U16(g.id);
  w.U16(g.flags);
  WriteAddress(w, g.address);
  WriteServerString(w, g.name);
}

LobbyGameRecord ReadGame(ByteReader& r) {
  LobbyGameRecord g;
  g.id = r.U16();
  g.flags = r.U16();
  g.address = ReadAddress(r);
  g.name = ReadServerString(r);
  return g;
}

// Reads `count` records; a count larger than the bytes could hold fails
// before anything is reserved.
template <typename Record, typename ReadFn>
[[nodiscard]] bool ReadRecords(ByteReader& r, u16 count, std::size_t minSize, ReadFn read,
                               std::vector<Record>* out) {
  // minSize is the size of a record with no name bytes and must not be 0. With 12 bytes left and a
  // minSize of 5, a count of 3 fails, since 12 / 5 = 2.
  if (count > r.remaining() / minSize) return false;
  out->reserve(count);
  for (u16 i = 0; i < count && r.ok(); ++i) out->push_back(read(r));
  return r.ok();
}

// The block's frame: a length field equal to its size. Leaves the reader
// at the payload.
[[nodiscard]] bool OpenBlock(std::span<const u8> block, ByteReader* r, u16* id) {
  *id = BlockId(block);
  // The id is already set at this point, so a caller can report which message had a bad frame.
  if (block.size() < kMinBlock || block.size() > kMaxBlock) return false;
  *r = ByteReader(block);
  u16 length = r->U16();
  // Steps over the id, which BlockId has taken from the same bytes.
  r->U16();
  return length == block.size();
}

}  // namespace

// Gives 0 for a block too short to hold an id; the low byte comes first.
u16 BlockId(std::span<const u8> block) {
  if (block.size() < kMinBlock) return 0;
  return static_cast<u16>(block[2] | block[3] << 8);
}

// On failure *out holds default values and the id, without any half-read fields.
DecodeResult DecodeClientMessage(std::span<const u8> block, ClientMessage* out) {
  *out = ClientMessage{};
  ByteReader r;
  u16 id = 0;
  if (!OpenBlock(block, &r, &id)) {
    out->id = id;
    return DecodeResult::kMalformed;
  }
  ClientMessage m;
  m.id = id;
  bool ok = true;
  switch (id) {
    case MSG_LOBBY_LOGIN: {
      char name[kNameField];
      ReadFixedString(r, name, kNameField);
      m.text.assign(name, strnlen(name, kNameField));
      // The constants are handed on as received; they are not compared with kLoginConstants here.
      r.Bytes(m.loginConstants.data(), m.loginConstants.size());
      break;
    }
    case MSG_LOBBY_CHAT:
    case MSG_LOBBY_COMMAND:
    case MSG_LOBBY_ENTER_CHANNEL:
      ok = ReadTextToEnd(r, &m.text);
      break;
    case MSG_LOBBY_JOIN_CHANNEL:
    case MSG_LOBBY_EXTERNAL_GAME_STARTED:
    case MSG_LOBBY_EXTERNAL_GAME_ENDED:
      m.number = r.U16();
      break;
    case MSG_LOBBY_SUBMIT_HIGH_SCORE:
      ok = ReadHighScoreEntry(r, &m.score);
      break;
    case MSG_LOBBY_JOIN_GAME:
      // Naming the game is how a player takes part in that one only.
      if (r.remaining() == 2) {
        m.number = r.U16();
        m.hasNumber = true;
      }
      break;
    case MSG_LOBBY_CREATE_GAME:
    case MSG_LOBBY_GAME_CLOSED:
    case MSG_LOBBY_GAME_STARTED:
    case MSG_LOBBY_RETURN:
    case MSG_LOBBY_LOGOFF:
    case MSG_LOBBY_REQUEST_HIGH_SCORES:
    case MSG_LOBBY_PING:
      break;
    default:
      // Returned before the payload is looked at, so an unknown id in a sound frame is told apart
      // from a malformed block.
      out->id = id;
      return DecodeResult::kUnknownId;
  }
  // Three separate failures: a bad text or entry, a read past the end, and bytes left over. The
  // last also refuses a payload on messages that have none.
  if (!ok || !r.ok() || r.remaining() != 0) {
    out->id = id;
    return DecodeResult::kMalformed;
  }
  *out = std::move(m);
  return DecodeResult::kOk;
}

DecodeResult DecodeServerMessage(std::span<const u8> block, ServerMessage* out) {
  *out = ServerMessage{};
  ByteReader r;
  u16 id = 0;
  if (!OpenBlock(block, &r, &id)) {
    out->id = id;
    return DecodeResult::kMalformed;
  }
  ServerMessage m;
  m.id = id;
  bool ok = true;
  switch (id) {
    case MSG_LOBBY_CHAT:
      ok = ReadTextToEnd(r, &m.text);
      break;
    case MSG_LOBBY_USER_NAME_CHANGED:
      m.number = r.U16();
      m.text = ReadServerString(r);
      break;
    case MSG_LOBBY_CHANNEL_ENTERED: {
      m.text = ReadServerString(r);
      m.number = r.U16();
      u16 n = r.U16();
      // The smallest user record is 5 bytes: id 2, flags 2, count byte 1. r.ok() is tested first
      // because n means nothing after a failed read.
      ok = r.ok() && ReadRecords(r, n, 5, ReadUser, &m.users);
      break;
    }
    case MSG_LOBBY_USER_JOINED:
      m.users.push_back(ReadUser(r));
      break;
    case MSG_LOBBY_USER_LEFT:
    case MSG_LOBBY_USER_FLAG_SET:
    case MSG_LOBBY_USER_FLAG_CLEARED:
    case MSG_LOBBY_CHANNEL_REMOVED:
    case MSG_LOBBY_GAME_REMOVED:
    case MSG_LOBBY_GAME_IN_PROGRESS:
    case MSG_LOBBY_GAME_OPEN:
      m.number = r.U16();
      break;
    case MSG_LOBBY_CHANNEL_LIST: {
      u16 n = r.U16();
      // These two bytes are written as 0 by EncodeChannelList; their value is not checked.
      r.Skip(2);
      ok = r.ok() && ReadRecords(r, n, 3, ReadChannel, &m.channels);
      break;
    }
    case MSG_LOBBY_CHANNEL_ADDED:
      m.channels.push_back(ReadChannel(r));
      break;
    case MSG_LOBBY_GAME_LIST: {
      u16 n = r.U16();
      r.Skip(2);
      // The smallest game record is 9 bytes: id 2, flags 2, address 4, count byte 1.
      ok = r.ok() && ReadRecords(r, n, 9, ReadGame, &m.games);
      break;
    }
    case MSG_LOBBY_GAME_ADDED:
      m.games.push_back(ReadGame(r));
      break;
    case MSG_LOBBY_HIGH_SCORES:
      // The table has no count on the wire, so the payload must be exactly 100 * 40 = 4000 bytes.
      m.scores.resize(kHighScoreCount);
      // The reader's ok() after the table decides.
      for (HighScoreEntry& e : m.scores) (void)ReadHighScoreEntry(r, &e);
      break;
    case MSG_LOBBY_WELCOME:
      // The order is that of EncodeWelcome: users, channels, games.
      for (u16& c : m.capacities) c = r.U16();
      break;
    case MSG_LOBBY_PING:
      break;
    default:
      out->id = id;
      return DecodeResult::kUnknownId;
  }
  if (!ok || !r.ok() || r.remaining() != 0) {
    out->id = id;
    return DecodeResult::kMalformed;
  }
  *out = std::move(m);
  return DecodeResult::kOk;
}

Block EncodeLogin(std::string_view companyName) {
  ByteWriter w = Begin(MSG_LOBBY_LOGIN);
  // The cut to 31 characters leaves room for a zero in the 32-byte field.
  w.FixedString(CutName(companyName), kNameField);
  w.Bytes(kLoginConstants.data(), kLoginConstants.size());
  return Finish(w);
}

Block EncodeClientText(u16 id, std::string_view text) {
  ByteWriter w = Begin(id);
  WriteText(w, text);
  return Finish(w);
}

Block EncodeJoinChannel(u16 channelId) {
  return EncodeId(MSG_LOBBY_JOIN_CHANNEL, channelId);
}

// Gives the form with a game number, which decodes with hasNumber set; EncodeEmpty with the same
// id gives the form without one.
Block EncodeJoinGame(u16 gameId) {
  return EncodeId(MSG_LOBBY_JOIN_GAME, gameId);
}

Block EncodeSubmitHighScore(const HighScoreEntry& entry) {
  ByteWriter w = Begin(MSG_LOBBY_SUBMIT_HIGH_SCORE);
  WriteHighScoreEntry(w, entry);
  return Finish(w);
}

Block EncodeExternalGame(u16 id, u16 gameNumber) {
  return EncodeId(id, gameNumber);
}

Block EncodeEmpty(u16 id) {
  ByteWriter w = Begin(id);
  return Finish(w);
}

// Chat has the same id and layout in both directions, so the client's encoder serves here too.
Block EncodeChat(std::string_view text) {
  return EncodeClientText(MSG_LOBBY_CHAT, text);
}

Block EncodeUserNameChanged(u16 userId, std::string_view name) {
  ByteWriter w = Begin(MSG_LOBBY_USER_NAME_CHANGED);
  w.U16(userId);
  WriteServerString(w, name);
  return Finish(w);
}

Block EncodeChannelEntered(std::string_view name, u16 channelId,
                           std::span<const LobbyUserRecord> users) {
  ByteWriter w = Begin(MSG_LOBBY_CHANNEL_ENTERED);
  WriteServerString(w, name);
  w.U16(channelId);
  // Without this test the cast would wrap: 65537 users would be announced as 1.
  if (users.size() > 0xFFFF) return {};
  w.U16(static_cast<u16>(users.size()));
  for (const LobbyUserRecord& u : users) WriteUser(w, u);
  return Finish(w);
}

Block EncodeUserJoined(const LobbyUserRecord& user) {
  ByteWriter w = Begin(MSG_LOBBY_USER_JOINED);
  WriteUser(w, user);
  return Finish(w);
}

Block EncodeId(u16 id, u16 recordId) {
  ByteWriter w = Begin(id);
  w.U16(recordId);
  return Finish(w);
}

Block EncodeChannelList(std::span<const LobbyChannelRecord> channels) {
  if (channels.size() > 0xFFFF) return {};
  ByteWriter w = Begin(MSG_LOBBY_CHANNEL_LIST);
  w.U16(static_cast<u16>(channels.size()));
  // Fills the two bytes that the decoder skips; leaving them out would shift the records.
  w.U16(0);
  for (const LobbyChannelRecord& c : channels) WriteChannel(w, c);
  return Finish(w);
}

Block EncodeChannelAdded(const LobbyChannelRecord& channel) {
  ByteWriter w = Begin(MSG_LOBBY_CHANNEL_ADDED);
  WriteChannel(w, channel);
  return Finish(w);
}

Block EncodeGameList(std::span<const LobbyGameRecord> games) {
  if (games.size() > 0xFFFF) return {};
  ByteWriter w = Begin(MSG_LOBBY_GAME_LIST);
  w.U16(static_cast<u16>(games.size()));
  w.U16(0);
  for (const LobbyGameRecord& g : games) WriteGame(w, g);
  return Finish(w);
}

Block EncodeGameAdded(const LobbyGameRecord& game) {
  ByteWriter w = Begin(MSG_LOBBY_GAME_ADDED);
  WriteGame(w, game);
  return Finish(w);
}

Block EncodeHighScores(const HighScoreTable& table) {
  ByteWriter w = Begin(MSG_LOBBY_HIGH_SCORES);
  for (const HighScoreEntry& e : table) WriteHighScoreEntry(w, e);
  return Finish(w);
}

Block EncodeWelcome(u16 users, u16 channels, u16 games) {
  ByteWriter w = Begin(MSG_LOBBY_WELCOME);
  w.U16(users);
  w.U16(channels);
  w.U16(games);
  return Finish(w);
}

// Must match what WriteUser emits: id, flags, count byte, the cut name and its zero. "Ace" takes 2
// + 2 + 1 + 3 + 1 = 9 bytes.
std::size_t UserRecordSize(const LobbyUserRecord& user) {
  return 2 + 2 + 1 + CutName(user.name).size() + 1;
}

}  // namespace lobby
