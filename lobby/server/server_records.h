// The server's records of its connections, channels, games and addresses.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "lobby_server.h"
#include "server_text.h"

namespace lobby {

struct LobbyServer::Connection {
  platform::SocketHandle socket = platform::kNoSocket;  // none: see AttachUnconnected
  u32 handle = 0;
  u32 address = 0;  // the peer's IPv4 address as this server sees it
  u32 prefix = 0;   // the part of it the limits count by
  std::vector<u8> in;
  std::size_t inHead = 0;
  std::vector<u8> out;
  std::size_t outHead = 0;
  bool peerClosed = false;  // its stream has ended; frames may still wait
  bool dead = false;
  std::string dropReason;
  u32 acceptedMs = 0;
  bool partial = false;  // part of a frame waits
  u32 partialSinceMs = 0;
  u32 lastHeardMs = 0;
  u32 lastPingMs = 0;

  bool loggedIn = false;
  u16 userId = kNoId;
  u32 serial = 0;  // of its login, never the same twice
  u16 flags = 0;
  std::string name;
  // The name it logged in with, as it sent it (the start of its company
  // name, which the client puts before its chat lines).
  std::string clientName;
  u16 channelId = kNoId;
  Throttle chat;
  Throttle requests;
  Throttle scoreRequests;
  Bucket whispers;  // it may be sent, from all senders together

  std::size_t Pending() const { return in.size() - inHead; }
  std::size_t Queued() const { return out.size() - outHead; }
  LobbyUserRecord Record() const { return {userId, flags, name}; }
};

// How long a channel counts one who spoke among its speakers.
constexpr u32 kSpeakerMemoryMs = 10000;

// Who spoke in a channel lately, by login serial.
struct Speaker {
  u32 lastTriedMs = 0;
  u64 carried = 0;  // its lines the channel carried
};

struct LobbyServer::Channel {
  u16 id = 0;
  std::string name;
  bool permanent = false;
  u32 creatorPrefix = 0;
  u32 creatorAddress = 0;
  u32 serial = 0;  // newer channels have higher ones
  Bucket lines;    // what it broadcasts, of all its users
  bool congested = false;
  u32 congestedMs = 0;  // when it last had spent half its share
  std::unordered_map<u32, Speaker> speakers;
};

// A company that was in a game as the server saw it: the host, and each user
// who said it joined while the game was open. JOIN_GAME names no game, so a
// joiner waits in every open game and the first of them to start takes it:
// a user takes part in one running game at most.
struct Participant {
  u32 serial = 0;          // the user's login
  u32 prefix = 0;          // of its address
  std::string name;        // as the server knew it then
  std::string clientName;  // as it logged in
  bool scored = false;
};

struct LobbyServer::Game {
  u16 id = 0;
  u32 serial = 0;  // never the same twice while the server runs
  u16 flags = 0;
  u32 address = 0;
  u32 prefix = 0;
  std::string name;
  u16 hostUserId = kNoId;
  u32 hostSerial = 0;
  bool started = false;
  u32 startedMs = 0;
  u32 closedMs = 0;
  std::vector<Participant> participants;  // the host first
  LobbyGameRecord Record() const { return {id, flags, address, name}; }
};

constexpr u16 kLobbyChannelId = kChannelGamesAllowed;
constexpr const char* kLobbyChannelName = "Lobby";
// Closed games whose results are still taken, at most.
constexpr std::size_t kClosedGamesKept = 256;
// The highest year a stored result may hold.
constexpr u16 kMaxScoreYear = 999;

std::string FormatAddress(u32 address);

}  // namespace lobby
