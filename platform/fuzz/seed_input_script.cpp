// Writes the seed corpus of fuzz_input_script: scripts that use every
// command, key names with their modifiers, comments, and lines cut short.
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Binary mode keeps the bytes as given, so the "\r\n" in odd.txt reaches the disk unchanged. A
// file that cannot be opened makes the insertion fail too, and the result is false.
bool Seed(const std::filesystem::path& dir, const char* name, const std::string& text) {
  std::ofstream out(dir / name, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // An existing folder leaves ec clear, so a second run simply overwrites the same files.
  std::filesystem::create_directories(dir, ec);
  if (ec) return 1;
  bool ok = Seed(dir, "pointer.txt",
                 "# the pointer and its buttons\nmove 100 200\npress left\nrelease left\n"
                 "press right\nrelease right\nclick\nclick left\nclick right\npress\npress\n"
                 "move -5 70000\nwait 3\nquit\n");
  // Seed stands left of && so that this file is still written after an earlier failure, while ok
  // stays false.
  ok = Seed(dir, "keys.txt",
            "key a\nkey Z ctrl\nkey 7 shift\nkey 0x41 ctrl shift\nkey enter\nkey escape\n"
            "key esc\nkey backspace\nkey tab\nkey space\nkey left\nkey right\nkey up\nkey down\n"
            "key home\nkey end\nkey pageup\nkey pagedown\nkey insert\nkey delete\nkey pause\n"
            "key f1\nkey f12\nkey f13\nkey nothing\n") &&
       ok;
  // The escapes are UTF-8, two bytes a letter and three for the euro sign; the space after \xac
  // keeps the 5 out of the escape.
  ok = Seed(dir, "text.txt",
            "char Guten Tag\nchar  zwei  Leerzeichen \nchar \xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\n"
            "char \xe2\x82\xac 5\nchar\nsave frames/shot.png\nsave\nwait 0\nwait 40\n") &&
       ok;
  ok = Seed(dir, "odd.txt", "\r\n#\n   \nmove\nmove 1\nwait -1\nwait x\nunknown 1 2\nquit now\n") &&
       ok;
  return ok ? 0 : 1;
}
