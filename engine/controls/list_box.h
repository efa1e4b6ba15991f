// The list: a column of text lines, one per item, of which one may be
// selected. Items are records from the list's memory system, each with a key
// (data) chosen by the caller. An attached scroll bar scrolls the list by its
// messages, and the list keeps the bar's count and position in step.
#pragma once

#include "font/font.h"
#include "window/mwin.h"

class MemManager;
class ScrollBar;

struct ListItem {
  ListItem* next;
  ListItem* previous;
  u32 data;
  u16 textColor;          // 0xFFFF: the list's
  u16 selectedTextColor;  // 0xFFFF: the item's text colour, else the list's
  u32 hash;
  char text[1];  // allocated to fit
};

constexpr u32 kListAddHead = 1;
constexpr u32 kListAddTail = 2;
constexpr u32 kListAddSorted = 4;

class ListBox : public MWin {
 public:
  ListBox(MWin* parent, MemManager* mem, SpriteManager* sprites, u16 id);
  ~ListBox() override;

  void SetSize(i16 w, i16 h) override;
  void SetFont(const _FontDef* def);
  void SetLineHeight(i16 h);
  // The new item's index; 1 when it cannot be allocated or the mode is unknown.
  int AddItem(const char* text, u32 data, u32 mode);
  [[nodiscard]] ERRORSTATUS RemoveItem(u32 data);
  void Clear();
  void SetColors(u8 lineFill, u32 lineFrame, u8 selectedFill, u8 selectedFrame);
  void SetTextColors(u8 text, u8 selectedText);
  [[nodiscard]] ERRORSTATUS SetItemColors(u32 data, u16 textColour, u16 selectedTextColour);
  void AttachScrollBar(ScrollBar* bar);
  void UpdateScrollBar();
  ListItem* GetSelectedItem() const { return selected_; }
  int SelectItem(u32 data, int notify);
  void SelectFirst();

  u16 itemCount() const { return count_; }
  u16 topLine() const { return topLine_; }
  i16 visibleLines() const { return visibleLines_; }
  i16 lineHeight() const { return lineHeight_; }
  i16 scrollRange() const { return scrollRange_; }
  ListItem* firstItem() const { return first_; }

  static void Paint(MWin* window);
  static u32 Callback(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  const _FontDef* fontDef = nullptr;
  u8 lineFill = 0;
  u32 lineFrame = 0;
  u8 selectedFill = 0, selectedFrame = 0;
  u8 textColor = 0, selectedTextColor = 0;
  i16 textMarginX = 0, textOffsetY = 0;
  u16 lineWidth = 0;

 protected:
  void Forget(MWin* gone) override;

 private:
  void UpdateMargins();
  ListItem* ItemAt(u32 index) const;
  ListItem* Find(u32 data) const;
  void ClickLine(i16 py, u16 type);

  MemManager* mem_ = nullptr;
  i16 lineHeight_ = 0;
  i16 visibleLines_ = 0;
  u16 count_ = 0;
  u16 topLine_ = 0;
  ListItem* first_ = nullptr;
  ListItem* selected_ = nullptr;
  ScrollBar* bar_ = nullptr;
  i16 scrollRange_ = 0;
};
