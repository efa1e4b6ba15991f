/*
 * Keeps the arguments after the program's name as one string joined by spaces, without restoring
 * any quoting.
 */
#include "platform/process.h"

namespace platform {
namespace {
std::string g_command_line;
}

void SetArguments(int argc, char** argv) {
  g_command_line.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) g_command_line += ' ';
    g_command_line += argv[i];
  }
}

const std::string& CommandLine() {
  return g_command_line;
}

}  // namespace platform
