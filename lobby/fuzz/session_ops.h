// The input of the session fuzzer: a sequence of operations of several
// connections on one server. Each operation is
//   u8 kind, u8 connection (0..kConnections-1), u8 n, n bytes of payload
// and the seed writer builds inputs with the same encoder.
#pragma once

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "protocol/lobby_protocol.h"

namespace lobby::fuzz {

constexpr int kConnections = 6;

enum Op : u8 {
  kConnect,   // payload[0]: which of four addresses
  kClose,     // the peer closes its end
  kRaw,       // the payload as bytes on the stream (half frames, garbage)
  kLogin,     // payload: the company name
  kChat,      // payload: the line as typed (the client's prefix added)
  kCommand,   // payload: a '/' line
  kEnter,     // payload: a channel name
  kJoin,      // payload[0..1]: a channel id
  kEmpty,     // payload[0]: which of the messages without payload
  kScore,     // payload: u32 score, u16 difficulty, u16 year, the name
  kExternal,  // payload[0..1]: game number, payload[2] odd: ended
  kTime,      // payload[0]: quarter seconds to move the clock
  kOpCount,
};

constexpr u16 kEmptyIds[] = {
    MSG_LOBBY_CREATE_GAME,         MSG_LOBBY_JOIN_GAME, MSG_LOBBY_GAME_STARTED,
    MSG_LOBBY_GAME_CLOSED,         MSG_LOBBY_RETURN,    MSG_LOBBY_LOGOFF,
    MSG_LOBBY_REQUEST_HIGH_SCORES, MSG_LOBBY_PING};

class SessionWriter {
 public:
  SessionWriter& Add(Op kind, int connection, std::string_view payload = {}) {
    bytes_.push_back(kind);
    bytes_.push_back(static_cast<u8>(connection));
    std::size_t n = payload.size() < 255 ? payload.size() : 255;
    bytes_.push_back(static_cast<u8>(n));
    bytes_.insert(bytes_.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n));
    return *this;
  }
  SessionWriter& Empty(int connection, u16 id) {
    for (u8 i = 0; i < std::size(kEmptyIds); ++i)
      if (kEmptyIds[i] == id)
        return Add(kEmpty, connection, std::string_view(reinterpret_cast<const char*>(&i), 1));
    return *this;
  }
  SessionWriter& Score(int connection, std::string_view name, u32 score, u16 difficulty, u16 year) {
    std::string p;
    for (int i = 0; i < 4; ++i) p += static_cast<char>(score >> (8 * i));
    p += static_cast<char>(difficulty);
    p += static_cast<char>(difficulty >> 8);
    p += static_cast<char>(year);
    p += static_cast<char>(year >> 8);
    p += name;
    return Add(kScore, connection, p);
  }
  SessionWriter& Time(int connection, u8 quarters) {
    return Add(kTime, connection, std::string(1, static_cast<char>(quarters)));
  }
  const std::vector<u8>& bytes() const { return bytes_; }

 private:
  std::vector<u8> bytes_;
};

}  // namespace lobby::fuzz
