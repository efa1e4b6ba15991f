// The engine's named memory systems, one per module.
//
// Each is built on first use and lives to program exit, so a module may
// allocate from its system in its own static objects. SetUpMemorySystems
// builds them all at once, in the order below, before anything allocates.
#pragma once

#include "memory/mem_manager.h"

enum class EngineSystem {
  kBitmap,
  kCanvas,
  kDataMan,
  kFormattedText,
  kHelper,
  kLibrary,
  kMWin,
  kPalette,
  kPaletteManager,
  kParse,
  kPopup,
  kSpriteManager,
};
constexpr int kEngineSystemCount = 12;

// The system of one module, named as the module ("Bitmap", "Canvas", ...).
MemManager& EngineMemory(EngineSystem system);

void SetUpMemorySystems();
