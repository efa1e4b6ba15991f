/*
 * Copies text into a fixed-size field, cut to leave a final zero; the tail is cleared, and null
 * text empties it.
 */
#include "world/world.h"

#include <cstring>

void CopyName(char* field, std::size_t fieldSize, const char* text) {
  if (!field || fieldSize == 0) return;
  std::size_t n = 0;
  if (text) {
    const void* end = std::memchr(text, '\0', fieldSize - 1);
    n = end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : fieldSize - 1;
    std::memcpy(field, text, n);
  }
  std::memset(field + n, 0, fieldSize - n);
}
