#include "platform/display.h"

#include <cstdlib>
#include <cstring>

namespace platform {

#ifndef VENDARIA_HAVE_SDL2
std::unique_ptr<Display> CreateSdl2Display() {
  return nullptr;
}
#endif

namespace {
void (*g_displayLost)(const char*) = nullptr;
}

void SetDisplayLostHandler(void (*handler)(const char* why)) {
  g_displayLost = handler;
}

void ReportDisplayLost(const char* why) {
  if (g_displayLost) g_displayLost(why);
}

std::unique_ptr<Display> CreateDisplay(const char* name) {
  if (!name || !*name) name = std::getenv("VENDARIA_BACKEND");
  // Unset means a real display; without one the caller reports why.
  if (!name || !*name) {
#ifdef VENDARIA_HAVE_SDL2
    return CreateSdl2Display();
#else
    return CreateHeadlessDisplay();
#endif
  }
  if (std::strcmp(name, "headless") == 0) return CreateHeadlessDisplay();
  if (std::strcmp(name, "sdl2") == 0) return CreateSdl2Display();
  return nullptr;
}

}  // namespace platform
