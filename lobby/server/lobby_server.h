// Our lobby server: one thread over non-blocking sockets. The program calls
// Step in a loop; tests call it between their own sends and receives, with
// the time they choose.
//
// Each connection has a reassembly buffer for the frames it sends, which a
// frame once begun must fill in time, and an output queue of at most
// kOutputLimit bytes: a peer that lets it fill although the queue was just
// written out is dropped. A new connection may log in, ping, log off and
// announce outside games, and must log in within a deadline; a logged-in
// user chats, changes channel, creates and joins games and reads and (as the
// host of a started game) submits its companies' high scores. Every limit
// is a setting, and every per-address limit counts an address by its
// network (its first prefixBits bits), as strangers change the rest; the
// shares of the lists count the wider networks around them too.
#pragma once

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

// A bucket of `burst` tokens that earns one back every `refillMs`.
struct RateLimit {
  u32 burst = 0;
  u32 refillMs = 1000;
};

// The tokens of one RateLimit.
struct Bucket {
  u32 tokens = 0;
  u32 clockMs = 0;
  void Fill(const RateLimit& limit, u32 nowMs) {
    tokens = limit.burst;
    clockMs = nowMs;
  }
  void Refill(const RateLimit& limit, u32 nowMs) {
    if (limit.refillMs == 0) {
      tokens = limit.burst;
      return;
    }
    u32 earned = (nowMs - clockMs) / limit.refillMs;
    if (earned == 0) return;
    tokens = earned >= limit.burst - tokens ? limit.burst : tokens + earned;
    clockMs = tokens == limit.burst ? nowMs : clockMs + earned * limit.refillMs;
  }
  [[nodiscard]] bool Take(const RateLimit& limit, u32 nowMs) {
    Refill(limit, nowMs);
    if (tokens == 0) return false;
    --tokens;
    return true;
  }
  bool Full(const RateLimit& limit, u32 nowMs) {
    Refill(limit, nowMs);
    return tokens == limit.burst;
  }
};

// A per-user limit: warned once when over it, dropped when it goes on.
struct Throttle {
  Bucket bucket;
  bool warned = false;
  u32 refusedSinceWarning = 0;
};

// What the server keeps about an address prefix while it is heard from.
struct AddressState {
  Bucket connects;
  Bucket logLines;
  u32 leftOut = 0;               // log lines not written since the last one
  std::list<u32>::iterator age;  // its place in the order last heard from
};

// Every limit of the server; SettingsFromEnvironment reads each one.
struct ServerSettings {
  platform::SocketAddress listen{0, kDefaultLobbyPort};
  // The game name (in the data folder) of the high-score file.
  std::string scoreFile = "lobby.lst";
  // The lists are as long as one block of the protocol carries whole (a
  // channel's users, the channels, the games): the server's memory is no
  // bound, 5 MB resident with all three full.
  u16 userCapacity = 400;  // logged-in users; a whole channel's list fits one block
  u16 channelCapacity = 400;
  u16 gameCapacity = 390;
  // Connections that have not logged in yet, at most, and how long one may
  // take to log in. A full queue gives the place of the longest waiting
  // connection of the address holding most to an address holding fewer.
  u32 waitingCapacity = 64;
  u32 loginMs = 10000;
  // How long a frame may take to arrive whole once it has begun.
  u32 frameMs = 5000;
  // The leading bits of an IPv4 address that make one "address" of the
  // limits: one network, not one machine, as strangers change the rest.
  u32 prefixBits = 24;
  // The wider networks the shares of the lists count too: one holding many
  // of the narrower ones is one crowd (at most prefixBits).
  u32 widePrefixBits = 16;
  // Address prefixes remembered at most; past it the one heard from least
  // recently is forgotten.
  u32 addressesKept = 16384;
  // The share (in percent) of the user, channel and game lists that only
  // addresses holding none of that list may take.
  u32 newcomerShare = 25;
  // Per address: connections at once, new connections, channels and games.
  u32 connectionsPerAddress = 8;
  RateLimit connects{16, 1000};
  u32 channelsPerAddress = 4;
  u32 gamesPerAddress = 4;
  // Per user: chat lines and commands; channel, game and flag requests;
  // high-score submissions and requests. Over a limit the client is warned
  // once; one that goes on past a burst more is dropped.
  RateLimit chat{5, 1000};
  RateLimit requests{10, 1000};
  RateLimit scoreRequests{10, 1000};
  std::size_t maxChatChars = 200;
  // Lines one channel carries, from all its users together: what a reader
  // must take in stays far below its queue's bound.
  RateLimit channelChat{200, 5};
  // Whispers one user is sent, from all senders together.
  RateLimit whispers{10, 1000};
  // Channel moves and new channels and games of all users together.
  RateLimit listChanges{200, 5};
  // Log lines about one address, and lines of the whole log; the rest is
  // counted in one line.
  RateLimit logLines{20, 5000};
  RateLimit logAll{200, 100};
  // The bytes the log may write in logBytesMs (a day); then one line says
  // it is full and it is silent until the period ends.
  u64 logBytes = 10000000;
  u32 logBytesMs = 24 * 3600 * 1000;
  // Results entered for one pair of networks (the host's and the
  // company's).
  RateLimit pairResults{4, 300000};
  // The shortest real time a game year takes (at the fastest speed), and how
  // long the results of a closed game are still taken from its host.
  u32 yearMs = 25000;
  u32 resultGraceMs = 30000;
  // Where the server's notices go (stderr when empty).
  std::function<void(std::string_view)> log;
};

// The settings from the environment: VENDARIA_LOBBY_LISTEN (0.0.0.0),
// VENDARIA_LOBBY_PORT (5027), VENDARIA_LOBBY_SCORES ("lobby.lst") and one
// VENDARIA_LOBBY_* number for each limit (the list is in DEVELOPERS.md).
// False with *error naming the setting when one cannot be used.
[[nodiscard]] bool SettingsFromEnvironment(ServerSettings* out, std::string* error);

class LobbyServer {
 public:
  explicit LobbyServer(ServerSettings settings);
  ~LobbyServer();
  LobbyServer(const LobbyServer&) = delete;
  LobbyServer& operator=(const LobbyServer&) = delete;

  // Loads the high scores (refusing entry by entry what a result could not
  // hold) and listens. False with *error saying what failed
  // (the address, the file) and what to do.
  [[nodiscard]] bool Start(std::string* error);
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

  // Connections without a socket, for the fuzzer: Deliver hands bytes over
  // as if they were read, TakeSent takes what the server queued for one.
  // AttachUnconnected returns the connection's handle, 0 when the server
  // refused it (as it would refuse a peer); the others do nothing once the
  // connection is gone.
  [[nodiscard]] u32 AttachUnconnected(u32 address, u32 nowMs);
  [[nodiscard]] bool Deliver(u32 handle, std::span<const u8> bytes);
  void CloseUnconnected(u32 handle);
  std::vector<u8> TakeSent(u32 handle);

  struct Connection;
  struct Channel;
  struct Game;

 private:
  [[nodiscard]] bool Admit(u32 address, std::string* notice, std::string* reason);
  Connection& AddConnection(platform::SocketHandle s, u32 address);
  Connection* ByHandle(u32 handle);
  // The clock of the step; the first one begins the log's first period.
  void SetClock(u32 nowMs);
  void Log(std::string_view text) const;
  void Emit(std::string_view text) const;
  // A line about an address, within that address's share of the log.
  void LogAbout(u32 address, std::string_view text);
  // A line within the whole log's share; one left out counts as standsFor.
  void LogBounded(std::string_view text, u32 standsFor = 1);
  void FlushLeftOut();
  // The record of the address's prefix; the one heard from least recently
  // makes room when the table is full.
  AddressState& StateOf(u32 address);
  u32 PrefixOf(u32 address) const;
  // The prefix as the log names it ("127.0.0.0/24").
  std::string FormatPrefix(u32 address) const;
  u32 WidePrefixOf(u32 address) const;
  // Whether an address whose wide network holds `held` of a list of `size`
  // may add one more: the newcomers' share of the capacity is for networks
  // holding none.
  bool MayAdd(std::size_t size, std::size_t capacity, std::size_t held) const;
  // An entry of a list as the shares count it: whose it is, and its age
  // (newer entries have higher orders).
  struct Holding {
    u32 address = 0;
    u32 order = 0;
  };
  // Entries of the list in the wide network of the address.
  std::size_t HeldWide(u32 address, const std::vector<Holding>& list) const;
  // Of a list with no room, the entry whose place goes to a newcomer from
  // the address: the newest of the network holding most within the wide
  // network holding most, when the newcomer's hold fewer even with it;
  // -1 when the newcomer's networks hold as many.
  std::ptrdiff_t PlaceFor(u32 address, const std::vector<Holding>& list) const;
  // Makes a waiting place for a connection of the address when the queue is
  // full; false when its address holds as many places as any other.
  [[nodiscard]] bool MakeWaitingPlace(u32 address);
  void Accept();
  void TurnAwayConnection(platform::SocketHandle s, u32 address, std::string_view notice,
                          std::string_view reason);
  void Read(Connection& c);
  void Write(Connection& c);
  void Handle(Connection& c, std::span<const u8> block);
  void Drop(Connection& c, std::string_view reason);
  void Reap();
  // False (and the request ignored) when the user is over the limit.
  [[nodiscard]] bool Allow(Connection& c, Throttle& t, const RateLimit& limit,
                           std::string_view warning);

  // Messages of a logged-in user or a new connection.
  void OnLogin(Connection& c, const ClientMessage& m);
  void OnChat(Connection& c, std::string_view text);
  void OnCommand(Connection& c, std::string_view text);
  void OnNick(Connection& c, std::string_view rest);
  void OnEnterChannel(Connection& c, std::string_view name);
  void OnJoinChannel(Connection& c, u16 id);
  void OnCreateGame(Connection& c);
  void OnJoinGame(Connection& c, const ClientMessage& m);
  void OnGameStarted(Connection& c);
  void OnGameClosed(Connection& c);
  void OnReturn(Connection& c);
  void OnSubmitHighScore(Connection& c, const HighScoreEntry& entry);
  void SetInGame(Connection& c, bool inGame);
  // Takes a line from the user's channel's share; false (and the user told)
  // when the channel carries no more now.
  [[nodiscard]] bool ChannelCarries(Connection& c);
  bool InRunningGame(u32 serial) const;
  // The user waits in no open game any more.
  void LeaveOpenGames(u32 serial);

  void Queue(Connection& c, const Block& block);
  void Notice(Connection& c, std::string_view text);
  void ToChannel(u16 channelId, const Block& block, const Connection* except = nullptr);
  void ToAllUsers(const Block& block);
  void SendLists(Connection& c);
  void SendChannelEntered(Connection& c);
  void MoveTo(Connection& c, u16 channelId);
  void LeaveChannel(Connection& c);
  // Moves every user of a channel to "Lobby", which removes it.
  void CloseChannel(u16 id);
  void RemoveGame(std::size_t index);

  // The user whose name looks like `name` (byBase: whose name without the
  // server's number does), null when none.
  Connection* UserByName(std::string_view name, const Connection* except = nullptr,
                         bool byBase = false);
  std::string UniqueName(std::string_view wanted, const Connection* except);
  std::string Who(const Connection& c) const;
  Channel* FindChannel(u16 id);
  Game* HostedGame(const Connection& c, std::size_t* index = nullptr);
  // The results share of a host's network and a company's.
  Bucket& ResultPair(u32 hostPrefix, u32 companyPrefix);
  void ForgetRestingPairs();
  u16 NewUserId();
  u16 NewChannelId();
  u16 NewGameId();

  // False with *error when the file is there but cannot be read.
  [[nodiscard]] bool LoadScores(std::string* error);
  [[nodiscard]] bool SaveScores();

  ServerSettings settings_;
  platform::SocketHandle listener_ = platform::kNoSocket;
  std::vector<std::unique_ptr<Connection>> connections_;  // arrival order
  std::vector<Channel> channels_;                         // "Lobby" first
  std::vector<Game> games_;
  std::vector<Game> closedGames_;                    // started games whose results may still come
  std::unordered_map<u32, AddressState> addresses_;  // by prefix
  std::list<u32> ages_;                              // prefixes, least recently heard first
  std::unordered_map<u64, Bucket> resultPairs_;      // host's prefix << 32 | company's
  Bucket logAll_;
  // The log's bytes in its period (the program's prefix and newline counted).
  static constexpr u64 kLogLineOverhead = 17;
  mutable u32 logPeriodStartMs_ = 0;
  bool logPeriodBegun_ = false;
  mutable u64 logPeriodBytes_ = 0;
  mutable u64 logSilenced_ = 0;  // lines left out since the log was full
  Bucket listChanges_;
  u32 leftOutTotal_ = 0;  // lines not written for the whole log's share
  HighScoreTable scores_;
  u32 now_ = 0;  // the clock of the step running
  u32 lastPruneMs_ = 0;
  u16 nextUserId_ = 1;
  u16 nextChannelId_ = 1;
  u16 nextGameId_ = 1;
  u32 nextGameSerial_ = 1;
  u32 nextChannelSerial_ = 1;
  u32 nextUserSerial_ = 1;
  u32 nextHandle_ = 1;
  std::size_t peakBuffered_ = 0;
  std::vector<platform::PollEntry> poll_;
  std::vector<u8> scratch_;
};

}  // namespace lobby
