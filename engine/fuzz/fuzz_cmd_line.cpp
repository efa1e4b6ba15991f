// Command lines from arbitrary bytes, over the game's own options: every
// target stays within its size and the string target stays terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "options/cmd_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  for (u8 flags = 0; flags < 2; ++flags) {
    u32 mouse = 0, server = 0, found = 0;
    char address[17];
    std::memset(address, 0x55, sizeof address);
    ListNode* list = nullptr;
    AddCmdLineOption("MOUSE", &mouse, 1, 0, kOptionSet, nullptr, &list);
    AddCmdLineOption("CONNECT", address, 0, 16, kOptionString, &found, &list);
    AddCmdLineOption("SERVER", &server, 0, 0, kOptionNumber, &found, &list);
    AddCmdLineOption("", &mouse, 1, 0, kOptionClear, nullptr, &list);
    ParseCmdLineOptions(static_cast<CmdLineOption*>(list), line.c_str(), flags);
    DeleteList(list);
    if (address[16] != 0x55) std::abort();  // the byte behind the target
    if (found && address[0] != 0x55 && std::memchr(address, 0, 16) == nullptr) std::abort();
  }
  return 0;
}
