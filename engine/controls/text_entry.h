// The one-line text field. The text lives in a buffer of maximum length + 1
// bytes from the field's memory system; the field scrolls so the caret stays
// visible, draws the caret while it has the keyboard focus, and sends
// MWM_EDIT_CHANGED after each edit and MWM_EDIT_ENTER on Enter. Keys reach it
// only through the application (MWM_CHAR to the focus window).
#pragma once

#include "font/font.h"
#include "window/mwin.h"

class MemManager;

constexpr u32 kEntryReadOnly = 0x40000;
constexpr u32 kEntryDigits = 0x80000;
constexpr u32 kEntryFrame = 0x100000;
constexpr u32 kEntryShadow = 0x200000;

class TextEntry : public MWin {
 public:
  TextEntry(MWin* parent, MemManager* mem, SpriteManager* sprites, u16 id);
  ~TextEntry() override;

  void SetFont(const _FontDef* def);
  void SetMargins(i16 mx, i16 my) {
    marginX = mx;
    marginY = my;
  }
  void SetFrame(u32 colour, int on);
  void SetReadOnly(int on);
  void SetNumericOnly(int on);
  void SetText(const char* text);
  // Valid until the next SetText, SetMaxLength or destruction; never null.
  char* GetText() { return text_ ? text_ : empty_; }
  void SetCaretColor(u32 colour) { caretColor = colour; }
  u32 GetCaretPos() const { return caret_; }
  void SetCaretPos(u32 n);
  void SetMaxLength(u32 n);
  u32 maxLength() const { return maxLength_; }
  u32 firstVisible() const { return first_; }
  bool insertMode() const { return insert_; }
  // 1 when the key was used or swallowed, 0 when the field leaves it alone.
  u32 HandleKey(u16 code);

  static void Paint(MWin* window);
  static u32 Callback(void* window, u32 message, WinParam p1, WinParam p2);

  const _FontDef* fontDef = nullptr;
  Font font;
  i16 marginX = 4, marginY = 4;
  u32 caretColor = 0;
  u32 frameColor = 0;
  u32 shadowColor = 0;

 private:
  u32 Length() const;
  void Notify(u16 type);
  bool Replace(u32 bytes);

  char* text_ = nullptr;
  u32 maxLength_ = 0;
  u32 first_ = 0;
  u32 caret_ = 0;
  MemManager* mem_ = nullptr;
  bool insert_ = true;
  char empty_[1] = {0};
};
