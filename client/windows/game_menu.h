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
// Shown in place of the others once "Hauptmenü" is clicked: the game ends
// only when the player confirms.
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
  // The question whether to end the game stands in place of the buttons.
  bool confirmingLeave = false;

 private:
  void ShowLeaveQuestion(bool show);
  SinglePlayerPause pause_;
};
