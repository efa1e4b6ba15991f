// Any bytes as a stream of server blocks through the lobby client: the lists
// never pass their capacity, names stay within their field and the chat box
// lines within their width, and without a /nick of ours nothing the server
// sends renames us.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lobby/lobby_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lobby::LobbyClient c;
  char own[100] = "Ada";
  c.companyName = own;
  c.companyNameSize = sizeof own;
  std::size_t at = 0;
  while (size - at >= 2) {
    std::size_t n = data[at] | (data[at + 1] << 8);
    if (n < 2 || n > size - at) n = size - at;
    (void)c.HandleBlock({data + at, n});
    at += n;
  }
  auto check = [](std::size_t count, auto records) {
    std::size_t used = 0;
    for (const auto& r : records) {
      if (r.id != lobby::kNoId) ++used;
      if (r.name.size() >= lobby::kNameField) std::abort();
    }
    if (count != used) std::abort();
  };
  check(c.UserCount(), c.Users());
  check(c.ChannelCount(), c.Channels());
  check(c.GameCount(), c.Games());
  for (const auto& line : c.ChatLines())
    if (std::memchr(line.text, 0, sizeof line.text) == nullptr) std::abort();
  if (std::strcmp(own, "Ada") != 0) std::abort();
  return 0;
}
