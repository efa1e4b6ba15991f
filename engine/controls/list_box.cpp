/*
 * Keeps text lines in a doubly linked list of records, paints the rows from topLine_ down and
 * turns clicks into a selection reported to the owner. Adding and removing items changes count_,
 * from which UpdateScrollBar derives the scroll range and passes it to the attached bar. The bar
 * answers with MWM_SCROLL, which Callback turns into a new topLine_ and sends back as the bar's
 * position. Painting and clicks need a line height first, and the text margins need a font as
 * well.
 */
#include "controls/list_box.h"

#include <cstddef>
#include <cstring>

#include "canvas/canvas.h"
#include "controls/scroll_bar.h"
#include "library/library_format.h"
#include "memory/mem_manager.h"

namespace {

// Folds ASCII A to Z alone and compares unsigned bytes, so bytes above 127 sort after the letters.
// A prefix sorts first: "ab" against "abc" ends as 0 - 'c', which is negative.
int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    u8 ca = static_cast<u8>(*a), cb = static_cast<u8>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<u8>(ca + 32);
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<u8>(cb + 32);
    if (ca != cb || !ca) return ca - cb;
  }
}

}  // namespace

ListBox::ListBox(MWin* parentWindow, MemManager* mem, SpriteManager* sprites, u16 id)
    : MWin(parentWindow), font(sprites), mem_(mem) {
  hotSpot.id = id;
  backgroundMode = kBackFill;
  spriteManager = sprites;
  paint = &ListBox::Paint;
  callback = &ListBox::Callback;
}

ListBox::~ListBox() {
  Clear();
}

// The bar is not owned here. Clearing the pointer lets the null checks in UpdateScrollBar and
// Callback skip a bar that has gone.
void ListBox::Forget(MWin* gone) {
  if (gone == bar_) bar_ = nullptr;
}

// Centres the text in its line: a line height of 20, a character height of 12 and a yOffset of 2
// give (20 - 12) / 2 - 2 = 2. SetFont and SetSize call this but SetLineHeight does not, so set the
// line height before them.
void ListBox::UpdateMargins() {
  if (!fontDef || lineHeight_ <= 0) return;
  textMarginX = font.QueryCharWidth(127);
  textOffsetY = static_cast<i16>((lineHeight_ - font.QueryCharHeight(127)) / 2 - fontDef->yOffset);
}

void ListBox::SetFont(const _FontDef* def) {
  font.ActivateFont(def, 1);
  fontDef = def;
  UpdateMargins();
}

void ListBox::SetLineHeight(i16 h) {
  if (h <= 0) return;
  lineHeight_ = h;
  visibleLines_ = static_cast<i16>(height / h);
  UpdateScrollBar();
}

void ListBox::SetSize(i16 w, i16 h) {
  if (lineHeight_ > 0) {
    // Cuts the height to whole lines: 105 with a line height of 20 becomes 100, which is 5 lines.
    h = static_cast<i16>(h - h % lineHeight_);
    visibleLines_ = static_cast<i16>(h / lineHeight_);
  } else {
    visibleLines_ = 0;  // no line height yet: nothing to show
  }
  UpdateScrollBar();
  MWin::SetSize(w, h);
  UpdateMargins();
  // Replaces a text width the caller has stored in lineWidth, so a narrower one must be set again
  // after sizing.
  lineWidth = static_cast<u16>(w);
}

// Counts along the links from the head and gives null when the index is past the end.
ListItem* ListBox::ItemAt(u32 index) const {
  ListItem* it = first_;
  while (it && index--) it = it->next;
  return it;
}

// AddItem accepts duplicate keys; of two items with the same key, the one nearer the head is
// found.
ListItem* ListBox::Find(u32 data) const {
  for (ListItem* it = first_; it; it = it->next)
    if (it->data == data) return it;
  return nullptr;
}

int ListBox::AddItem(const char* text, u32 data, u32 mode) {
  if (!text) text = "";
  if (mode != kListAddHead && mode != kListAddTail && mode != kListAddSorted) return 1;
  const std::size_t len = std::strlen(text);
  ListItem* item = nullptr;
  // The text is stored in the record itself, so the size is the offset of text plus the length
  // plus one byte for the terminator.
  if (!mem_ || len > 0xFFFF ||
      mem_->Allocate(&item, static_cast<u32>(offsetof(ListItem, text) + len + 1)) != kOk)
    return 1;
  item->data = data;
  item->textColor = 0xFFFF;
  item->selectedTextColor = 0xFFFF;
  item->hash = HashLibName(text, static_cast<u32>(len));
  std::memcpy(item->text, text, len + 1);
  int index = 0;
  ListItem* before = nullptr;  // the item the new one goes in front of; null: the tail
  // In an empty list before becomes null whatever the mode, and the item is linked by the tail
  // branch below.
  if (!first_ || mode == kListAddHead) {
    before = first_;
  } else if (mode == kListAddTail) {
    before = nullptr;
    index = count_;
  } else {
    // Relies on the items being in order already. A new text goes in front of those equal to it;
    // "b" added to "a", "c" stops at "c" with index 1.
    before = first_;
    while (before && CompareNoCase(before->text, text) < 0) before = before->next, ++index;
  }
  if (before) {
    item->next = before;
    item->previous = before->previous;
    if (before->previous)
      before->previous->next = item;
    else
      first_ = item;
    before->previous = item;
  } else {
    ListItem* last = first_;
    while (last && last->next) last = last->next;
    item->next = nullptr;
    item->previous = last;
    if (last)
      last->next = item;
    else
      first_ = item;
    // Counts the index afresh, because this branch also serves an empty list and a sorted item
    // that belongs after the last one.
    index = 0;
    for (ListItem* it = first_; it != item; it = it->next) ++index;
  }
  ++count_;
  UpdateScrollBar();
  Invalidate();
  return index;
}

ERRORSTATUS ListBox::RemoveItem(u32 data) {
  ListItem* it = Find(data);
  if (!it) return kFailed;
  if (it->previous)
    it->previous->next = it->next;
  else
    first_ = it->next;
  if (it->next) it->next->previous = it->previous;
  // Must come before the record is freed, or selected_ would point to released memory.
  if (selected_ == it) selected_ = nullptr;
  mem_->Free(&it);
  --count_;
  UpdateScrollBar();
  Invalidate();
  return kOk;
}

// Takes the next link out of each record before freeing it. Items exist only if mem_ was set,
// since AddItem refuses without it, so mem_ needs no check here.
void ListBox::Clear() {
  while (first_) {
    ListItem* it = first_;
    first_ = it->next;
    mem_->Free(&it);
  }
  count_ = 0;
  selected_ = nullptr;
}

void ListBox::SetColors(u8 fill, u32 frame, u8 selFill, u8 selFrame) {
  lineFill = fill;
  lineFrame = frame;
  selectedFill = selFill;
  selectedFrame = selFrame;
}

void ListBox::SetTextColors(u8 text, u8 selectedText) {
  textColor = text;
  selectedTextColor = selectedText;
}

ERRORSTATUS ListBox::SetItemColors(u32 data, u16 textColour, u16 selectedTextColour) {
  ListItem* it = Find(data);
  if (!it) return kFailed;
  it->textColor = textColour;
  it->selectedTextColor = selectedTextColour;
  Invalidate();
  return kOk;
}

// Attach a given bar once: AddListener does not look for duplicates, and a second entry would
// scroll the list twice per message.
void ListBox::AttachScrollBar(ScrollBar* bar) {
  bar_ = bar;
  UpdateScrollBar();
  if (bar) bar->AddListener(this);
}

void ListBox::UpdateScrollBar() {
  // The range is the highest useful topLine_: 12 items with 5 visible lines give 7, so the bar
  // gets a count of 8 for positions 0 to 7. When the items fit, the range is 0.
  const i32 range = static_cast<i32>(count_) - visibleLines_;
  scrollRange_ = static_cast<i16>(range > 0 ? range : 0);
  if (bar_) {
    bar_->SetCount(static_cast<u32>(scrollRange_) + 1);
    bar_->SetPos(topLine_);
  }
}

// A key that is not found clears the selection and gives 0. The owner is told only when notify is
// exactly 1.
int ListBox::SelectItem(u32 data, int notify) {
  if (!first_) return 0;
  selected_ = Find(data);
  if (!selected_) return 0;
  // The owner's handler may delete this list, so the list is not touched again until the watch
  // says it is still there.
  WatchScope self(this);
  if (notify == 1) NotifyOwner(MakeMessage(MWM_LIST_SELECT, hotSpot.id));
  if (!self.dead()) Invalidate();
  return 1;
}

void ListBox::SelectFirst() {
  if (first_) SelectItem(first_->data, 1);
}

void ListBox::Paint(MWin* window) {
  auto* l = static_cast<ListBox*>(window);
  Canvas* c = l->canvas;
  if (!c || l->lineHeight_ <= 0) return;
  u16 ux = 0, uy = 0;
  l->LocalToScreen(static_cast<u16>(l->x), static_cast<u16>(l->y), &ux, &uy);
  const i32 sx = static_cast<i16>(ux), sy = static_cast<i16>(uy);
  const i32 w = l->width, lh = l->lineHeight_;
  ListItem* top = l->ItemAt(l->topLine_);
  if (l->backgroundMode & kBackFill) {
    ListItem* it = top;
    for (i32 i = 0; i < l->visibleLines_; ++i) {
      const i32 ly = sy + i * lh;
      // The test for null matters: with nothing selected, a row without an item would otherwise
      // match selected_ and be painted as selected.
      const bool sel = it && it == l->selected_;
      c->SetColor(sel ? l->selectedFill : l->lineFill);
      c->FillRect(static_cast<i16>(sx), static_cast<i16>(ly), static_cast<i16>(sx + w - 1),
                  static_cast<i16>(ly + lh - 1));
      c->SetColor(sel ? l->selectedFrame : (l->lineFrame & 0xFF));
      // The bottom coordinate is the top of the next row, so neighbouring frames share a line.
      c->Rectangle(static_cast<i16>(sx), static_cast<i16>(ly), static_cast<i16>(sx + w - 1),
                   static_cast<i16>(ly + lh));
      if (it) it = it->next;
    }
  }
  l->font.AssociateCanvas(c);
  i32 clip = w - 2 * l->textMarginX;
  if (l->lineWidth < clip) clip = l->lineWidth;
  // Text is drawn in a second pass from the same top item, so that no row's fill or frame covers
  // it.
  ListItem* it = top;
  for (i32 i = 0; i < l->visibleLines_ && it; ++i, it = it->next) {
    u32 colour;
    if (it == l->selected_) {
      colour = it->selectedTextColor != 0xFFFF ? it->selectedTextColor
               : it->textColor != 0xFFFF       ? it->textColor
                                               : l->selectedTextColor;
    } else {
      colour = it->textColor != 0xFFFF ? it->textColor : l->textColor;
    }
    c->SetColor(colour & 0xFF);
    l->font.PutClippedString(static_cast<i16>(sx + l->textMarginX),
                             static_cast<i16>(sy + l->textOffsetY + i * lh), static_cast<i16>(clip),
                             it->text);
  }
}

void ListBox::ClickLine(i16 py, u16 type) {
  if (lineHeight_ <= 0) return;
  const i32 line = py / lineHeight_ + topLine_;
  // A negative line would turn into a huge index in the cast. A click below the last item keeps
  // the selection, yet the owner is still notified.
  if (line >= 0) {
    if (ListItem* it = ItemAt(static_cast<u32>(line))) selected_ = it;
  }
  WatchScope self(this);
  NotifyOwner(MakeMessage(type, hotSpot.id));
  if (!self.dead()) Invalidate();
}

u32 ListBox::Callback(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* l = static_cast<ListBox*>(window);
  switch (MessageType(message)) {
    case MWM_MOUSE_ENTER:
    case MWM_MOUSE_LEAVE:
      return 1;
    case MWM_LBUTTON_DOWN:
      l->SetKeyboardFocus();
      return 1;
    case MWM_LBUTTON_CLICK:
      l->ClickLine(PointY(p2), MWM_LIST_SELECT);
      return 1;
    case MWM_LBUTTON_DBLCLK: {
      // Taking the focus may run handlers that delete the list, hence the check before the click
      // is handled.
      WatchScope self(l);
      l->SetKeyboardFocus();
      if (!self.dead()) l->ClickLine(PointY(p2), MWM_LIST_DBLCLK);
      return 1;
    }
    case MWM_CHAR:
      l->NotifyOwner(message, p1, p2);
      return 1;
    case MWM_SCROLL: {
      const i32 visible = l->visibleLines_, range = l->scrollRange_;
      i32 top = l->topLine_;
      switch (static_cast<u32>(p1)) {
        case SCROLL_LINE_UP:
          if (top > 0) --top;
          break;
        case SCROLL_LINE_DOWN:
          if (top < range) ++top;
          break;
        case SCROLL_PAGE_UP:
          top = top > visible ? top - visible : 0;
          break;
        case SCROLL_PAGE_DOWN:
          // With a range of 7 and 5 visible lines, a page down from 1 gives 6, and from 3 it stops
          // at 7.
          if (range != 0) top = top < range - visible ? top + visible : range;
          break;
        case SCROLL_THUMB_MOVED:
        case SCROLL_THUMB_RELEASED:
          top = static_cast<u16>(p2 & 0xFFFF);
          break;
        default:
          return 1;
      }
      l->topLine_ = static_cast<u16>(top);
      // The bar does not move its own thumb; it waits for this call. SetPos sends no message, so
      // there is no loop.
      if (l->bar_) l->bar_->SetPos(l->topLine_);
      l->Invalidate();
      return 1;
    }
    default:
      return 0;
  }
}
