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
  // A joined player's "Ende" asks first: the question stands in the title
  // and the button reads "Beenden" until the menu closes.
  bool askingToQuit = false;

 private:
  void AskToQuit(bool ask);

  SinglePlayerPause pause_;
};
