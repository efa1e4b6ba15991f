// Entry point of the game binary: the engine's shell runs the program.
#include <cstdio>

#include "ai/driver.h"
#include "deck/services.h"
#include "memory/systems.h"
#include "net/transport_modules.h"
#include "options/cmd_line.h"
#include "platform/process.h"
#include "shell/shell.h"

namespace {

// The game's own reading of the command line, before the shell opens its
// window: option words without a minus sign, matched as prefixes.
void ParseProgramCommandLine() {
  u32 mouse = 0;
  u32 server = 0;
  u32 server_found = 0;
  ListNode* options = nullptr;
  AddCmdLineOption("MOUSE", &mouse, 1, 0, kOptionSet, nullptr, &options);
  AddCmdLineOption("CONNECT", ServerAddress, 0, sizeof ServerAddress, kOptionString, nullptr,
                   &options);
  AddCmdLineOption("SERVER", &server, 0, 0, kOptionNumber, &server_found, &options);
  ParseCmdLineOptions(static_cast<CmdLineOption*>(options), GetCommandLineBuffer(),
                      kOptionsWithoutMinus);
  DeleteList(options);
  if (mouse) SetSoftwareCursor(1);
  if (ServerAddress[0]) CommandLineMode = 2;
  if (server_found) CommandLineMode = 1;
}

}  // namespace

int main(int argc, char** argv) {
  SetUpMemorySystems();
  InstallCardServices();
  InstallComputerPlayers();
  platform::SetArguments(argc, argv);
  // Network play finds NETTCPW and NETIPXW beside the program.
  UseProgramFolderModules();
  // The game frame is not built yet: the shell's idle frame draws the window tree.
  ShellSetGame({&ParseProgramCommandLine, nullptr, nullptr});
  const int code = ShellMain(platform::CommandLine().c_str());
  if (code != 0) std::fprintf(stderr, "vendaria: %s\n", ShellFailureMessage());
  return code;
}
