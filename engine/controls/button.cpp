/*
 * Draws a push button and turns mouse messages into a click for its owner. The constructor
 * installs Paint and Callback as the window's handlers, and the setters fill the fields these
 * read. A press takes the mouse lock and remembers the previous holder, moving out and back in
 * clears and sets the pressed flag, and the release hands the lock back before the owner is told.
 */
#include "controls/button.h"

#include <cstring>

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "sound/zivozuv.h"
#include "sprite/sprite_kept.h"
#include "sprite/sprite_manager.h"

Button::Button(MWin* parentWindow, SpriteManager* sprites, u16 id)
    : MWin(parentWindow), font(sprites) {
  hotSpot.id = id;
  spriteManager = sprites;
  backgroundColor = palette::kSystemGreen;
  foregroundColor = palette::kBrightWhite;
  paint = &Button::Paint;
  callback = &Button::Callback;
  SetBevelColors(0, 0, 0);
  SetTextColors(0, 0, 0);
}

void Button::SetSprites(u16 book, u16 up, u16 dn) {
  backgroundBook = book;
  upSprite = up;
  downSprite = dn;
  // Plain assignment drops the fill and tile modes, while SetTiledSprites adds its bit; to show
  // both sprite layers, call SetSprites first.
  backgroundMode = kBackSprite;
  Invalidate();
}

void Button::SetTiledSprites(u16 book, u16 up, u16 dn) {
  backgroundMode |= kBackTile;
  tiledBook = book;
  tiledUpSprite = up;
  tiledDownSprite = dn;
  Invalidate();
}

void Button::SetBevelColors(u8 light, u8 shadow, u8 face) {
  lightColor = light;
  shadowColor = shadow;
  faceColor = face;
  // Drops the sprite and tile modes, so sprites have to be set after the bevel colours.
  backgroundMode = kBackFill;
}

void Button::SetTextColors(u8 normal, u8 hover, u32 shadow) {
  labelColor = normal;
  hoverLabelColor = hover;
  labelShadowColor = shadow;
}

void Button::SetText(const char* text) {
  if (!text) text = "";
  std::strncpy(label_, text, kButtonLabelSize - 1);
  // strncpy leaves no terminator when the text fills the space, so a longer label is cut and ended
  // here.
  label_[kButtonLabelSize - 1] = 0;
}

void Button::SetFont(const _FontDef* def) {
  font.ActivateFont(def, 1);
  fontDef = def;
  labelYOffset = def ? static_cast<i16>(-def->yOffset) : 0;
}

// The frame is drawn over the outermost bevel ring, so one ring is added while it is on to keep
// the visible bevel as wide. The flag tests stop repeated calls from adding or removing that ring
// twice.
void Button::SetFrame(u32 colour, int on) {
  if (on == 1) {
    if (!(flags & kButtonFrame)) {
      flags |= kButtonFrame;
      ++bevelWidth;
      frameColor = colour;
    }
  } else if (flags & kButtonFrame) {
    flags &= ~kButtonFrame;
    if (bevelWidth > 0) --bevelWidth;
  }
  Invalidate();
}

void Button::SetDown(int on) {
  if (on)
    flags |= kButtonHeldDown;
  else
    flags &= ~kButtonHeldDown;
  Invalidate();
}

void Button::SetClickSound(u32 soundId, u16 volume, u16 pan) {
  clickSound = soundId;
  clickVolume = volume;
  clickPan = pan;
}

void Button::Paint(MWin* window) {
  auto* b = static_cast<Button*>(window);
  Canvas* c = b->canvas;
  if (!c) return;
  u16 ux = 0, uy = 0;
  b->LocalToScreen(static_cast<u16>(b->x), static_cast<u16>(b->y), &ux, &uy);
  // Screen positions come back as u16; reading them as signed turns 0xFFF6 into -10 for a button
  // partly off the screen.
  const i32 sx = static_cast<i16>(ux), sy = static_cast<i16>(uy);
  const i32 w = b->width, h = b->height;
  const bool isDown = b->down();
  auto s16 = [](i32 v) { return static_cast<i16>(v); };
  // Layers go on in order: fill and bevel, tile, sprite, label, so a later one covers an earlier
  // one.
  if (b->backgroundMode & kBackFill) {
    c->SetColor(b->faceColor);
    c->FillRect(s16(sx), s16(sy), s16(sx + w - 1), s16(sy + h - 1));
    for (i32 i = 0; i < b->bevelWidth; ++i) {
      if (!isDown) {
        c->SetColor(b->lightColor);
        c->HLine(s16(sx + i), s16(sx + w - 1 - i), s16(sy + i));
        c->VLine(s16(sx + i), s16(sy + i + 1), s16(sy + h - 1 - i));
        c->SetColor(b->shadowColor);
        c->HLine(s16(sx + i + 1), s16(sx + w - 1 - i), s16(sy + h - 1 - i));
        c->VLine(s16(sx + w - 1 - i), s16(sy + i + 1), s16(sy + h - 2 - i));
      } else {
        c->SetColor(b->shadowColor);
        c->HLine(s16(sx), s16(sx + w - 1), s16(sy + i));
        c->VLine(s16(sx + i), s16(sy), s16(sy + h - 1));
      }
    }
    if (b->flags & kButtonFrame) {
      c->SetColor(b->frameColor & 0xFF);
      c->Rectangle(s16(sx), s16(sy), s16(sx + w - 1), s16(sy + h - 1));
    }
  }
  SpriteManager* sm = b->spriteManager;
  if ((b->backgroundMode & kBackTile) && sm) {
    const u16 sprite = isDown ? b->tiledDownSprite : b->tiledUpSprite;
    // 0xFFFF stands for no sprite in this state.
    if (sprite != 0xFFFF) sm->TileSprite(s16(sx), s16(sy), s16(w), s16(h), b->tiledBook, sprite, 0);
  }
  if ((b->backgroundMode & kBackSprite) && sm) {
    const u16 sprite = isDown ? b->downSprite : b->upSprite;
    if (sprite != 0xFFFF) PutKeptSprite(sm, s16(sx), s16(sy), b->backgroundBook, sprite);
  }
  b->font.AssociateCanvas(c);
  const u8 colour = ((b->flags & kButtonHover) && !isDown) ? b->hoverLabelColor : b->labelColor;
  const i32 shift = isDown ? 1 : 0;
  const i32 tw = b->font.QueryStringWidth(b->label_, static_cast<u16>(std::strlen(b->label_)));
  const i32 th = b->font.QueryCharHeight(127);
  // A label wider than the button gives a negative offset and overhangs both sides: width 40 and
  // text 60 start 10 pixels to the left.
  const i32 lx = sx + (w - tw) / 2 + shift;
  const i32 ly = sy + (h - th) / 2 + b->labelYOffset + shift;
  if (b->flags & kButtonLabelShadow) {
    b->font.PutShadowString(s16(lx), s16(ly), b->label_, colour,
                            static_cast<u8>(b->labelShadowColor), c, 1);
  } else {
    c->SetColor(colour);
    b->font.PutString(s16(lx), s16(ly), b->label_, 1);
  }
}

u32 Button::Callback(void* window, u32 message, WinParam, WinParam) {
  auto* b = static_cast<Button*>(window);
  switch (MessageType(message)) {
    case MWM_MOUSE_ENTER:
      if (b->flags & kButtonTrackHover) {
        b->flags |= kButtonHover;
        b->Invalidate();
      }
      return 1;
    case MWM_MOUSE_LEAVE:
      b->flags &= ~kButtonHover;
      if (b->flags & kButtonTrackHover) b->Invalidate();
      return 1;
    case MWM_LBUTTON_DOWN: {
      WatchScope self(b);
      b->SetKeyboardFocus();
      // The button may be gone after the focus change; b must not be touched once the scope
      // reports it dead.
      if (self.dead()) return 1;
      b->previousHolder = b->LockMouseFocus();
      b->flags |= kButtonPressed | kButtonCaptured;
      b->Invalidate();
      if (b->clickSound != 0xFFFFFFFF && QueryButtonMixer())
        QueryButtonMixer()->PlaySound(b->clickSound, 18, 0, b->clickVolume, b->clickPan);
      return 1;
    }
    case MWM_MOUSE_MOVE:
      // Captured lasts from press to release; pressed follows whether the pointer is inside.
      if ((b->flags & kButtonCaptured) && !(b->flags & kButtonPressed)) {
        b->flags |= kButtonPressed;
        b->Invalidate();
      }
      return 1;
    case MWM_MOUSE_MOVE_OUTSIDE:
      if ((b->flags & kButtonCaptured) && (b->flags & kButtonPressed)) {
        b->flags &= ~kButtonPressed;
        b->Invalidate();
      }
      return 1;
    case MWM_LBUTTON_UP:
    case MWM_LBUTTON_UP_OUTSIDE: {
      const bool wasPressed = b->flags & kButtonPressed;
      // A release inside without a press is not a click. A release outside goes on regardless,
      // because leaving has cleared the pressed flag and the mouse lock must still be given back.
      if (MessageType(message) == MWM_LBUTTON_UP && !wasPressed) return 1;
      if (QueryMouseLockHolder() == b) b->UnlockMouseFocus();
      if (b->previousHolder) {
        MWin* prev = b->previousHolder;
        b->previousHolder = nullptr;
        prev->LockMouseFocus();
      }
      b->flags &= ~(kButtonPressed | kButtonCaptured);
      b->Invalidate();
      // The owner is told last, with flags and lock already restored, and nothing here reads the
      // button afterwards.
      if (MessageType(message) == MWM_LBUTTON_UP)
        b->NotifyOwner(MakeMessage(MWM_BUTTON_CLICKED, MessageId(message)));
      return 1;
    }
    default:
      return 0;
  }
}
