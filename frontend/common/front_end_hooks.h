// What the front-end windows of this library take from the game client:
// the fonts, books and click sound of the game, the screen and game
// palettes, the client's modal-screen steps and the steps of the title flow.
// The game's start-up fills FrontEndFlow once; a test fills its own. Until
// then the windows draw no text, play no sound and take the modal steps
// below with a modal-window pointer of their own.
#pragma once

#include "base/types.h"

class MWin;
class Palette;
struct _FontDef;

// The modal-screen steps: only for a hidden window, hide the open modal
// window, show this one, lock the mouse to it, give it the keyboard focus
// and make it the modal window; closing (only a shown window) hides it,
// clears the focus, unlocks the mouse and leaves no modal window.
void OpenFrontEndModal(MWin* window);
void CloseFrontEndModal(MWin* window);

struct FrontEndHooks {
  const _FontDef* font1 = nullptr;
  const _FontDef* font2 = nullptr;
  u16 buttons20 = 0xFFFF;
  u16 buttons02 = 0xFFFF;
  // The mixer's id of sound effect 0 ("click"); none by default.
  u32 clickSound = 0xFFFFFFFF;

  // The shell's screen palette and DefPal as loaded at start-up.
  Palette* screenPalette = nullptr;
  const Palette* gamePalette = nullptr;
  // The frame's flag that makes the screen palette the display palette
  // before its next redraw; without one that happens at once.
  u32* paletteResetPending = nullptr;

  // The one open modal window and the steps that open and close one.
  MWin** modalWindow = nullptr;  // null: the library's own pointer
  void (*openModal)(MWin*) = &OpenFrontEndModal;
  void (*closeModal)(MWin*) = &CloseFrontEndModal;

  // The title flow: the main menu opened modally, and music table entry 6
  // (the title music) made the music stream.
  void (*openMainMenu)() = nullptr;
  void (*playTitleMusic)() = nullptr;
};

extern FrontEndHooks FrontEndFlow;

// The modal window now open (through FrontEndFlow.modalWindow), or null.
MWin* CurrentModalWindow();
void SetCurrentModalWindow(MWin* window);

// A failure the player should hear of although the program goes on (a file
// that cannot be read or written): one line in "debug.err".
void ReportFrontEndFailure(const char* line);
