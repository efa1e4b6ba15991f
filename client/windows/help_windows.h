// The help screen (the full-screen picture F1 opens) and the tip overlay
// (the current screen's pointer callouts over everything). Any button
// press or key closes either; both pause a single-player game while open.
#pragma once

#include <memory>

#include "font/font.h"
#include "window/mwin.h"
#include "windows/modal.h"

class BitmapPainter;
class MemManager;

class HelpLayer : public MWin {
 public:
  HelpLayer(MWin* parent, Canvas* canvas, SpriteManager* sprites);
  ~HelpLayer() override;

  // Hides the open modal screen (it is not shown again), takes the focus
  // and pauses; closing gives back the pause that was there before.
  void Open();
  void Close();

  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;

 protected:
  std::unique_ptr<BitmapPainter> picture_;

 private:
  SinglePlayerPause pause_;
};

class HelpWindow : public HelpLayer {
 public:
  HelpWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
};

class TipOverlay : public HelpLayer {
 public:
  TipOverlay(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  // Opens only over a screen that has callouts.
  void Open();
  static bool HasCallouts(u32 screen);
  static void Paint(MWin* window);
};
