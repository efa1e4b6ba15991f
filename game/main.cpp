// Entry point of the game binary.
#include <cstdio>

#include "platform/process.h"

int main(int argc, char** argv) {
  platform::SetArguments(argc, argv);
  std::fputs("vendaria: the display is not built yet\n", stderr);
  return 0;
}
