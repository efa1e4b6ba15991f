// The push button: a bevelled face or sprites, a one-line label, an optional
// click sound on press, and MWM_BUTTON_CLICKED to its owner when released
// after a press on it (anywhere on the screen: the press holds the mouse lock,
// which goes back to its previous holder on release).
#pragma once

#include "font/font.h"
#include "window/mwin.h"

constexpr u32 kButtonHover = 0x10000;
constexpr u32 kButtonPressed = 0x40000;
constexpr u32 kButtonCaptured = 0x80000;
constexpr u32 kButtonFrame = 0x100000;
constexpr u32 kButtonHeldDown = 0x200000;
constexpr u32 kButtonTrackHover = 0x400000;
constexpr u32 kButtonLabelShadow = 0x800000;

constexpr u32 kButtonLabelSize = 30;

class Button : public MWin {
 public:
  Button(MWin* parent, SpriteManager* sprites, u16 id);

  void SetSprites(u16 book, u16 upSprite, u16 downSprite);
  void SetTiledSprites(u16 book, u16 upSprite, u16 downSprite);
  void SetBevelColors(u8 light, u8 shadow, u8 face);
  void SetTextColors(u8 normal, u8 hover, u32 shadow);
  void SetText(const char* text);
  void SetFont(const _FontDef* def);
  void SetFrame(u32 colour, int on);
  void SetDown(int on);
  void SetClickSound(u32 soundId, u16 volume, u16 pan);
  bool down() const { return flags & (kButtonPressed | kButtonHeldDown); }
  const char* label() const { return label_; }

  static void Paint(MWin* window);
  static u32 Callback(void* window, u32 message, WinParam p1, WinParam p2);

  u8 lightColor = 0, shadowColor = 0, faceColor = 0;
  u8 labelColor = 0, hoverLabelColor = 0;
  u32 labelShadowColor = 0;
  u32 frameColor = 0;
  u16 upSprite = 0xFFFF, downSprite = 0xFFFF;
  u16 tiledUpSprite = 0xFFFF, tiledDownSprite = 0xFFFF;
  const _FontDef* fontDef = nullptr;
  Font font;
  u16 bevelWidth = 2;
  MWin* previousHolder = nullptr;
  u32 clickSound = 0xFFFFFFFF;
  u16 clickVolume = 0, clickPan = 0;
  i16 labelYOffset = 0;

 protected:
  void Forget(MWin* gone) override {
    if (previousHolder == gone) previousHolder = nullptr;
  }

 private:
  char label_[kButtonLabelSize] = {};
};
