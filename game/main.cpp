// Entry point of the game binary: the engine's shell runs the program.
#include <cstdio>

#include "display/video.h"
#include "frame/game_frame.h"
#include "frame/game_init.h"
#include "front_end.h"
#include "memory/systems.h"
#include "net/transport_modules.h"
#include "platform/process.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  SetUpMemorySystems();
  platform::SetArguments(argc, argv);
  // Network play finds NETTCPW and NETIPXW beside the program.
  UseProgramFolderModules();
  UseFrontEnd();
  ShellSetGame({&ParseProgramCommandLine, &GameFrame, &GameFrameUninitialize, &GameCloseRequested});
  const int code = ShellMain(platform::CommandLine().c_str());
  if (const char* why = GameStartFailure()) std::fprintf(stderr, "vendaria: %s\n", why);
  if (const char* reason = ShellFailure()) {
    const char* why = VideoFailureReason();
    if (*why)
      std::fprintf(stderr, "vendaria: %s (%s)\n", reason, why);
    else
      std::fprintf(stderr, "vendaria: %s\n", reason);
  }
  return code;
}
