// What a client sends, as the server decodes it: any bytes stay inside the
// block, and what decodes holds only sound names and texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/lobby_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lobby::ClientMessage m;
  if (lobby::DecodeClientMessage({data, size}, &m) != lobby::DecodeResult::kOk) return 0;
  if (m.text.find('\0') != std::string::npos) std::abort();
  if (m.id == lobby::MSG_LOBBY_LOGIN && m.text.size() >= lobby::kNameField) std::abort();
  if (m.score.name[lobby::kHighScoreNameField - 1] != '\0') std::abort();
  return 0;
}
