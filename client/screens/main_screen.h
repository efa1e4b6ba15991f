// The main screen: the full-screen picture every running game shows, with
// the date, cash and score displays as its children. The map view, side
// panel, card strip and panels of later screens are built on it through the
// screen services.
#pragma once

#include <memory>

#include "window/mwin.h"

class BitmapPainter;
class MemManager;

class MainScreen : public MWin {
 public:
  MainScreen(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~MainScreen() override;

  void Open();
  // The pointer at the screen's edges scrolls the map.
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

 private:
  std::unique_ptr<BitmapPainter> picture_;
};
