/*
 * Draws a one-line label and reports clicks on it to its owner. The constructor installs two
 * static functions in the window's paint and callback pointers, and both cast the window back to
 * the label type. Painting reads the stored text, the flags and the colours afresh, so a change
 * shows at the next paint.
 */
#include "controls/text_label.h"

#include <cstring>

#include "canvas/canvas.h"

TextLabel::TextLabel(MWin* parentWindow, MemManager* mem, SpriteManager* sprites, u16 id,
                     u32 flagBits)
    : TextWindow(parentWindow, mem, sprites, id, flagBits) {
  paint = &TextLabel::Paint;
  callback = &TextLabel::Callback;
}

void TextLabel::SetText(const char* text) {
  if (!text) {
    FreeText();
    return;
  }
  // Without memory for it the label shows no text.
  (void)StoreText(text);
  Invalidate();
}

void TextLabel::SetFrame(u32 colour, int on) {
  if (on == 1) {
    flags |= kLabelFrame;
    frameColor = colour;
  } else {
    flags &= ~kLabelFrame;
  }
  Invalidate();
}

void TextLabel::Paint(MWin* window) {
  auto* l = static_cast<TextLabel*>(window);
  MWin::DefaultPaint(l);
  Canvas* c = l->canvas;
  if (!c) return;
  u16 ux = 0, uy = 0;
  l->LocalToScreen(static_cast<u16>(l->x), static_cast<u16>(l->y), &ux, &uy);
  // The screen position comes back in unsigned 16-bit variables; going through i16 restores a
  // negative one, so 65531 becomes -5.
  const i32 sx = static_cast<i16>(ux), sy = static_cast<i16>(uy);
  if (l->flags & kLabelFrame) {
    c->SetColor(l->frameColor & 0xFF);
    c->Rectangle(static_cast<i16>(sx), static_cast<i16>(sy), static_cast<i16>(sx + l->width - 1),
                 static_cast<i16>(sy + l->height - 1));
  }
  if (!l->text_) return;
  const i32 avail = l->width - 2 * l->marginX;
  i32 tw = l->font.QueryStringWidth(l->text_, static_cast<u16>(std::strlen(l->text_)));
  // An overlong text counts as exactly the room there is, so its alignment shift is 0 and it
  // starts at the left margin. With a width of 100 and margins of 4 the room is 92; a text 60 wide
  // moves 32 to the right when right-aligned and 16 when centred.
  if (tw > avail) tw = avail;
  i32 tx = sx + l->marginX;
  if (l->flags & kLabelRight)
    tx += avail - tw;
  else if (l->flags & kLabelCentre)
    tx += (avail - tw) / 2;
  const i32 ty = sy + l->marginY;
  l->font.AssociateCanvas(c);
  if (l->flags & kLabelShadow) {
    l->font.PutClippedShadowString(
        static_cast<i16>(tx), static_cast<i16>(ty), static_cast<i16>(avail), l->text_,
        static_cast<u8>(l->foregroundColor), static_cast<u8>(l->shadowColor), c);
  } else {
    c->SetColor(l->foregroundColor & 0xFF);
    l->font.PutClippedString(static_cast<i16>(tx), static_cast<i16>(ty), static_cast<i16>(avail),
                             l->text_);
  }
}

u32 TextLabel::Callback(void* window, u32 message, WinParam, WinParam) {
  auto* l = static_cast<TextLabel*>(window);
  if (MessageType(message) == MWM_LBUTTON_CLICK)
    l->NotifyOwner(MakeMessage(MWM_LABEL_CLICKED, l->hotSpot.id));
  return 0;
}
