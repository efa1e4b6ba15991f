// Entry point of the game binary: the engine's shell runs the game frame.
#include <cstdio>
#include <string>

#include "ai/driver.h"
#include "deck/services.h"
#include "frame/game_frame.h"
#include "frame/game_init.h"
#include "front_end.h"
#include "memory/systems.h"
#include "net/transport_modules.h"
#include "platform/player_folder.h"
#include "platform/process.h"
#include "program_options.h"
#include "server/server.h"
#include "shell/shell.h"

namespace {

// The shell reads "SERVER <number>" after the program's own parse; the Core
// announces that number to the lobby when the hosted game starts and ends.
void Frame() {
  LobbyGameNumber = LobbyGameId;
  GameFrame();
}

}  // namespace

int main(int argc, char** argv) {
  if (const int code = CheckProgramCommandLine(argc, argv); code >= 0) return code;
  if (const std::string note = platform::AnchorPlayerFolderSetting(); !note.empty())
    std::fprintf(stderr, "vendaria: %s\n", note.c_str());
  std::string error;
  if (!FindProgramFolders(&error)) {
    std::fprintf(stderr, "vendaria: %s\n", error.c_str());
    return 1;
  }
  SetUpMemorySystems();
  InstallCardServices();
  InstallComputerPlayers();
  platform::SetArguments(argc, argv);
  // Network play finds NETTCPW and NETIPXW in the module folder.
  UseProgramFolderModules();
  UseFrontEnd();
  ShellSetGame({&ParseProgramCommandLine, &Frame, &GameFrameUninitialize, &GameCloseRequested,
                &GameTerminateRequested});
  const int code = ShellMain(platform::CommandLine().c_str());
  if (const char* why = GameStartFailure()) {
    std::fprintf(stderr, "vendaria: %s\n", why);
    return code != 0 ? code : 1;
  }
  if (code != 0) std::fprintf(stderr, "vendaria: %s\n", ShellFailureMessage());
  return code;
}
