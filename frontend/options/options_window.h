// The in-game options window ("Spieloptionen"): music, sound effects,
// autosave, event popups and the yearly report on or off; game speed,
// news-ticker speed and the map's scroll steps. Only the music switch is
// stored ("prefs.ini"); speed reaches the Core when a drag ends.
#pragma once

#include <memory>

#include "font/font.h"
#include "window/mwin.h"
#include "windows/modal.h"

class BitmapPainter;
class Button;
class MemManager;
class ScrollBar;

namespace OptionsId {
constexpr u16 kClose = 1;
constexpr u16 kMusic = 11;
constexpr u16 kSounds = 12;
constexpr u16 kAutoSave = 13;
constexpr u16 kPopups = 14;
constexpr u16 kYearlyReport = 15;
constexpr u16 kSpeed = 103;
constexpr u16 kMessageSpeed = 104;
constexpr u16 kScrollKeys = 105;
constexpr u16 kEdgeScroll = 106;
}  // namespace OptionsId

class OptionsWindow : public MWin {
 public:
  OptionsWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~OptionsWindow() override;

  void UpdateControls();
  void Open();
  void Close();

  // The option's value after a scroll message of a slider; `value` is the
  // value before it.
  static u32 Step(u16 slider, u32 code, u32 position, u32 value);

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  Button* done = nullptr;
  Button* toggles[5] = {};     // ids 11..15
  ScrollBar* sliders[4] = {};  // ids 103..106
  MWin* previousHolder = nullptr;

 protected:
  void Forget(MWin* gone) override {
    if (previousHolder == gone) previousHolder = nullptr;
  }

 private:
  SinglePlayerPause pause_;
  std::unique_ptr<BitmapPainter> picture_;
};
