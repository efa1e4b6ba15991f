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

std::vector<RowBand> ChangedRowBands(const std::uint16_t* back, const std::uint16_t* shown,
                                     int width, int height, const std::uint8_t* hints, int gap) {
  const std::size_t row = static_cast<std::size_t>(width);
  auto changed = [&](int y) {
    const std::uint8_t hint = hints ? hints[y] : std::uint8_t{Display::kRowMaybe};
    if (hint == Display::kRowKept) return false;
    if (hint == Display::kRowChanged) return true;
    return std::memcmp(back + y * row, shown + y * row, row * sizeof(std::uint16_t)) != 0;
  };
  std::vector<RowBand> bands;
  int y = 0;
  while (y < height && !changed(y)) ++y;
  while (y < height) {
    int end = y + 1, quiet = 0;
    for (int r = end; r < height && quiet < gap; ++r) {
      if (changed(r)) {
        end = r + 1;
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    bands.push_back({y, end});
    y = end;
    while (y < height && !changed(y)) ++y;
  }
  return bands;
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
