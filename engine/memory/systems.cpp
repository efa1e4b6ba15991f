/*
 * Hands out the named memory systems from one function-local static array, so the first call for
 * any of them builds all twelve.
 */
#include "memory/systems.h"

MemManager& EngineMemory(EngineSystem system) {
  static MemManager systems[kEngineSystemCount] = {
      MemManager("Bitmap"),        MemManager("Canvas"),  MemManager("DataMan"),
      MemManager("FormattedText"), MemManager("Helper"),  MemManager("Library"),
      MemManager("MWin"),          MemManager("Palette"), MemManager("PaletteManager"),
      MemManager("Parse"),         MemManager("Popup"),   MemManager("SpriteManager"),
  };
  // The enumerator is the index, so the array must keep the enum's order: kLibrary is 5 and picks
  // "Library".
  return systems[static_cast<int>(system)];
}

void SetUpMemorySystems() {
  EngineMemory(EngineSystem::kBitmap);
}
