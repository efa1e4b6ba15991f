// The game's side of the online lobby: the link to the lobby server, the
// server's lists of users in the current channel, of channels and of hosted
// games, the online high-score table, the chat box and one sender per client
// message.
//
// Nothing the server sends is trusted: every block is decoded whole against
// the bytes received before anything changes, the capacities of WELCOME are
// capped, list counts are the records stored, and names are cut to their
// field.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "content/sprite_names.h"
#include "protocol/high_scores.h"
#include "protocol/lobby_protocol.h"

class ListBox;
class ScrollBar;

namespace lobby {

constexpr int kChatLineCount = 24;
constexpr std::size_t kChatLineWidth = 60;
constexpr u8 kChatNotice = palette::kNoticeText;
constexpr u8 kChatText = palette::kWhite;
constexpr u8 kChatError = palette::kErrorRed;
constexpr std::size_t kMaxChatSend = 200;
constexpr std::size_t kMaxChatLine = 299;
constexpr std::size_t kMaxChannelName = 31;
// The most records kept per list, whatever WELCOME asks for.
constexpr u16 kMaxUsers = 4096;
constexpr u16 kMaxChannels = 1024;
constexpr u16 kMaxGames = 1024;

// The lobby server's endpoint: VENDARIA_LOBBY_HOST (127.0.0.1) and
// VENDARIA_LOBBY_PORT (5027).
constexpr const char* kLobbyHostSetting = "VENDARIA_LOBBY_HOST";
constexpr const char* kDefaultLobbyHost = "127.0.0.1";

struct ChatLine {
  char text[kChatLineWidth + 1] = {};
  u8 colour = 0;
};

class LobbyClient {
 public:
  LobbyClient() = default;
  ~LobbyClient();
  LobbyClient(const LobbyClient&) = delete;
  LobbyClient& operator=(const LobbyClient&) = delete;

  // Opens LobbyLink to the server of the settings: 0, or -1 with LastError()
  // naming the address and what to do.
  [[nodiscard]] int Connect();
  // Logs off and closes the link, drops the lists. Returns 0.
  int Disconnect();
  // Handles every block waiting on the link; scratch holds a whole block.
  // A link the server closed empties the lists and says so in the chat box.
  void Poll(u8* scratch, std::size_t capacity);
  // The link is open but the server has gone: LobbyLink stays set, so a
  // game's end still comes back to the lobby, and nothing is sent.
  bool Lost() const { return lost_; }
  // The chat box's lines that say the server has gone and what to do.
  void PrintLost();
  // One received block, length field first. False when it is malformed or
  // not a server message: then nothing changes.
  [[nodiscard]] bool HandleBlock(std::span<const u8> block);

  // Every record free, the counts 0.
  void ClearLists();
  // Empties the chat box's lines; their colours stay.
  void ClearChat();
  // Adds a text to the chat box, broken into lines of 60 before a blank,
  // and shorter where a line would not fit chatWidth pixels.
  void PrintLine(u8 colour, std::string_view text);

  // Senders; each requires an open link and does nothing without one.
  void SendLogin();
  void SendChat(std::string_view text);
  void SendLogoff();
  void SendEnterChannel(std::string_view name);
  void SendJoinChannel(u16 id);
  void SendCreateGame();
  // Names the listed game joined, so the lobby counts the player in it alone.
  void SendJoinGame(u16 gameId);
  // RETURN, then the lists are emptied until the server sends them again.
  void SendReturn();
  void SendGameClosed();
  void SendGameStarted();
  void SendHighScore(const HighScoreEntry& entry);
  // The table shows placeholders until the server's answer.
  void RequestHighScores();
  // One message on a connection of its own, without logging in. False when
  // the server could not be reached.
  [[nodiscard]] bool AnnounceExternalStart(u16 number);
  [[nodiscard]] bool AnnounceExternalEnd(u16 number);

  // The lobby windows' lists from the records; the user and game lists
  // narrow beside their scroll bar from 17 records on.
  void FillUserList(ListBox* list, ScrollBar* bar) const;
  void FillGameList(ListBox* list, ScrollBar* bar) const;
  void FillChannelList(ListBox* list) const;

  // The record with that id among all records, or null.
  const LobbyGameRecord* FindGame(u16 id) const;
  // The records up to the capacity; free ones have id kNoId.
  std::span<const LobbyUserRecord> Users() const { return users_; }
  std::span<const LobbyChannelRecord> Channels() const { return channels_; }
  std::span<const LobbyGameRecord> Games() const { return games_; }
  u16 UserCount() const { return userCount_; }
  u16 ChannelCount() const { return channelCount_; }
  u16 GameCount() const { return gameCount_; }
  std::string_view ChannelName() const { return channelName_; }
  u16 ChannelId() const { return channelId_; }
  const HighScoreTable& HighScores() const { return scores_; }
  // The own name as the server named the login (a taken name numbered), or
  // until it has, as the login carried it (31 characters, no outer blanks);
  // renamed with the server's rename: the name chat lines begin with.
  const std::string& LoginName() const { return loginName_; }
  // The company name a game goes under: while the lobby link is open, the
  // login's name, by which the lobby matches the host's results to the
  // login that played; otherwise `own`.
  std::string CompanyNameToPlay(std::string_view own) const;
  const std::array<ChatLine, kChatLineCount>& ChatLines() const { return chat_; }
  const std::string& LastError() const { return lastError_; }
  // "host:port" of the last Connect, for the player's dialog.
  const std::string& LastAddress() const { return lastAddress_; }

  // Called when the user or game list changed, and when the channel list
  // changed (the lobby screens redraw).
  void (*onListsChanged)() = nullptr;
  void (*onChannelsChanged)() = nullptr;
  // The own company name: the login's name, renamed when the server renames
  // the player's own login on its /nick (not for the number a taken name
  // gets).
  char* companyName = nullptr;
  std::size_t companyNameSize = 0;
  // The chat box's text width and how wide a text draws in its font; no
  // measure breaks by characters alone.
  std::function<u32(std::string_view)> measureChat;
  u32 chatWidth = 0;

 private:
  void Send(const Block& block);
  void ListsChanged() const;
  void ChannelsChanged() const;
  void FreeArrays();
  [[nodiscard]] bool SendOnce(u16 id, u16 number);

  std::vector<LobbyUserRecord> users_;
  std::vector<LobbyChannelRecord> channels_;
  std::vector<LobbyGameRecord> games_;
  u16 userCount_ = 0;
  u16 channelCount_ = 0;
  u16 gameCount_ = 0;
  HighScoreTable scores_{};
  std::string channelName_;
  u16 channelId_ = kNoId;
  std::array<ChatLine, kChatLineCount> chat_{};
  std::string lastError_;
  std::string lastAddress_;
  std::string loginName_;
  // The name the player's last /nick asked for, and the own user id once a
  // rename showed it: only the own login's rename renames the player.
  std::string nickWanted_;
  u16 ownId_ = kNoId;
  // The block after WELCOME, which may name the own login.
  bool ownNameNext_ = false;
  bool lost_ = false;
};

extern LobbyClient Lobby;

}  // namespace lobby
