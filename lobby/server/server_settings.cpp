/*
 * Fills a ServerSettings from environment variables and refuses any value it cannot use.
 * SettingsFromEnvironment settles the port first, then the listening address that needs it, then
 * the score file, and hands the rest to Limits, which passes one row per limit to Number. A
 * variable that is not set leaves the field's default from ServerSettings in place. The first
 * refusal ends the work with *error naming the variable; fields read before it stay changed, so
 * main uses the settings only after success.
 */
#include <cstdlib>
#include <cstring>

#include "lobby_server.h"

namespace lobby {
namespace {

// A whole number setting within [low, high]; false with *error when it is set
// to anything else.
template <typename T>
[[nodiscard]] bool Number(const char* name, u32 low, u32 high, T* out, std::string* error) {
  const char* text = platform::NetSetting(name);
  if (!text) return true;
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 10);
  // The test for empty text matters where low is 0, as strtoul reads "" as 0 with nothing left
  // over. A number too long for strtoul comes back as its largest value, which is above every high
  // given below, so it is refused without a look at errno. "20x" fails because *end is 'x'.
  if (!*text || !end || *end || v < low || v > high) {
    *error = std::string(name) + " is \"" + text + "\": give a whole number " +
             std::to_string(low) + ".." + std::to_string(high);
    return false;
  }
  *out = static_cast<T>(v);
  // The cast cannot cut the value as long as high fits T, so a new row must keep its high within
  // its field's type.
  return true;
}

[[nodiscard]] bool Limits(ServerSettings* s, std::string* e) {
  constexpr u32 kDay = 24 * 3600 * 1000;
  // The highs of the three lists equal their defaults, so the environment can only shorten them; a
  // longer list would no longer fit one block. A refill time of 0 turns a RateLimit off, since
  // Bucket::Refill then restores the whole burst on each call; a burst starts at 1 because an
  // empty bucket would refuse everything.
  return Number("VENDARIA_LOBBY_USERS", 1, 400, &s->userCapacity, e) &&
         Number("VENDARIA_LOBBY_CHANNELS", 1, 400, &s->channelCapacity, e) &&
         Number("VENDARIA_LOBBY_GAMES", 1, 390, &s->gameCapacity, e) &&
         Number("VENDARIA_LOBBY_WAITING", 1, 10000, &s->waitingCapacity, e) &&
         Number("VENDARIA_LOBBY_LOGIN_MS", 100, 600000, &s->loginMs, e) &&
         Number("VENDARIA_LOBBY_FRAME_MS", 100, 600000, &s->frameMs, e) &&
         Number("VENDARIA_LOBBY_PREFIX_BITS", 8, 32, &s->prefixBits, e) &&
         Number("VENDARIA_LOBBY_WIDE_PREFIX_BITS", 1, 32, &s->widePrefixBits, e) &&
         Number("VENDARIA_LOBBY_ADDRESSES", 16, 1000000, &s->addressesKept, e) &&
         Number("VENDARIA_LOBBY_NEWCOMER_SHARE", 0, 90, &s->newcomerShare, e) &&
         Number("VENDARIA_LOBBY_PER_ADDRESS", 1, 10000, &s->connectionsPerAddress, e) &&
         Number("VENDARIA_LOBBY_CONNECTS", 1, 10000, &s->connects.burst, e) &&
         Number("VENDARIA_LOBBY_CONNECT_MS", 0, kDay, &s->connects.refillMs, e) &&
         Number("VENDARIA_LOBBY_CHANNELS_PER_ADDRESS", 0, 1000, &s->channelsPerAddress, e) &&
         Number("VENDARIA_LOBBY_GAMES_PER_ADDRESS", 0, 1000, &s->gamesPerAddress, e) &&
         Number("VENDARIA_LOBBY_CHAT", 1, 1000, &s->chat.burst, e) &&
         Number("VENDARIA_LOBBY_CHAT_MS", 0, kDay, &s->chat.refillMs, e) &&
         Number("VENDARIA_LOBBY_CHANNEL_CHAT", 1, 100000, &s->channelChat.burst, e) &&
         Number("VENDARIA_LOBBY_CHANNEL_CHAT_MS", 0, kDay, &s->channelChat.refillMs, e) &&
         Number("VENDARIA_LOBBY_WHISPERS", 1, 100000, &s->whispers.burst, e) &&
         Number("VENDARIA_LOBBY_WHISPER_MS", 0, kDay, &s->whispers.refillMs, e) &&
         Number("VENDARIA_LOBBY_LIST_CHANGES", 1, 100000, &s->listChanges.burst, e) &&
         Number("VENDARIA_LOBBY_LIST_CHANGE_MS", 0, kDay, &s->listChanges.refillMs, e) &&
         Number("VENDARIA_LOBBY_REQUESTS", 1, 1000, &s->requests.burst, e) &&
         Number("VENDARIA_LOBBY_REQUEST_MS", 0, kDay, &s->requests.refillMs, e) &&
         Number("VENDARIA_LOBBY_SCORE_REQUESTS", 1, 1000, &s->scoreRequests.burst, e) &&
         Number("VENDARIA_LOBBY_SCORE_REQUEST_MS", 0, kDay, &s->scoreRequests.refillMs, e) &&
         Number("VENDARIA_LOBBY_LOG_LINES", 1, 100000, &s->logLines.burst, e) &&
         Number("VENDARIA_LOBBY_LOG_MS", 0, kDay, &s->logLines.refillMs, e) &&
         Number("VENDARIA_LOBBY_LOG_ALL", 1, 1000000, &s->logAll.burst, e) &&
         Number("VENDARIA_LOBBY_LOG_ALL_MS", 0, kDay, &s->logAll.refillMs, e) &&
         Number("VENDARIA_LOBBY_PAIR_RESULTS", 1, 100000, &s->pairResults.burst, e) &&
         Number("VENDARIA_LOBBY_PAIR_RESULT_MS", 0, kDay, &s->pairResults.refillMs, e) &&
         Number("VENDARIA_LOBBY_LOG_BYTES", 1000, 4000000000u, &s->logBytes, e) &&
         Number("VENDARIA_LOBBY_LOG_BYTES_MS", 1000, kDay, &s->logBytesMs, e) &&
         Number("VENDARIA_LOBBY_YEAR_MS", 0, kDay, &s->yearMs, e) &&
         Number("VENDARIA_LOBBY_RESULT_GRACE_MS", 0, kDay, &s->resultGraceMs, e);
}

}  // namespace

bool SettingsFromEnvironment(ServerSettings* out, std::string* error) {
  u16 port = kDefaultLobbyPort;
  if (const char* text = platform::NetSetting(kLobbyPortSetting)) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 10);
    // Checked before the cast to u16, which would turn 70000 into 4464.
    if (!end || *end || v > 65535) {
      *error = std::string("VENDARIA_LOBBY_PORT is \"") + text + "\": give a port 0..65535";
      return false;
    }
    port = static_cast<u16>(v);
  }
  // Like the transports: a headless run stays on this machine by default.
  const char* backend = std::getenv("VENDARIA_BACKEND");
  const char* fallback = backend && std::strcmp(backend, "headless") == 0 ? "127.0.0.1" : "0.0.0.0";
  const char* listen = platform::NetSetting("VENDARIA_LOBBY_LISTEN");
  if (!listen) listen = fallback;
  // The port reaches out->listen only through this call, so it has to be parsed before.
  if (!platform::ResolveAddress(listen, port, &out->listen)) {
    *error = std::string("VENDARIA_LOBBY_LISTEN is \"") + listen +
             "\": give an IPv4 address or a host name of this machine";
    return false;
  }
  // Taken as given; main later splits "/srv/x/lobby.lst" into the data folder "/srv/x" and the
  // file "lobby.lst".
  if (const char* file = platform::NetSetting("VENDARIA_LOBBY_SCORES")) out->scoreFile = file;
  return Limits(out, error);
}

}  // namespace lobby
