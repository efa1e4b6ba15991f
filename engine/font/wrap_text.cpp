/*
 * Keeps a window's text in a buffer of its own and cuts it into lines that fit the window's width
 * each time the window is painted. SetText stores the text and invalidates the window; the
 * constructor installs Paint, which measures with the font's glyph widths and finds the line
 * breaks afresh, so no layout is stored that a new width, font or spacing could make stale. With
 * no buffer, Paint draws the background alone.
 */
#include "font/wrap_text.h"

#include <cstdlib>
#include <cstring>

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "memory/mem_manager.h"

TextWindow::TextWindow(MWin* parentWindow, MemManager* mem, SpriteManager* sprites, u16 id,
                       u32 flagBits)
    : MWin(parentWindow), font(sprites), mem_(mem) {
  hotSpot.id = id;
  flags |= flagBits;
  backgroundMode = kBackFill;
  spriteManager = sprites;
  // capacity_ counts characters without the terminator, so 40 bytes give 39. The zeroed buffer is
  // an empty string, which Paint can read before a text is set.
  if (mem_ && mem_->Allocate(&text_, 40) == kOk) {
    std::memset(text_, 0, 40);
    capacity_ = 39;
  }
}

TextWindow::~TextWindow() {
  FreeText();
}

void TextWindow::FreeText() {
  if (text_ && mem_) mem_->Free(&text_);
  text_ = nullptr;
  capacity_ = 0;
}

void TextWindow::SetFont(const _FontDef* def) {
  font.ActivateFont(def, 1);
  // Only the pointer is kept here, so def must live as long as fontDef is used.
  fontDef = def;
}

bool TextWindow::StoreText(const char* text) {
  const std::size_t len = std::strlen(text);
  if (!text_ || len >= capacity_) {
    // The old buffer goes before the new one is requested: a failure loses the old text too, and
    // text must not point into it.
    FreeText();
    // The length limit keeps len + 1 from wrapping to 0 in 32 bits.
    if (!mem_ || len >= 0xFFFFFFFFu || mem_->Allocate(&text_, static_cast<u32>(len + 1)) != kOk) {
      text_ = nullptr;
      return false;
    }
    capacity_ = static_cast<u32>(len);
  }
  std::memcpy(text_, text, len + 1);
  return true;
}

WrapText::WrapText(MWin* parentWindow, MemManager* mem, SpriteManager* sprites, u16 id,
                   u32 flagBits)
    : TextWindow(parentWindow, mem, sprites, id, flagBits) {
  backgroundColor = palette::kSystemGreen;
  foregroundColor = palette::kBrightWhite;
  paint = &WrapText::Paint;
  callback = &WrapTextCallback;
}

void WrapText::SetText(const char* text) {
  if (!text) text = "";
  // Without memory for it the window shows no text.
  (void)StoreText(text);
  Invalidate();
}

void WrapText::Paint(MWin* window) {
  auto* w = static_cast<WrapText*>(window);
  MWin::DefaultPaint(w);
  if (!w->text_) return;
  u16 sx = 0, sy = 0;
  w->LocalToScreen(static_cast<u16>(w->x), static_cast<u16>(w->y), &sx, &sy);
  w->font.AssociateCanvas(w->canvas);
  const std::size_t length = std::strlen(w->text_);
  std::size_t pos = 0;
  int line = 0;
  char rest[1000];
  while (pos < length) {
    std::size_t n = length - pos;
    if (n > 999) n = 999;
    std::memcpy(rest, w->text_ + pos, n);
    rest[n] = 0;
    std::size_t i = 0;
    if (w->width > 0) {
      // A line takes the characters that fit as drawn, the spacing after
      // each included, so no line runs past the window's right edge.
      const i32 spacing = w->font.definition().spacing;
      i32 sum = 0;
      while (i < n) {
        const i32 cw = w->font.QueryCharWidth(static_cast<u8>(rest[i]));
        // Spacing counts between glyphs but not after the last: with 6-pixel glyphs, spacing 1 and
        // width 20, the third ends at 14 + 6 = 20 and fits.
        if (sum + cw > w->width) break;
        sum += cw + spacing;
        ++i;
      }
      if (i == 0 && n > 0) i = 1;
    }
    auto isBreak = [](char c) { return c == ' ' || c == 0x01 || c == 0x0A; };
    // Backs up to a break so that no word is split: "one two" with room for 5 characters is cut at
    // index 3.
    if (i < n) {
      while (i > 0 && !isBreak(rest[i])) --i;
    }
    // A line feed inside the fitted part ends the line sooner; a space or 0x01 is merely a place
    // where it may end.
    for (std::size_t k = 1; k + 1 <= i && k < i; ++k) {
      if (rest[k] == 0x0A) {
        i = k;
        break;
      }
    }
    if (i == 0) break;
    rest[i] = 0;
    const i16 lx = static_cast<i16>(sx);
    const i16 ly = static_cast<i16>(sy + line * w->lineSpacing);
    if (w->flags & kWrapShadow) {
      w->font.PutShadowString(lx, ly, rest, static_cast<u8>(w->foregroundColor),
                              static_cast<u8>(w->shadowColor), w->canvas, 130);
    } else {
      if (w->canvas) w->canvas->SetColor(w->foregroundColor & 0xFF);
      w->font.PutString(lx, ly, rest, 1);
    }
    ++line;
    // The extra one steps over the break character, which is not drawn: cut at 3, "one two" goes
    // on at 4.
    pos += i + 1;
  }
  // Lines past the window's height are drawn all the same: the present is told.
  if (line > 0) {
    // yOffset may have either sign, so its size widens the hinted rectangle both above and below.
    const int offset = std::abs(w->font.definition().yOffset);
    MWin::HintPainted(sx - 2, sy - 3 - offset, sx + w->width + 2,
                      sy + (line - 1) * w->lineSpacing + w->font.QueryCharHeight(127) + 8 + offset);
  }
}

u32 WrapTextCallback(void*, u32, WinParam, WinParam) {
  return 0;
}
