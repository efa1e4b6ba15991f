// The intro: the logo animation "vlk.vdo" full screen with the title music,
// then one of the fifteen adverts "ads\adN.tga" for 226 paints, then the
// title. A click or a key skips to the title at once. While the animation
// plays the screen palette holds its colours; every way out gives the game
// palette back.
#pragma once

#include <functional>
#include <memory>

#include "anim/vdo_player.h"
#include "canvas/canvas.h"
#include "font/font.h"
#include "image/bitmap.h"
#include "window/mwin.h"

class MemManager;

constexpr u32 kIntroWidth = 640;
constexpr u32 kIntroHeight = 480;
constexpr u32 kAdvertCount = 15;
// The advert stays for this many paints; the next one ends the intro.
constexpr u32 kAdvertPaints = 225;

class IntroWindow : public MWin {
 public:
  // Built hidden; a child of the root window covering the screen.
  IntroWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~IntroWindow() override;

  // Plays the intro; `ended` runs once when it ends or is skipped, and at
  // once when "vlk.vdo" cannot be played (then there is no intro).
  void Start(std::function<void()> ended);
  // Hides the window and gives the game palette back; nothing else runs.
  void Stop();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  u8 advertMode = 0;  // 0 animation, 1 advert
  u32 advertPaints = 0;
  u32 advertNumber = 0;  // 1..15 once chosen
  VdoPlayer player;
  Canvas picture;  // the animation's picture between frames
  BitmapPainter advert;
  Font font;

 private:
  void End();
  void RestoreGamePalette(bool now);
  std::function<void()> ended_;
};
