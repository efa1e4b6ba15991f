/*
 * Vets the command line and settles the data and module folders before the game starts.
 * CheckProgramCommandLine splits the arguments into words, looks each up in kOptions and stops at
 * the first unknown one; it stores no values, as the game parses the line again later.
 * FindProgramFolders then takes each folder from the environment or else from the installed
 * layout, and hands it to the platform layer.
 */
#include "program_options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/module.h"
#include "platform/path.h"

namespace {

// The option list in this text is kept by hand and has to agree with kOptions.
constexpr const char* kUsage =
    "Usage: vendaria [option...]\n"
    "Starts Vendaria, the real-time business strategy game.\n"
    "\n"
    "Options (words without a leading '-', in any case):\n"
    "  mouse            draw the mouse pointer as the game's own cursor\n"
    "  connect ADDRESS  join the network game hosted at ADDRESS (a host name or\n"
    "                   a dotted address) over TCP/IP\n"
    "  server [NUMBER]  host a network game at once; NUMBER is the game's number\n"
    "                   in the online lobby\n"
    "  --help           print this text and exit\n"
    "  --version        print the version and exit\n"
    "\n"
    "Settings (environment):\n"
    "  VENDARIA_DATA_DIR, VENDARIA_MODULE_DIR   the data folder and the transport\n"
    "      modules (by default the installed ones, found from the program's folder)\n"
    "  VENDARIA_PLAYER_DIR                      the player's files (by default\n"
    "      $XDG_DATA_HOME/vendaria or ~/.local/share/vendaria)\n"
    "  VENDARIA_BACKEND (sdl2 or headless), VENDARIA_FULLSCREEN (0: a window),\n"
    "  VENDARIA_SCALE_QUALITY, VENDARIA_INPUT_SCRIPT, VENDARIA_AUDIO_CAPTURE,\n"
    "  VENDARIA_TCP_PORT, VENDARIA_TCP_LISTEN, VENDARIA_LAN_PORT,\n"
    "  VENDARIA_LAN_BROADCAST, VENDARIA_LAN_LISTEN, VENDARIA_LAN_GAME_PORT,\n"
    "  VENDARIA_LAN_WAIT_MS, VENDARIA_SETUP_TIMEOUT_MS, VENDARIA_LOBBY_HOST,\n"
    "  VENDARIA_LOBBY_PORT; SDL's own SDL_RENDER_DRIVER chooses the renderer.\n";

// The game's option words (matched as its parser does: the word begins with
// the name, in any case) and whether the word after one is its value.
struct Option {
  std::string_view name;
  bool value;
};
// Names must be in capitals: BeginsWith raises only the typed word, so a lower-case name here
// would never match.
constexpr Option kOptions[] = {{"MOUSE", false}, {"CONNECT", true}, {"SERVER", true}};

bool BeginsWith(std::string_view word, std::string_view name) {
  if (word.size() < name.size()) return false;
  // "mousepad" matches MOUSE, "mou" is too short. The cast matters because toupper is undefined
  // for negative char values.
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(word[i])) != name[i]) return false;
  return true;
}

const Option* FindOption(std::string_view word) {
  // The shell also takes "/MOUSE", "/CONNECT" and "/SERVER".
  if (!word.empty() && word.front() == '/') {
    // With a slash the length must fit exactly: "/mouse" has 6 characters, 5 + 1, and matches,
    // while "/mouse2" is refused although plain "mouse2" passes.
    for (const Option& o : kOptions)
      if (word.size() == o.name.size() + 1 && BeginsWith(word.substr(1), o.name)) return &o;
    return nullptr;
  }
  for (const Option& o : kOptions)
    if (BeginsWith(word, o.name)) return &o;
  return nullptr;
}

// The words the game's parser sees: the arguments joined by blanks, split
// at blanks.
std::vector<std::string_view> Words(const std::vector<std::string>& args) {
  // The words are views into args, which must outlive them. One quoted argument "server 7" yields
  // two words.
  std::vector<std::string_view> words;
  for (const std::string& arg : args) {
    std::string_view rest = arg;
    while (!rest.empty()) {
      const std::size_t start = rest.find_first_not_of(' ');
      // Only blanks are left. Stopping here keeps empty words out of the list, which the later
      // call of front() relies on.
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      // The last word has no blank after it; find then gives npos and min cuts it to the remaining
      // length.
      const std::size_t end = std::min(rest.find(' '), rest.size());
      words.push_back(rest.substr(0, end));
      rest.remove_prefix(end);
    }
  }
  return words;
}

// A folder named by a setting, or empty when it is not set; *bad when it
// names no folder.
std::string FolderSetting(const char* name, bool* bad) {
  const char* value = std::getenv(name);
  *bad = false;
  // A variable set to nothing counts as unset. A bad value is still returned, so the caller can
  // name it in its message.
  if (!value || !*value) return {};
  *bad = !platform::IsHostFolder(value);
  return value;
}

}  // namespace

int CheckProgramCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // This pass covers all arguments before any word is judged, so "foo --help" prints the help
  // instead of refusing "foo".
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("vendaria %s\n", VENDARIA_VERSION);
      return 0;
    }
  }
  const std::vector<std::string_view> words = Words(args);
  // In "server 7 mouse" the 7 is skipped as the value of server. In "connect -x" the "-x" is no
  // value, so it is looked up itself and refused with 2. A missing value is accepted.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Option* option = FindOption(words[i]);
    if (!option) {
      // A view has no terminating zero, so the length is passed as the precision, which printf
      // expects as an int.
      std::fprintf(stderr, "vendaria: unknown option \"%.*s\": see vendaria --help\n",
                   static_cast<int>(words[i].size()), words[i].data());
      return 2;
    }
    // As the game's parser: a value never begins with '-'.
    if (option->value && i + 1 < words.size() && words[i + 1].front() != '-') ++i;
  }
  return -1;
}

bool FindProgramFolders(std::string* error) {
  const std::string program = platform::ProgramFolder();
  bool bad = false;
  std::string data = FolderSetting("VENDARIA_DATA_DIR", &bad);
  if (bad) {
    *error = "VENDARIA_DATA_DIR names " + data +
             ", which is no folder: set it to the game's data folder or unset it";
    return false;
  }
  // The installed folder is tried only without a setting, and only when the program's own folder
  // is known.
  if (data.empty() && !program.empty() &&
      platform::IsHostFolder(program + "/" + VENDARIA_INSTALLED_DATA))
    data = program + "/" + VENDARIA_INSTALLED_DATA;
  // Neither: the working folder is the data folder (a build tree's game).
  if (!data.empty()) platform::SetDataFolder(data);

  // FolderSetting resets bad on each call, so one flag serves both settings.
  std::string modules = FolderSetting("VENDARIA_MODULE_DIR", &bad);
  if (bad) {
    *error = "VENDARIA_MODULE_DIR names " + modules +
             ", which is no folder: set it to the folder of NETTCPW.so and NETIPXW.so or unset it";
    return false;
  }
  // A build tree's game has its modules beside it.
  if (modules.empty() && !program.empty() && !platform::IsHostFile(program + "/NETTCPW.so") &&
      platform::IsHostFolder(program + "/" + VENDARIA_INSTALLED_MODULES))
    modules = program + "/" + VENDARIA_INSTALLED_MODULES;
  // Called even when modules is empty, whereas SetDataFolder is skipped for an empty path. It
  // stays empty, for instance, when NETTCPW.so lies beside the program, even if the installed
  // module folder exists too.
  platform::SetModuleFolder(modules);
  return true;
}
