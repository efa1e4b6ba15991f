// Writes the seed corpus of fuzz_path: game names the way the game writes
// them (DOS separators, any case), wildcards, and names that try to leave
// the data folder.
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return 1;
  const char* names[] = {"music\\mainmus.wav",
                         "MUSIC\\SUB\\Track.WAV",
                         "Music/Sub/",
                         "comp.mar",
                         "save?.sav",
                         "*.kvl",
                         "..\\outside",
                         "music\\..\\..\\etc",
                         "/absolute/path",
                         "Music\\.\\Sub",
                         "a\\\\b",
                         ""};
  int n = 0;
  for (const char* name : names) {
    std::ofstream out(dir / ("name" + std::to_string(n++)), std::ios::binary);
    out << name;
    if (!out) return 1;
  }
  return 0;
}
