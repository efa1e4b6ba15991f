// The window that greets the player when the main screen first opens in a
// run of the program: the company's name, the share of the world market
// that wins, and the market's introduction. Modal; it pauses a
// single-player game while open and gives back the pause it found.
#pragma once

#include "font/font.h"
#include "window/mwin.h"
#include "windows/modal.h"

class MemManager;
class WrapText;

namespace WelcomeControl {
constexpr u16 kClose = 0;
}

class WelcomeWindow : public MWin {
 public:
  WelcomeWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~WelcomeWindow() override;

  void Open();
  void Close();
  // The goal text for the current companies.
  void ComposeTexts();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  WrapText* goalText = nullptr;
  WrapText* marketText = nullptr;

 private:
  SinglePlayerPause pause_;
};

// Opens the welcome window on the first call of the program's run only.
void OpenWelcomeOnce(WelcomeWindow* window);
// Whether it has been shown in this run; tests of later screens mark it
// shown so their games run unpaused from the start.
void SetWelcomeShown(bool shown);
