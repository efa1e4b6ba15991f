// What the intro, credits and high-score windows take from the game: the
// fonts and scroll-bar book they draw with, the screen and game palettes
// and the steps of the title flow. The game's start-up fills FrontEndFlow
// once; a test fills its own. Until then the windows draw no text.
#pragma once

#include "base/types.h"

class Palette;
struct _FontDef;

struct FrontEndHooks {
  const _FontDef* font1 = nullptr;
  const _FontDef* font2 = nullptr;
  u16 buttons02 = 0xFFFF;

  // The shell's screen palette and DefPal as loaded at start-up.
  Palette* screenPalette = nullptr;
  const Palette* gamePalette = nullptr;
  // The frame's flag that makes the screen palette the display palette
  // before its next redraw; without one that happens at once.
  u32* paletteResetPending = nullptr;

  // The title flow: the main menu opened modally, and music table entry 6
  // (the title music) made the music stream.
  void (*openMainMenu)() = nullptr;
  void (*playTitleMusic)() = nullptr;
};

extern FrontEndHooks FrontEndFlow;

// A failure the player should hear of although the program goes on (a file
// that cannot be read or written, a lobby that cannot be reached): one line
// in "debug.err" and on standard error.
void ReportFrontEndFailure(const char* line);
// A player's file that cannot be read, written or trusted: the same (without
// a usable folder or with a full disk the log itself cannot be written).
void ReportPlayerFileProblem(const char* line);
