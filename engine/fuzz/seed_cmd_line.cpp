// Writes the seed corpus of fuzz_cmd_line: the game's own options alone and
// together, with and without minus signs, quoted, and cut short.
#include <string>

#include "seed_corpus.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const char* lines[] = {"MOUSE",
                         "-MOUSE",
                         "CONNECT 192.168.0.12",
                         "-CONNECT \"spiel.example\" SERVER",
                         "SERVER 5011",
                         "server -server 7 mouse",
                         "MOUSE CONNECT",
                         "CONNECT averyveryverylongaddressthatdoesnotfit",
                         "  MOUSE\tSERVER\t3  ",
                         "MOU SERV CONN",
                         "\"unterminated",
                         ""};
  int n = 0;
  for (const char* line : lines)
    if (!SaveSeed(argv[1], "line" + std::to_string(n++), line)) return 1;
  return 0;
}
