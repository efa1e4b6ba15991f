#include "world/world.h"

#include <cstring>

void CopyName(char* field, std::size_t fieldSize, const char* text) {
  if (!field || fieldSize == 0) return;
  std::size_t n = 0;
  if (text) {
    while (n + 1 < fieldSize && text[n] != '\0') ++n;
    std::memcpy(field, text, n);
  }
  std::memset(field + n, 0, fieldSize - n);
}
