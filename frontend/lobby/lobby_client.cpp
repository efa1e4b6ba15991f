/*
 * Keeps the client's side of a lobby session: one link to the server, tables of users, channels
 * and games, a high-score table and the chat lines. Connect opens the link, and Poll must then be
 * called regularly, since it reads the waiting blocks and passes them to HandleBlock, which
 * updates the tables and calls the change hooks. The Send methods encode one message each and go
 * through Send, which drops it when no live link is there. The tables have no slots until the
 * server's welcome gives their sizes. A lost link stays in LobbyLink, marked by lost_, until
 * Disconnect or the next Connect clears it away.
 */
#include "lobby/lobby_client.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "net/net_link.h"
#include "platform/socket.h"
#include "seams/front_end.h"

namespace lobby {

LobbyClient Lobby;

namespace {

// A slot is free when its id is kNoId; the tables keep their size and reuse such slots.
template <typename Record>
Record Free() {
  Record r;
  r.id = kNoId;
  return r;
}

std::string CutName(std::string_view name) {
  return std::string(name.substr(0, std::min(name.size(), kNameField - 1)));
}

// The name the server keeps: the login's field holds 31 characters, and the
// server drops blanks around them.
std::string ServerName(std::string_view name) {
  // Cut first, trim second: two blanks and 31 letters are cut to 31 characters, and trimming then
  // leaves 29 letters.
  std::string cut = CutName(name);
  const std::size_t first = cut.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return cut.substr(first, cut.find_last_not_of(' ') - first + 1);
}

// The port setting, or 0 when it is not a port.
u16 LobbyPort() {
  const char* text = platform::NetSetting(kLobbyPortSetting);
  // An unset or empty setting means the default port, not an error.
  if (!text || !*text) return kDefaultLobbyPort;
  unsigned value = 0;
  const char* end = text + std::strlen(text);
  auto [at, ec] = std::from_chars(text, end, value);
  // The whole text must be the number: "80a" parses as 80 but stops before the end, and "70000" is
  // out of range, so both give 0, which Connect reports.
  if (ec != std::errc() || at != end || value == 0 || value > 65535) return 0;
  return static_cast<u16>(value);
}

// Equal without regard to ASCII case, as the server compares names.
bool SameText(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts matter since tolower is undefined for negative char values, such as umlauts can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Asked for kNoId this would find a free slot, so callers rule that id out beforehand.
template <typename Record>
Record* FindRecord(std::vector<Record>& records, u16 id) {
  for (Record& r : records)
    if (r.id == id) return &r;
  return nullptr;
}

// Returns false for a record without an id and when no slot is free. The callers raise their count
// only on true, which keeps it equal to the records stored.
template <typename Record>
bool StoreInFreeRecord(std::vector<Record>& records, Record record) {
  if (record.id == kNoId) return false;
  for (Record& r : records)
    if (r.id == kNoId) {
      record.name = CutName(record.name);
      r = std::move(record);
      return true;
    }
  return false;
}

// Records 0, 1, 2, ... in message order, as many as fit; the count stored.
template <typename Record>
u16 StoreList(std::vector<Record>& records, const std::vector<Record>& incoming) {
  // The old content goes completely, even if the new list is shorter. Incoming ids 5, kNoId, 7
  // fill slots 0 and 1 and return 2; records beyond the table's size are dropped.
  for (Record& r : records) r = Free<Record>();
  std::size_t stored = 0;
  for (const Record& in : incoming) {
    if (stored == records.size()) break;
    if (in.id == kNoId) continue;
    records[stored] = in;
    records[stored].name = CutName(in.name);
    ++stored;
  }
  return static_cast<u16>(stored);
}

template <typename Record>
bool FreeRecord(std::vector<Record>& records, u16 id, u16* count) {
  Record* r = id == kNoId ? nullptr : FindRecord(records, id);
  if (!r) return false;
  *r = Free<Record>();
  // The count stops at 0 and does not wrap round.
  if (*count) --*count;
  return true;
}

}  // namespace

LobbyClient::~LobbyClient() {
  FreeArrays();
}

// Takes the slots away altogether, where ClearLists just empties them. Until the next welcome
// nothing can be stored.
void LobbyClient::FreeArrays() {
  users_ = {};
  channels_ = {};
  games_ = {};
  userCount_ = channelCount_ = gameCount_ = 0;
}

int LobbyClient::Connect() {
  // A lost link is still set, so it must be cleared away first or the check below would take it
  // for a working one.
  if (LobbyLink && lost_) Disconnect();
  lastError_.clear();
  if (LobbyLink) return 0;
  const char* hostSetting = platform::NetSetting(kLobbyHostSetting);
  std::string host = hostSetting && *hostSetting ? hostSetting : kDefaultLobbyHost;
  u16 port = LobbyPort();
  if (!port) {
    lastError_ = std::string(kLobbyPortSetting) + " is not a port: set it to a number 1 to 65535.";
    return -1;
  }
  NetLink* link = GetNetLinkInstance(NetLinkFlag::kTcp | NetLinkFlag::kClient);
  // The TCP client transport may not be set up yet: it is initialised on demand and then asked for
  // again.
  if (!link && InitNetLink(NetLinkFlag::kTcp | NetLinkFlag::kClient) == kOk)
    link = GetNetLinkInstance(NetLinkFlag::kTcp | NetLinkFlag::kClient);
  std::string where = host + ":" + std::to_string(port);
  lastAddress_ = where;
  if (!link) {
    lastError_ = "No TCP transport for the lobby at " + where + ": reinstall the game.";
    return -1;
  }
  if (link->Connect(host.data(), port) != 0) {
    // The instance is given back on failure. LobbyLink is set only after a successful connect, so
    // a failed attempt leaves it null.
    NetLink::Release(link);
    lastError_ = "Could not reach the lobby server at " + where + ": check " + kLobbyHostSetting +
                 " and " + kLobbyPortSetting + " and that the server runs.";
    return -1;
  }
  LobbyLink = link;
  channelName_.clear();
  channelId_ = kNoId;
  return 0;
}

int LobbyClient::Disconnect() {
  if (!LobbyLink) return 0;
  // The logoff goes out while LobbyLink is still set, and before lost_ is cleared, so that Send
  // skips it on a dead link.
  SendLogoff();
  lost_ = false;
  NetLink* link = LobbyLink;
  LobbyLink = nullptr;
  link->Disconnect();
  NetLink::Release(link);
  FreeArrays();
  return 0;
}

// Takes every waiting block until a receive returns no bytes. The condition is tested again for
// each block, because a hook called from HandleBlock may end the link.
void LobbyClient::Poll(u8* scratch, std::size_t capacity) {
  while (LobbyLink && !lost_) {
    u32 received = 0;
    u32 failed = LobbyLink->Receive(scratch, static_cast<u32>(capacity), &received);
    if (failed) {
      // Ends the loop for this and later calls, so the loss is reported once. The link itself is
      // released by the next Connect or Disconnect.
      lost_ = true;
      lastError_ = "The connection to the lobby server was lost.";
      channelName_.clear();
      channelId_ = kNoId;
      // A dead lobby shows no table of its own either.
      ResetHighScores(&scores_);
      ClearLists();
      ChannelsChanged();
      PrintLost();
      return;
    }
    if (received == 0) return;
    // A malformed block changes nothing.
    (void)HandleBlock({scratch, received});
  }
}

bool LobbyClient::HandleBlock(std::span<const u8> block) {
  ServerMessage m;
  if (DecodeServerMessage(block, &m) != DecodeResult::kOk) return false;
  // The flag is taken and cleared with each decoded message, so only the one directly after the
  // welcome can count as the naming of our own login.
  const bool ownNameDue = ownNameNext_;
  ownNameNext_ = false;
  switch (m.id) {
    case MSG_LOBBY_WELCOME:
      // The server names the table sizes, but the client's own maxima cap them.
      users_.assign(std::min(m.capacities[0], kMaxUsers), Free<LobbyUserRecord>());
      channels_.assign(std::min(m.capacities[1], kMaxChannels), Free<LobbyChannelRecord>());
      games_.assign(std::min(m.capacities[2], kMaxGames), Free<LobbyGameRecord>());
      ownId_ = kNoId;
      ownNameNext_ = true;
      // The slots are already free here; the call sets the counts to 0 and tells the list hook.
      ClearLists();
      PrintLine(kChatNotice, "Welcome to Kestrane.Net");
      break;
    case MSG_LOBBY_CHAT:
      PrintLine(kChatText, m.text);
      break;
    case MSG_LOBBY_CHANNEL_ENTERED:
      channelName_ = CutName(m.text);
      PrintLine(kChatNotice, "Entering " + channelName_ + ".");
      channelId_ = m.number;
      // The message carries the users of the channel entered, so the list is replaced as a whole.
      userCount_ = StoreList(users_, m.users);
      ListsChanged();
      break;
    case MSG_LOBBY_USER_JOINED:
      if (StoreInFreeRecord(users_, m.users[0])) {
        ++userCount_;
        ListsChanged();
      }
      break;
    case MSG_LOBBY_USER_LEFT:
      if (FreeRecord(users_, m.number, &userCount_)) ListsChanged();
      break;
    case MSG_LOBBY_USER_FLAG_SET:
    case MSG_LOBBY_USER_FLAG_CLEARED:
      if (LobbyUserRecord* u = m.number == kNoId ? nullptr : FindRecord(users_, m.number)) {
        if (m.id == MSG_LOBBY_USER_FLAG_SET)
          u->flags |= kUserInGame;
        else
          u->flags &= ~kUserInGame;
        ListsChanged();
      }
      break;
    case MSG_LOBBY_USER_NAME_CHANGED: {
      LobbyUserRecord* u = m.number == kNoId ? nullptr : FindRecord(users_, m.number);
      std::string name = CutName(m.text);
      // Our server names the own login right after its welcome, before any
      // record: the id is ours and the name the one online play goes under
      // (a taken name comes numbered). The player's own company name stays
      // as chosen; the lobby's number is for the lobby alone.
      if (ownNameDue && !u && m.number != kNoId && !name.empty()) {
        ownId_ = m.number;
        loginName_ = std::move(name);
        break;
      }
      if (!u || u->name == name) break;
      // Only the player's own login renames the player: the record of its
      // id, or before that is known, the rename its /nick asked for of the
      // record with its name. A stranger taking or leaving our name is
      // just another user.
      const bool own = ownId_ != kNoId ? u->id == ownId_
                                       : !loginName_.empty() && u->name == loginName_ &&
                                             !nickWanted_.empty() && SameText(name, nickWanted_);
      if (own) {
        // From now on the id decides, so later renames of this record are ours whatever the name.
        // Example: logged in as "Anna" with no id known, "/nick Bea" sets nickWanted_, and a
        // rename of the record "Anna" to "bea" then counts as our own.
        ownId_ = u->id;
        loginName_ = name;
        // The company takes the name the player asked for with its /nick.
        if (!nickWanted_.empty() && companyName && companyNameSize > name.size())
          std::memcpy(companyName, name.c_str(), name.size() + 1);
        // The wish is used up, so a later rename by the server does not change the company name.
        nickWanted_.clear();
      }
      // Comes last: the checks above still need the old name in the record, and the move empties
      // the new one.
      u->name = std::move(name);
      ListsChanged();
      break;
    }
    case MSG_LOBBY_CHANNEL_LIST:
      channelCount_ = StoreList(channels_, m.channels);
      ChannelsChanged();
      break;
    case MSG_LOBBY_CHANNEL_ADDED:
      if (StoreInFreeRecord(channels_, m.channels[0])) {
        ++channelCount_;
        ChannelsChanged();
      }
      break;
    case MSG_LOBBY_CHANNEL_REMOVED:
      if (FreeRecord(channels_, m.number, &channelCount_)) ChannelsChanged();
      break;
    case MSG_LOBBY_GAME_LIST:
      gameCount_ = StoreList(games_, m.games);
      ListsChanged();
      break;
    case MSG_LOBBY_GAME_ADDED:
      if (StoreInFreeRecord(games_, m.games[0])) {
        ++gameCount_;
        ListsChanged();
      }
      break;
    case MSG_LOBBY_GAME_REMOVED:
      if (FreeRecord(games_, m.number, &gameCount_)) ListsChanged();
      break;
    case MSG_LOBBY_GAME_IN_PROGRESS:
    case MSG_LOBBY_GAME_OPEN:
      if (LobbyGameRecord* g = m.number == kNoId ? nullptr : FindRecord(games_, m.number)) {
        if (m.id == MSG_LOBBY_GAME_IN_PROGRESS)
          g->flags |= kGameInProgress;
        else
          g->flags &= ~kGameInProgress;
        ListsChanged();
      }
      break;
    case MSG_LOBBY_HIGH_SCORES:
      // The table is replaced whole or not at all; another number of entries leaves the old one
      // standing.
      if (m.scores.size() != scores_.size()) return false;
      std::copy(m.scores.begin(), m.scores.end(), scores_.begin());
      break;
    case MSG_LOBBY_PING:
      // A ping is answered with the same message.
      Send(EncodeEmpty(MSG_LOBBY_PING));
      break;
    default:
      return false;
  }
  return true;
}

// While a link is set, the name the server knows goes first; otherwise the player's own is used.
std::string LobbyClient::CompanyNameToPlay(std::string_view own) const {
  if (LobbyLink && !loginName_.empty()) return loginName_;
  return std::string(own);
}

// Tells the list hook only, so a caller that also wants the channel display renewed calls
// ChannelsChanged itself, as Poll does.
void LobbyClient::ClearLists() {
  for (auto& r : users_) r = Free<LobbyUserRecord>();
  for (auto& r : channels_) r = Free<LobbyChannelRecord>();
  for (auto& r : games_) r = Free<LobbyGameRecord>();
  userCount_ = channelCount_ = gameCount_ = 0;
  ListsChanged();
}

void LobbyClient::PrintLost() {
  PrintLine(kChatError, "The connection to the lobby server was lost.");
  PrintLine(kChatNotice, "Press Beenden, then Kestrane.Net to log in again.");
}

void LobbyClient::ClearChat() {
  for (ChatLine& line : chat_) line.text[0] = 0;
}

// Each piece of the text pushes the chat up one line and goes in at the bottom, so the oldest line
// drops out. The loop body runs at least once, which makes an empty text a blank line.
void LobbyClient::PrintLine(u8 colour, std::string_view text) {
  std::size_t n = text.size();
  std::size_t p = 0;
  do {
    std::move(chat_.begin() + 1, chat_.end(), chat_.begin());
    ChatLine& line = chat_.back();
    line.colour = colour;
    std::size_t piece = n;
    if (n > kChatLineWidth) {
      // With a width of 60 and blanks at 52 and 60, the piece is 60 long and the next begins with
      // that blank. Index p + 60 still exists since more than 60 characters remain. A word without
      // a blank in reach is cut at the width.
      piece = kChatLineWidth;
      // Break before the last blank within reach; that blank starts the next line.
      for (std::size_t k = kChatLineWidth; k >= 1; --k)
        if (text[p + k] == ' ') {
          piece = k;
          break;
        }
    }
    // Wide letters make a line of 60 wider than the box: shorter, again
    // before a blank where one is, else cut where it fits.
    while (measureChat && chatWidth && piece > 1 &&
           measureChat(text.substr(p, piece)) > chatWidth) {
      // Looks for a blank further left and, without one, gives up a single character before
      // measuring again. A blank at the very start does not count: a piece of 0 would never get
      // through the text.
      std::size_t k = piece - 1;
      while (k >= 1 && text[p + k] != ' ') --k;
      piece = k >= 1 ? k : piece - 1;
    }
    std::memcpy(line.text, text.data() + p, piece);
    line.text[piece] = 0;
    n -= piece;
    p += piece;
  } while (n > 0);
  // The hook runs once for the whole text, however many lines it took.
  ListsChanged();
}

// The pointer leads into games_, so it should not be kept across a Poll, which may refill or free
// the slot.
const LobbyGameRecord* LobbyClient::FindGame(u16 id) const {
  if (id == kNoId) return nullptr;
  for (const LobbyGameRecord& g : games_)
    if (g.id == id) return &g;
  return nullptr;
}

void LobbyClient::Send(const Block& block) {
  // Without a live link the message is dropped silently, so callers need no check of their own.
  if (!LobbyLink || lost_ || block.empty()) return;
  u32 sent = 0;
  // A lost link is noticed when it is next polled, and the lobby says so.
  (void)LobbyLink->Send(const_cast<u8*>(block.data()), static_cast<u32>(block.size()), &sent);
}

void LobbyClient::SendLogin() {
  // Kept at once as the assumed name; the server's naming message replaces it if it chose another.
  loginName_ = ServerName(companyName ? std::string_view(companyName) : std::string_view());
  Send(EncodeLogin(loginName_));
}

void LobbyClient::SendChat(std::string_view text) {
  if (text.empty()) return;
  if (text.size() > kMaxChatSend) text = text.substr(0, kMaxChatSend - 1);
  // Text with a leading slash goes out as a command, without the name in front. "/nick Bea" also
  // notes "Bea" as the wish that HandleBlock compares with the server's rename.
  if (text[0] == '/') {
    // A rename the player asks for; the server's answer renames it.
    if (text.size() > 6 && SameText(text.substr(0, 6), "/nick "))
      nickWanted_ = ServerName(text.substr(6));
    Send(EncodeClientText(MSG_LOBBY_COMMAND, text));
    return;
  }
  // The server takes this name off again and puts its own for us first.
  std::string line =
      (loginName_.empty() ? ServerName(companyName ? companyName : "") : loginName_) + ": ";
  line += text;
  // The limit covers the name in front as well, so a long name leaves less room for the text.
  if (line.size() > kMaxChatLine) line.resize(kMaxChatLine);
  Send(EncodeClientText(MSG_LOBBY_CHAT, line));
}

void LobbyClient::SendLogoff() {
  Send(EncodeEmpty(MSG_LOBBY_LOGOFF));
}

void LobbyClient::SendEnterChannel(std::string_view name) {
  Send(EncodeClientText(MSG_LOBBY_ENTER_CHANNEL,
                        name.substr(0, std::min(name.size(), kMaxChannelName))));
}

void LobbyClient::SendJoinChannel(u16 id) {
  Send(EncodeJoinChannel(id));
}
void LobbyClient::SendCreateGame() {
  Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
}
void LobbyClient::SendJoinGame(u16 gameId) {
  Send(EncodeJoinGame(gameId));
}

void LobbyClient::SendReturn() {
  Send(EncodeEmpty(MSG_LOBBY_RETURN));
  // The lists are emptied without waiting for an answer; the server's next lists fill them again.
  ClearLists();
}

void LobbyClient::SendGameClosed() {
  Send(EncodeEmpty(MSG_LOBBY_GAME_CLOSED));
}
void LobbyClient::SendGameStarted() {
  Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
}
void LobbyClient::SendHighScore(const HighScoreEntry& entry) {
  Send(EncodeSubmitHighScore(entry));
}

void LobbyClient::RequestHighScores() {
  // Blanked before asking, so an earlier table is not taken for the new one. Without a live link
  // the blanks stay.
  for (HighScoreEntry& e : scores_) e = HighScoreEntry::Make(" ", 0, 0, 0);
  Send(EncodeEmpty(MSG_LOBBY_REQUEST_HIGH_SCORES));
}

// Uses an existing link and leaves it open; otherwise it connects, sends and disconnects again.
// False means the connect failed, while true does not prove that the message arrived, since Send
// reports nothing.
bool LobbyClient::SendOnce(u16 id, u16 number) {
  if (LobbyLink) {
    Send(EncodeExternalGame(id, number));
    return true;
  }
  if (Connect() != 0) return false;
  Send(EncodeExternalGame(id, number));
  Disconnect();
  return true;
}

bool LobbyClient::AnnounceExternalStart(u16 number) {
  return SendOnce(MSG_LOBBY_EXTERNAL_GAME_STARTED, number);
}
bool LobbyClient::AnnounceExternalEnd(u16 number) {
  return SendOnce(MSG_LOBBY_EXTERNAL_GAME_ENDED, number);
}

// Either hook may be unset, in which case the change is just not announced.
void LobbyClient::ListsChanged() const {
  if (onListsChanged) onListsChanged();
}
void LobbyClient::ChannelsChanged() const {
  if (onChannelsChanged) onChannelsChanged();
}

}  // namespace lobby
