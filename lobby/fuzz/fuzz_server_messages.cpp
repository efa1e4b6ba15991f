// What a server sends, as the game's client decodes it: any bytes stay
// inside the block, no count is trusted beyond the bytes, and every name
// fits its 32-byte field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/lobby_protocol.h"

namespace {
void CheckName(const std::string& name) {
  if (name.size() >= lobby::kNameField || name.find('\0') != std::string::npos) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lobby::ServerMessage m;
  if (lobby::DecodeServerMessage({data, size}, &m) != lobby::DecodeResult::kOk) return 0;
  if (m.users.size() + m.channels.size() + m.games.size() > size) std::abort();
  for (const auto& u : m.users) CheckName(u.name);
  for (const auto& c : m.channels) CheckName(c.name);
  for (const auto& g : m.games) CheckName(g.name);
  if (m.id != lobby::MSG_LOBBY_CHAT) CheckName(m.text);
  return 0;
}
