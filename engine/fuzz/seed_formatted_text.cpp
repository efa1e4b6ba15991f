// Writes a few marked-up texts into the folder given as the first argument.
#include <string>

#include "seed_common.h"

// Each text goes out byte for byte without its terminating zero, named seed0 upward in array
// order; the first failed save ends the run with exit code 1, as does a missing folder argument.
int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const char* texts[] = {
      "plain text that wraps at word boundaries",
      "a<COLOR RED>b<BOLD>c</BOLD><FONTNAME Arial><SIZE 12>d<ITALIC>e</ITALIC>",
      "x<SELECT value one>chosen\\nacross lines</SELECT> rest <<tag <DEFAULTCOLOR>",
      "line\r\nline\nline\\Nline \\q <FONT Arial12B><SHADOWCOLOR RED><DEFAULTFONT>",
      "<COLOR missing close",
  };
  int i = 0;
  for (const char* t : texts) {
    const std::string s(t);
    if (!SaveSeed(argv[1], "seed" + std::to_string(i++), std::vector<u8>(s.begin(), s.end())))
      return 1;
  }
  return 0;
}
