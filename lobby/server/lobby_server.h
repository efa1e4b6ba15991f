// Our lobby server: one thread over non-blocking sockets. The program calls
// Step in a loop; tests call it between their own sends and receives, with
// the time they choose.
//
// Each connection has a reassembly buffer for the frames it sends and an
// output queue of at most kOutputLimit bytes: a peer that lets it fill is
// dropped. A new connection may log in, ping, log off and announce outside
// games; a logged-in user chats, changes channel, creates and joins games and
// reads and (as the host of a started game) submits high scores.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "platform/socket.h"
#include "protocol/high_scores.h"
#include "protocol/lobby_protocol.h"

namespace lobby {

constexpr std::size_t kOutputLimit = 64 * 1024;
constexpr u32 kPingIntervalMs = 20000;
constexpr u32 kSilenceLimitMs = 60000;
// The system's socket buffers per connection, so a peer that stops reading
// fills our queue soon and memory stays bounded.
constexpr u32 kSocketBufferBytes = 32 * 1024;
// Frames one connection may have handled in one step.
constexpr int kFramesPerStep = 32;

struct ServerSettings {
  platform::SocketAddress listen{0, kDefaultLobbyPort};
  // The game name (in the data folder) of the high-score file.
  std::string scoreFile = "lobby.lst";
  u16 userCapacity = 400;  // a whole channel's user list fits one block
  u16 channelCapacity = 64;
  u16 gameCapacity = 64;
  u32 chatBurst = 5;  // lines at once, then one per chatRefillMs
  u32 chatRefillMs = 1000;
  std::size_t maxChatChars = 200;
  u32 scoresPerGame = 8;
  // Where the server's notices go (stderr when empty).
  std::function<void(std::string_view)> log;
};

// The settings from the environment: VENDARIA_LOBBY_LISTEN (0.0.0.0),
// VENDARIA_LOBBY_PORT (5027), VENDARIA_LOBBY_SCORES ("lobby.lst"). False
// with *error naming the setting when one cannot be used.
bool SettingsFromEnvironment(ServerSettings* out, std::string* error);

class LobbyServer {
 public:
  explicit LobbyServer(ServerSettings settings);
  ~LobbyServer();
  LobbyServer(const LobbyServer&) = delete;
  LobbyServer& operator=(const LobbyServer&) = delete;

  // Listens and loads the high scores. False with *error saying what failed
  // (the address, the file) and what to do.
  bool Start(std::string* error);
  // Waits up to waitMs for traffic, then accepts, reads, handles, writes,
  // pings and drops. nowMs is a millisecond clock (wrapping).
  void Step(u32 nowMs, u32 waitMs);

  // The address it listens on (the port chosen when the setting was 0).
  platform::SocketAddress Address() const;
  std::size_t ConnectionCount() const;
  std::size_t UserCount() const;
  // Bytes held in all reassembly buffers and output queues now, and the most
  // seen at the end of any step.
  std::size_t BufferedBytes() const;
  std::size_t PeakBufferedBytes() const { return peakBuffered_; }
  const HighScoreTable& HighScores() const { return scores_; }

  struct Connection;
  struct Channel;
  struct Game;

 private:
  void Log(std::string_view text) const;
  void Accept(u32 nowMs);
  void Read(Connection& c, u32 nowMs);
  void Write(Connection& c);
  void Handle(Connection& c, std::span<const u8> block, u32 nowMs);
  void Drop(Connection& c, std::string_view reason);
  void Reap();

  // Messages of a logged-in user or a new connection.
  void OnLogin(Connection& c, const ClientMessage& m);
  void OnChat(Connection& c, std::string_view text, u32 nowMs);
  void OnCommand(Connection& c, std::string_view text, u32 nowMs);
  void OnEnterChannel(Connection& c, std::string_view name);
  void OnJoinChannel(Connection& c, u16 id);
  void OnCreateGame(Connection& c);
  void OnGameStarted(Connection& c);
  void OnGameClosed(Connection& c);
  void OnReturn(Connection& c);
  void OnSubmitHighScore(Connection& c, const HighScoreEntry& entry);
  void SetInGame(Connection& c, bool inGame);

  void Queue(Connection& c, const Block& block);
  void Notice(Connection& c, std::string_view text);
  void ToChannel(u16 channelId, const Block& block, const Connection* except = nullptr);
  void ToAllUsers(const Block& block);
  void SendLists(Connection& c);
  void SendChannelEntered(Connection& c);
  void MoveTo(Connection& c, u16 channelId);
  void LeaveChannel(Connection& c);
  void RemoveGame(std::size_t index);
  bool TakeChatToken(Connection& c, u32 nowMs);

  Connection* UserByName(std::string_view name, const Connection* except = nullptr);
  std::string UniqueName(std::string_view wanted, const Connection* except);
  Channel* FindChannel(u16 id);
  Game* HostedGame(const Connection& c, std::size_t* index = nullptr);
  u16 NewUserId();
  u16 NewChannelId();
  u16 NewGameId();

  void LoadScores();
  bool SaveScores();

  ServerSettings settings_;
  platform::SocketHandle listener_ = platform::kNoSocket;
  std::vector<std::unique_ptr<Connection>> connections_;  // arrival order
  std::vector<Channel> channels_;                         // "Lobby" first
  std::vector<Game> games_;
  HighScoreTable scores_;
  u16 nextUserId_ = 1;
  u16 nextChannelId_ = 1;
  u16 nextGameId_ = 1;
  std::size_t peakBuffered_ = 0;
  std::vector<platform::PollEntry> poll_;
  std::vector<u8> scratch_;
};

}  // namespace lobby
