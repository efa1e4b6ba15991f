#include "platform/display.h"

#include <cstdlib>
#include <cstring>

namespace platform {

#ifndef VENDARIA_HAVE_SDL2
std::unique_ptr<Display> CreateSdl2Display() {
  return nullptr;
}
#endif

std::unique_ptr<Display> CreateDisplay(const char* name) {
  if (!name || !*name) name = std::getenv("VENDARIA_BACKEND");
  if (!name || !*name) {
    std::unique_ptr<Display> sdl = CreateSdl2Display();
    return sdl ? std::move(sdl) : CreateHeadlessDisplay();
  }
  if (std::strcmp(name, "headless") == 0) return CreateHeadlessDisplay();
  if (std::strcmp(name, "sdl2") == 0) return CreateSdl2Display();
  return nullptr;
}

}  // namespace platform
