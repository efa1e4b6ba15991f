// The credits: the lines of "base.qrg" scrolling upwards in an endless loop
// over the picture "credit.tga", thirteen at a time, fading at the top and
// bottom; "Fertig" or Escape goes back to the main menu.
#pragma once

#include <memory>

#include "credits/credits_reader.h"
#include "font/font.h"
#include "window/mwin.h"

class BitmapPainter;
class Button;
class MemManager;

constexpr u32 kCreditLinesShown = 13;
// One line moves up by one pixel a paint; every 15th paint a new one comes.
constexpr u32 kCreditLineHeight = 15;

class CreditsWindow : public MWin {
 public:
  // Built hidden; a child of the title backdrop.
  CreditsWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~CreditsWindow() override;

  // The main menu's entry: modal, from an empty screen of lines.
  void Open();
  void Close();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  u32 scrollCounter = 0;
  char lines[kCreditLinesShown][kCreditLineSize] = {};
  CreditsReader reader;
  Button* done = nullptr;
  Font font;

 private:
  void NextLine();
  std::unique_ptr<BitmapPainter> picture_;
};
