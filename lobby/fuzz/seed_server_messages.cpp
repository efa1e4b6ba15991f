// Writes the server-message seeds into the folder given as the argument.
#include "seed_common.h"

int main(int argc, char** argv) {
  return argc < 2 ? 1 : lobby::SaveSeeds(argv[1], lobby::ServerSeeds());
}
