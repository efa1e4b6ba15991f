// A static one-line text, left-aligned, right-aligned or centred, optionally
// shadowed and framed; a click on it sends MWM_LABEL_CLICKED to its owner and
// still reaches the parent.
#pragma once

#include "font/wrap_text.h"

constexpr u32 kLabelRight = 0x40000;
constexpr u32 kLabelCentre = 0x100000;
constexpr u32 kLabelFrame = 0x200000;
constexpr u32 kLabelShadow = 0x400000;

class TextLabel : public TextWindow {
 public:
  TextLabel(MWin* parent, MemManager* mem, SpriteManager* sprites, u16 id, u32 flagBits);

  // Null removes the text and its buffer.
  void SetText(const char* text);
  void SetFrame(u32 colour, int on);

  static void Paint(MWin* window);
  static u32 Callback(void* window, u32 message, WinParam p1, WinParam p2);

  u32 frameColor = 0;
};
