/*
 * Edits one line of text in a buffer of maxLength_ characters plus a terminator. Callback sends
 * typed keys to HandleKey, which changes the buffer and the caret and reports edits and Enter to
 * the owner; a click places the caret by measuring characters. Paint draws from first_, which it
 * moves as needed to keep the caret in view. SetMaxLength empties the field, so call it before
 * SetText.
 */
#include "controls/text_entry.h"

#include <cstring>

#include "canvas/canvas.h"
#include "memory/mem_manager.h"
#include "window/keys.h"

TextEntry::TextEntry(MWin* parentWindow, MemManager* mem, SpriteManager* sprites, u16 id)
    : MWin(parentWindow), font(sprites), mem_(mem) {
  hotSpot.id = id;
  backgroundMode = kBackFill;
  spriteManager = sprites;
  paint = &TextEntry::Paint;
  callback = &TextEntry::Callback;
  // 40 bytes hold 39 characters and the terminator. The sample text stays until SetText or
  // SetMaxLength replaces it.
  if (Replace(40)) {
    std::strcpy(text_, "Another Test String.");
    maxLength_ = 39;
  }
}

TextEntry::~TextEntry() {
  if (text_ && mem_) mem_->Free(&text_);
}

// Frees the old buffer first, so the old text is lost even when the allocation fails. The field
// then has no buffer and a maximum of 0, a state the other methods check for. On success the zero
// fill makes the text empty.
bool TextEntry::Replace(u32 bytes) {
  if (text_ && mem_) mem_->Free(&text_);
  text_ = nullptr;
  maxLength_ = 0;
  if (!mem_ || bytes == 0 || mem_->Allocate(&text_, bytes) != kOk) {
    text_ = nullptr;
    return false;
  }
  std::memset(text_, 0, bytes);
  maxLength_ = bytes - 1;
  return true;
}

u32 TextEntry::Length() const {
  return text_ ? static_cast<u32>(std::strlen(text_)) : 0;
}

void TextEntry::Notify(u16 type) {
  NotifyOwner(MakeMessage(type, hotSpot.id));
}

void TextEntry::SetFont(const _FontDef* def) {
  font.ActivateFont(def, 1);
  fontDef = def;
}

void TextEntry::SetFrame(u32 colour, int on) {
  // Only exactly 1 turns the frame on, unlike the two setters below, which take any nonzero value.
  if (on == 1) {
    flags |= kEntryFrame;
    frameColor = colour;
  } else {
    flags &= ~kEntryFrame;
  }
  Invalidate();
}

void TextEntry::SetReadOnly(int on) {
  if (on)
    flags |= kEntryReadOnly;
  else
    flags &= ~kEntryReadOnly;
  Invalidate();
}

void TextEntry::SetNumericOnly(int on) {
  if (on)
    flags |= kEntryDigits;
  else
    flags &= ~kEntryDigits;
  Invalidate();
}

// Sends no MWM_EDIT_CHANGED; that comes from keys. The text must not point into this field's own
// buffer, which may be freed before the copy.
void TextEntry::SetText(const char* text) {
  if (!text) text = "";
  const std::size_t len = std::strlen(text);
  if (len >= 0xFFFFFFFFu) return;
  // A longer text raises the limit: 60 characters give 61 bytes and a maximum of 60, whatever
  // SetMaxLength set before.
  if (!text_ || len >= maxLength_) {
    if (!Replace(static_cast<u32>(len + 1))) {
      first_ = caret_ = 0;
      return;
    }
  }
  std::memcpy(text_, text, len + 1);
  first_ = caret_ = 0;
  Invalidate();
}

void TextEntry::SetCaretPos(u32 n) {
  const u32 len = Length();
  caret_ = n > len ? len : n;
}

void TextEntry::SetMaxLength(u32 n) {
  // Keeps n + 1 from wrapping to 0.
  if (n >= 0xFFFFFFFFu) n = 0xFFFFFFFEu;
  Replace(n + 1);
  caret_ = first_ = 0;
}

// Returns 1 for a key that is used up, after which Callback repaints, and 0 for one left to
// others. A read-only field uses up every key, Enter included.
u32 TextEntry::HandleKey(u16 code) {
  if (flags & kEntryReadOnly) return 1;
  if (!text_) return code < 0x100 ? 1 : 0;
  if (code < 0x100) {
    if (flags & kEntryDigits) {
      const bool digit = code >= '0' && code <= '9';
      // Digits pass anywhere, a minus only with the caret at the start.
      if (!digit && !(code == '-' && caret_ == 0)) return 1;
    }
    if (code < 0x20) return 1;
    if (caret_ >= maxLength_) return 0;
    // With a maximum of 5, typing x at caret 1 in "abcde" moves "bcd" up by one and gives "axbcd".
    if (insert_) {
      // The terminator at the maximum length stays; a full field drops its last character.
      std::memmove(text_ + caret_ + 1, text_ + caret_, maxLength_ - caret_ - 1);
      text_[maxLength_] = 0;
    } else if (text_[caret_] == 0) {
      // Overtyping at the end replaces the terminator, so a new one goes in behind it; the check
      // on caret_ above guarantees the room.
      text_[caret_ + 1] = 0;
    }
    text_[caret_] = static_cast<char>(code);
    if (caret_ < maxLength_) ++caret_;
    Notify(MWM_EDIT_CHANGED);
    return 1;
  }
  const u32 len = Length();
  switch (code) {
    case KEY_BACKSPACE:
      if (caret_ > 0) {
        --caret_;
        // The count takes in the terminator: in "abc" with the caret going from 2 to 1, the two
        // bytes "c" and 0 move down and leave "ac".
        std::memmove(text_ + caret_, text_ + caret_ + 1, len - caret_);
      }
      Notify(MWM_EDIT_CHANGED);
      return 1;
    case KEY_DELETE:
      if (caret_ < maxLength_ && text_[caret_] != 0)
        std::memmove(text_ + caret_, text_ + caret_ + 1, len - caret_);
      Notify(MWM_EDIT_CHANGED);
      return 1;
    case KEY_HOME:
      caret_ = 0;
      return 1;
    case KEY_END:
      caret_ = len;
      return 1;
    case KEY_LEFT:
      if (caret_ > 0) --caret_;
      return 1;
    case KEY_RIGHT:
      if (caret_ < maxLength_ && text_[caret_] != 0) ++caret_;
      return 1;
    case KEY_INSERT:
      insert_ = !insert_;
      return 1;
    case KEY_ESCAPE:
      return 1;
    case KEY_ENTER:
      Notify(MWM_EDIT_ENTER);
      return 1;
    default:
      return 0;
  }
}

void TextEntry::Paint(MWin* window) {
  auto* e = static_cast<TextEntry*>(window);
  MWin::DefaultPaint(e);
  Canvas* c = e->canvas;
  if (!c) return;
  u16 ux = 0, uy = 0;
  e->LocalToScreen(static_cast<u16>(e->x), static_cast<u16>(e->y), &ux, &uy);
  const i32 sx = static_cast<i16>(ux), sy = static_cast<i16>(uy);
  if (e->flags & kEntryFrame) {
    c->SetColor(e->frameColor & 0xFF);
    c->Rectangle(static_cast<i16>(sx), static_cast<i16>(sy), static_cast<i16>(sx + e->width - 1),
                 static_cast<i16>(sy + e->height - 1));
  }
  e->font.AssociateCanvas(c);
  const i32 avail = e->width - 2 * e->marginX;
  if (avail <= 0 || !e->text_) return;
  // Scrolls back when the caret is left of the first drawn character; the loop below scrolls
  // forward until the text up to and including the character at the caret fits.
  if (e->caret_ < e->first_) e->first_ = e->caret_;
  while (e->first_ < e->caret_ &&
         e->font.QueryStringWidth(e->text_ + e->first_,
                                  static_cast<u16>(e->caret_ - e->first_ + 1)) > avail)
    ++e->first_;
  const i16 tx = static_cast<i16>(sx + e->marginX), ty = static_cast<i16>(sy + e->marginY);
  if (e->flags & kEntryShadow) {
    e->font.PutClippedShadowString(tx, ty, static_cast<i16>(avail), e->text_ + e->first_,
                                   static_cast<u8>(e->foregroundColor),
                                   static_cast<u8>(e->shadowColor), c);
  } else {
    c->SetColor(e->foregroundColor & 0xFF);
    e->font.PutClippedString(tx, ty, static_cast<i16>(avail), e->text_ + e->first_);
  }
  if ((e->flags & kWinFocus) && !(e->flags & kEntryReadOnly) && e->fontDef) {
    const i32 cx =
        sx + e->marginX +
        e->font.QueryStringWidth(e->text_ + e->first_, static_cast<u16>(e->caret_ - e->first_)) - 1;
    const i32 cy = sy + e->marginY + e->font.QueryCharHeight(127) + e->fontDef->yOffset;
    const u8 under = static_cast<u8>(e->text_[e->caret_]);
    // At the end of the text there is no character to measure, so the underline takes the width of
    // a space.
    const i32 cw = e->font.QueryCharWidth(under ? under : 0x20) + 2;
    c->SetColor(e->caretColor & 0xFF);
    c->HLine(static_cast<i16>(cx), static_cast<i16>(cx + cw), static_cast<i16>(cy));
  }
}

u32 TextEntry::Callback(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* e = static_cast<TextEntry*>(window);
  switch (MessageType(message)) {
    case MWM_MOUSE_ENTER:
    case MWM_MOUSE_LEAVE:
    case MWM_LBUTTON_CLICK:
      return 1;
    case MWM_LBUTTON_DOWN: {
      WatchScope self(e);
      e->SetKeyboardFocus();
      if (self.dead()) return 1;
      e->Invalidate();
      if (!e->text_) return 1;
      const i32 px = PointX(p2);
      const i32 spacing = e->fontDef ? e->fontDef->spacing : e->font.definition().spacing;
      i32 cx = e->marginX;
      const u32 len = e->Length();
      // A click past the last character puts the caret at the end, so the
      // typing that follows extends the text instead of going before it.
      e->caret_ = len;
      // Starts at first_, the character drawn at the margin, and stops at the first one whose
      // right edge reaches the click. With a margin of 4, spacing 1 and widths of 8 the edges are
      // 13, 22 and 31, so a click at 20 puts the caret before the second.
      for (u32 i = e->first_; i < len; ++i) {
        const i32 w = e->font.QueryCharWidth(static_cast<u8>(e->text_[i]));
        if (cx + spacing + w >= px) {
          e->caret_ = i;
          break;
        }
        cx += spacing + w;
      }
      return 1;
    }
    case MWM_CHAR:
      if (e->HandleKey(static_cast<u16>(p1 & 0xFFFF))) {
        e->Invalidate();
        return 1;
      }
      return 0;
    case MWM_FOCUS_GAINED:
    case MWM_FOCUS_LOST:
      // Passes focus changes to the parent with the message unchanged, so it still carries its
      // original id.
      if (e->parent && e->parent->callback) e->parent->callback(e->parent, message, p1, p2);
      return 1;
    default:
      return 0;
  }
}
