// The in-game menu: continue, options, save, leave to the main menu (or the
// online lobby) and quit the program. A modal screen that pauses a
// single-player game while it is open.
#pragma once

#include "font/font.h"
#include "window/mwin.h"
#include "windows/modal.h"

class MemManager;

namespace GameMenuButton {
constexpr u16 kContinue = 0;
constexpr u16 kOptions = 1;
constexpr u16 kSave = 2;
constexpr u16 kMainMenu = 3;
constexpr u16 kQuit = 4;
// Shown in place of the others once "Hauptmenü" (or a joined player's
// "Ende") is clicked: the game ends only when the player confirms.
constexpr u16 kLeaveConfirmed = 5;
constexpr u16 kLeaveCancelled = 6;
}  // namespace GameMenuButton

class GameMenuWindow : public MWin {
 public:
  GameMenuWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~GameMenuWindow() override;

  void Open();
  void Close();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  // What the question in place of the buttons asks to confirm: leaving the
  // game for the main menu ("Hauptmenü"), or a joined player's "Ende",
  // which quits the program while the others play on.
  enum class Leave : u8 { kNone, kToMainMenu, kQuitProgram };
  Leave asking = Leave::kNone;

 private:
  void ShowLeaveQuestion(Leave question);
  SinglePlayerPause pause_;
};
