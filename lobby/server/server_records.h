// The server's records of its connections, channels and games.
#pragma once

#include <string>
#include <vector>

#include "lobby_server.h"

namespace lobby {

struct LobbyServer::Connection {
  platform::SocketHandle socket = platform::kNoSocket;
  u32 address = 0;  // the peer's IPv4 address as this server sees it
  std::vector<u8> in;
  std::size_t inHead = 0;
  std::vector<u8> out;
  std::size_t outHead = 0;
  bool peerClosed = false;  // its stream has ended; frames may still wait
  bool dead = false;
  std::string dropReason;
  u32 lastHeardMs = 0;
  u32 lastPingMs = 0;

  bool loggedIn = false;
  u16 userId = kNoId;
  u16 flags = 0;
  std::string name;
  // The name the client puts before its chat lines (its company name).
  std::string clientName;
  u16 channelId = kNoId;
  u32 chatTokens = 0;
  u32 chatClockMs = 0;
  bool warnedTooFast = false;

  std::size_t Pending() const { return in.size() - inHead; }
  std::size_t Queued() const { return out.size() - outHead; }
  LobbyUserRecord Record() const { return {userId, flags, name}; }
};

struct LobbyServer::Channel {
  u16 id = 0;
  std::string name;
  bool permanent = false;
};

struct LobbyServer::Game {
  u16 id = 0;
  u16 flags = 0;
  u32 address = 0;
  std::string name;
  u16 hostUserId = kNoId;
  bool started = false;
  u32 scoresTaken = 0;
  LobbyGameRecord Record() const { return {id, flags, address, name}; }
};

constexpr u16 kLobbyChannelId = kChannelGamesAllowed;
constexpr const char* kLobbyChannelName = "Lobby";

// ASCII case-insensitive comparison, for names people type.
bool SameName(std::string_view a, std::string_view b);
std::string FormatAddress(u32 address);

}  // namespace lobby
