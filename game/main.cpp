// Entry point of the game binary.
#include <cstdio>
#include <cstring>

#include "memory/debug_log.h"
#include "memory/systems.h"
#include "options/cmd_line.h"
#include "platform/process.h"

namespace {

// What the command line asks for at start: 0 nothing, 1 host a network game,
// 2 join ServerAddress.
u32 CommandLineMode = 0;
char ServerAddress[256] = {};
u32 SoftwareCursor = 0;
char CommandLineBuffer[256] = {};

void ParseProgramCommandLine() {
  u32 mouse = 0;
  u32 server = 0;
  u32 server_found = 0;
  ListNode* options = nullptr;
  AddCmdLineOption("MOUSE", &mouse, 1, 0, kOptionSet, nullptr, &options);
  AddCmdLineOption("CONNECT", ServerAddress, 0, sizeof ServerAddress, kOptionString, nullptr,
                   &options);
  AddCmdLineOption("SERVER", &server, 0, 0, kOptionNumber, &server_found, &options);
  ParseCmdLineOptions(static_cast<CmdLineOption*>(options), CommandLineBuffer,
                      kOptionsWithoutMinus);
  DeleteList(options);
  if (mouse) SoftwareCursor = 1;
  if (ServerAddress[0]) CommandLineMode = 2;
  if (server_found) CommandLineMode = 1;
}

}  // namespace

int main(int argc, char** argv) {
  SetUpMemorySystems();
  platform::SetArguments(argc, argv);
  const std::string& line = platform::CommandLine();
  std::memcpy(CommandLineBuffer, line.data(),
              line.size() < sizeof CommandLineBuffer ? line.size() : sizeof CommandLineBuffer - 1);
  DeleteDebugLog();
  ParseProgramCommandLine();
  std::fputs("vendaria: the display is not built yet\n", stderr);
  return 0;
}
