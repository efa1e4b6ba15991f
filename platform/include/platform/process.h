// The process as the engine sees it: its command line as one string.
#pragma once

#include <string>

namespace platform {

// Keeps argv for CommandLine(); called once from main.
void SetArguments(int argc, char** argv);

// The command line without the program name: the arguments joined by single
// blanks, as the shell received it. Empty when SetArguments was never called.
const std::string& CommandLine();

}  // namespace platform
