// Windows that show one text with a font: TextWindow holds the text buffer
// (from a memory system), the font and the margins; WrapText word-wraps its
// text to the window's width, line by line, optionally with a one-pixel
// shadow. The text label (controls/text_label.h) shares the same base.
#pragma once

#include "content/sprite_names.h"
#include "font/font.h"
#include "window/mwin.h"

class MemManager;

class TextWindow : public MWin {
 public:
  TextWindow(MWin* parent, MemManager* mem, SpriteManager* sprites, u16 id, u32 flagBits);
  ~TextWindow() override;

  void SetFont(const _FontDef* def);
  void SetMargins(i16 mx, i16 my) {
    marginX = mx;
    marginY = my;
  }
  const char* text() const { return text_; }

  Font font;
  const _FontDef* fontDef = nullptr;
  i16 marginX = 4, marginY = 4;
  u32 shadowColor = palette::kInk;

 protected:
  // Copies text, growing the buffer when it is too small; false (and no
  // buffer) when a larger one cannot be had.
  [[nodiscard]] bool StoreText(const char* text);
  void FreeText();

  char* text_ = nullptr;
  u32 capacity_ = 0;
  MemManager* mem_ = nullptr;
};

constexpr u32 kWrapShadow = 0x400000;

class WrapText : public TextWindow {
 public:
  WrapText(MWin* parent, MemManager* mem, SpriteManager* sprites, u16 id, u32 flagBits);

  void SetSpacing(u16 spacing) { lineSpacing = spacing; }
  void SetShadowColor(u32 colour) { shadowColor = colour; }
  void SetText(const char* text);

  static void Paint(MWin* window);

  u16 lineSpacing = 12;
};

u32 WrapTextCallback(void* window, u32 message, WinParam p1, WinParam p2);
