/*
 * Chooses and creates the program's window, turns SIGTERM and SIGINT into a flag to be polled, and
 * converts UTF-8 to code page 1252. CreateWindowInput takes the backend and the script path from
 * the environment and leaves the reason for a refusal where WindowInputProblem finds it. The
 * signal handlers go in only once a window is accepted.
 */
#include "platform/window.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>

namespace platform {

#ifndef VENDARIA_HAVE_SDL2
std::unique_ptr<Window> CreateSdl2Window() {
  return nullptr;
}
#endif

namespace {

// A signal handler may interrupt the program anywhere, so the flag has the type the language lets
// it write.
volatile sig_atomic_t g_terminate = 0;

std::string& InputProblemStorage() {
  static std::string problem;
  return problem;
}

// A second signal before the program took the first ends it the system's
// way (a program that no longer reads its input still stops).
void OnTerminate(int signal) {
  if (g_terminate) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, nullptr);
    // The signal is blocked while its handler runs, so this one arrives, with the default action,
    // once the handler returns.
    raise(signal);
    return;
  }
  g_terminate = 1;
}

}  // namespace

void CatchTerminateSignals() {
  struct sigaction action {};
  action.sa_handler = &OnTerminate;
  action.sa_flags = SA_RESTART;  // a read or write under way goes on
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool TakeTerminateRequest() {
  if (!g_terminate) return false;
  // Clearing the flag makes the next signal count as a first one again.
  g_terminate = 0;
  return true;
}

std::string WindowInputProblem() {
  return InputProblemStorage();
}

std::unique_ptr<Window> CreateWindowInput() {
  std::string& failure = InputProblemStorage();
  failure.clear();
  const char* name = std::getenv("VENDARIA_BACKEND");
  const char* script = std::getenv("VENDARIA_INPUT_SCRIPT");
  const std::string scriptPath = script ? script : "";
  std::unique_ptr<Window> window;
  // Unset means a real window: a player without a display gets the shell's
  // clear failure rather than an invisible game.
  if (!name || !*name) {
#ifdef VENDARIA_HAVE_SDL2
    window = CreateSdl2Window();
#else
    window = CreateHeadlessWindow(scriptPath);
#endif
  } else if (std::strcmp(name, "headless") == 0) {
    window = CreateHeadlessWindow(scriptPath);
  } else if (std::strcmp(name, "sdl2") == 0) {
    window = CreateSdl2Window();
  } else {
    failure = std::string("VENDARIA_BACKEND=") + name + " names no backend (sdl2 or headless)";
    return nullptr;
  }
  if (!window) {
    failure = "the sdl2 backend has no window (built without SDL2, or no display open)";
    return nullptr;
  }
  failure = window->Failure();
  // A window can exist and still report a failure, such as an unreadable script; it is destroyed
  // and the caller gets null.
  if (!failure.empty()) window.reset();
  if (window) CatchTerminateSignals();
  return window;
}

std::string Utf8ToCp1252(const std::string& utf8) {
  // Entry k is the character of byte 0x80 + k, so 0x20AC becomes 0x80. Zero marks a byte without a
  // character and cannot match, as code points below 0x80 never reach the search.
  static const char32_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    int extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F, extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F, extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07, extra = 3;
    } else {
      ++i;  // a stray continuation byte
      continue;
    }
    bool bad = false;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    // After a broken sequence only its first byte is skipped, so the next one is read afresh: C3
    // 41 loses C3 but keeps "A".
    i += bad ? 1 : static_cast<std::size_t>(extra) + 1;
    if (bad) continue;
    // In these ranges byte and code point agree: C3 A9 decodes to (3 << 6) | 0x29 = 0xE9 and is
    // stored as that byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // A character missing from the table is dropped without a substitute.
    for (int k = 0; k < 32; ++k) {
      if (kHigh[k] == cp) {
        out.push_back(static_cast<char>(0x80 + k));
        break;
      }
    }
  }
  return out;
}

}  // namespace platform
