// Key translation and the shell's own reading of the command line.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/shell.h"
#include "window/keys.h"

// The three names below are references into this one struct, so assigning a fresh CommandLineWords
// to it resets them all at once.
CommandLineWords CommandLine;
u32& CommandLineMode = CommandLine.CommandLineMode;
char (&ServerAddress)[256] = CommandLine.ServerAddress;
u16& LobbyGameId = CommandLine.LobbyGameId;

u16 TranslateVirtualKey(u16 vk) {
  switch (vk) {
    case 0x1B:
      return KEY_ESCAPE;
    case 0x08:
      return KEY_BACKSPACE;
    case 0x09:
      return KEY_TAB;
    case 0x13:
      return KEY_PAUSE;
    case 0x21:
      return KEY_PAGEUP;
    case 0x22:
      return KEY_PAGEDOWN;
    case 0x23:
      return KEY_END;
    case 0x24:
      return KEY_HOME;
    case 0x25:
      return KEY_LEFT;
    case 0x26:
      return KEY_UP;
    case 0x27:
      return KEY_RIGHT;
    case 0x28:
      return KEY_DOWN;
    case 0x2D:
      return KEY_INSERT;
    case 0x2E:
      return KEY_DELETE;
    case 0x0D:
      return KEY_ENTER;
    case 0x20:
      return 0x20;
    default:
      // Relies on the KEY_F values being consecutive: 0x74 becomes KEY_F1 + 4.
      if (vk >= 0x70 && vk <= 0x7B) return static_cast<u16>(KEY_F1 + (vk - 0x70));
      // Letters, digits and the rest give KEY_NONE here.
      return KEY_NONE;
  }
}

namespace {

// The next word from *p (runs of spaces skipped); false at the end.
bool NextWord(const char** p, std::string* word) {
  while (**p == ' ') ++*p;
  if (!**p) return false;
  const char* begin = *p;
  while (**p && **p != ' ') ++*p;
  word->assign(begin, static_cast<std::size_t>(*p - begin));
  return true;
}

// Whole words, upper-cased, each with or without a leading "/".
bool IsOption(const std::string& word, const char* name) {
  std::size_t i = word.size() && word[0] == '/' ? 1 : 0;
  for (; i < word.size() && *name; ++i, ++name)
    if (std::toupper(static_cast<unsigned char>(word[i])) != *name) return false;
  // Both must end together: "/mouse" matches MOUSE, while "MOU" and "MOUSEX" do not.
  return i == word.size() && !*name;
}

}  // namespace

void ParseShellCommandLine(const char* line) {
  if (!line) return;
  std::string word, value;
  while (NextWord(&line, &word)) {
    if (IsOption(word, "MOUSE")) {
      HideSystemCursor();
    } else if (IsOption(word, "CONNECT")) {
      // CONNECT as the last word has no address and changes nothing.
      if (NextWord(&line, &value)) {
        CommandLineMode = 2;
        std::strncpy(ServerAddress, value.c_str(), sizeof ServerAddress - 1);
        // strncpy writes no terminator when the address fills all 255 characters it may copy.
        ServerAddress[sizeof ServerAddress - 1] = 0;
      }
    } else if (IsOption(word, "SERVER")) {
      // Mode 1 is set even without a number. The next word is consumed as the lobby number; text
      // without leading digits gives 0, and the cast keeps the low 16 bits, so 65537 becomes 1.
      CommandLineMode = 1;
      if (NextWord(&line, &value))
        LobbyGameId = static_cast<u16>(std::strtoul(value.c_str(), nullptr, 10));
    }
  }
}
