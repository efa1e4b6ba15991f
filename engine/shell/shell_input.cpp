// Key translation and the shell's own reading of the command line.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "shell/shell.h"
#include "window/keys.h"

u32 CommandLineMode = 0;
char ServerAddress[256] = {};
u16 LobbyGameId = 0;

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
      if (vk >= 0x70 && vk <= 0x7B) return static_cast<u16>(KEY_F1 + (vk - 0x70));
      return KEY_NONE;
  }
}

void ParseShellCommandLine(const char* line) {
  if (!line) return;
  // Words are cut to the buffer the command line lives in.
  char words[64][256];
  int count = 0;
  const char* p = line;
  while (*p && count < 64) {
    while (*p == ' ') ++p;
    if (!*p) break;
    std::size_t n = 0;
    while (p[n] && p[n] != ' ') ++n;
    const std::size_t keep = n < 255 ? n : 255;
    std::memcpy(words[count], p, keep);
    words[count][keep] = 0;
    ++count;
    p += n;
  }
  auto is = [](const char* word, const char* name) {
    if (word[0] == '/') ++word;
    std::size_t i = 0;
    for (; word[i] && name[i]; ++i)
      if (std::toupper(static_cast<unsigned char>(word[i])) != name[i]) return false;
    return !word[i] && !name[i];
  };
  for (int i = 0; i < count; ++i) {
    if (is(words[i], "MOUSE")) {
      HideSystemCursor();
    } else if (is(words[i], "CONNECT")) {
      if (i + 1 < count) {
        CommandLineMode = 2;
        std::strncpy(ServerAddress, words[i + 1], sizeof ServerAddress - 1);
        ServerAddress[sizeof ServerAddress - 1] = 0;
        ++i;
      }
    } else if (is(words[i], "SERVER")) {
      CommandLineMode = 1;
      if (i + 1 < count) {
        LobbyGameId = static_cast<u16>(std::strtoul(words[i + 1], nullptr, 10));
        ++i;
      }
    }
  }
}
