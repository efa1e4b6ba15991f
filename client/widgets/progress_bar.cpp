/*
 * Draws a bar that grows toward a target over time, sideways in mode 0 and from the bottom up
 * otherwise, with a label on top. The setters store a value and invalidate; Paint calls Grow to
 * advance current, then sizes the fill from current over fullScale. Grow asks for further painting
 * until the target is reached, so painting itself drives the animation. The label is drawn in
 * clipped parts, each with letters chosen for the colour beneath it.
 */
#include "widgets/progress_bar.h"

#include <algorithm>
#include <cstring>

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "palette/palette.h"
#include "platform/time.h"
#include "widgets/window_text.h"

namespace {
constexpr u8 kDarkLabel = palette::kInk;
// Whole-number division makes this 55 ms per unit.
constexpr u32 kMsPerUnit = 1000 / 18;

// A null text becomes an empty label. The last byte is set by hand because strncpy adds no
// terminator when the text fills the space.
void CopyLabel(char* out, const char* text) {
  std::strncpy(out, text ? text : "", kProgressLabelSize - 1);
  out[kProgressLabelSize - 1] = 0;
}
}  // namespace

ProgressBar::ProgressBar(MWin* parent, Canvas* target, SpriteManager* sprites,
                         const _FontDef* labelFont)
    : MWin(parent), fontDef(labelFont), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  backgroundMode = kBackFill;
  backgroundColor = palette::kCoolGrey;
  foregroundColor = palette::kRed;
  paint = &ProgressBar::Paint;
}

void ProgressBar::SetMode(u32 m) {
  mode = m;
  Invalidate();
}

void ProgressBar::SetRange(u32 maximum) {
  fullScale = maximum;
  Invalidate();
}

void ProgressBar::SetTarget(u32 value) {
  target = value;
  Invalidate();
}

void ProgressBar::SetLabel(const char* text) {
  CopyLabel(label_, text);
  Invalidate();
}

void ProgressBar::SetDoneLabel(const char* text) {
  CopyLabel(doneLabel_, text);
  Invalidate();
}

void ProgressBar::Grow() {
  const u32 now = platform::TickCountMs();
  // A target at or below current ends the growth but does not shrink the bar.
  if (current >= target) {
    growing_ = false;
    flags &= ~kWinAlwaysPaint;
    return;
  }
  // A mark made while painting is used up by this pass, so a growing bar
  // asks to be painted in every pass until it is full, starting with the
  // next one.
  flags |= kWinAlwaysPaint;
  SetScreenDirty(1);
  if (!growing_) {
    // The first pass adds one unit and starts the clock, so time spent idle before it is not
    // counted as growth.
    growing_ = true;
    lastGrowMs_ = now;
    ++current;
  } else {
    const u32 units = (now - lastGrowMs_) / kMsPerUnit;
    // Only the whole units are taken off the clock, so the rest carries over: 130 ms adds 2 units,
    // uses 110 ms and keeps 20.
    lastGrowMs_ += units * kMsPerUnit;
    // Compares against the distance left, which is above zero here, so the addition can neither
    // pass the target nor overflow.
    current = units >= target - current ? target : current + units;
  }
}

// Judges the bar by one colour, the fill's from half full on: current 50 of 100 already gives the
// foreground. Paint does not use this; it picks the colours for each part.
u8 ProgressBar::ColourUnderLabel() const {
  const float ratio =
      fullScale ? static_cast<float>(current) / static_cast<float>(fullScale) : 0.0f;
  return static_cast<u8>((ratio >= 0.5f ? foregroundColor : backgroundColor) & 0xFF);
}

bool ProgressBar::IsLight(u8 colour) {
  Palette* palette = DisplayPalette();
  if (!palette) return false;
  u8 r = 0, g = 0, b = 0;
  palette->QueryRGB(colour, &r, &g, &b, 0);
  // The weights add up to 1000, so the limit is a brightness of 160: grey 160 is not light, grey
  // 161 is.
  return 299u * r + 587u * g + 114u * b > 160000u;
}

bool ProgressBar::DarkLabel() const {
  return IsLight(ColourUnderLabel());
}

// Draws the piece of the label that falls inside one screen rectangle, both corners included. An
// empty rectangle returns at once, so Paint can pass parts that do not exist.
void ProgressBar::DrawLabelPart(i32 left, i32 top, i32 right, i32 bottom, u8 under, i16 dx,
                                const char* text) {
  if (right < left || bottom < top) return;
  Canvas view;
  view.CreateSubCanvas(static_cast<u16>(left), static_cast<u16>(top),
                       static_cast<u16>(right - left + 1), static_cast<u16>(bottom - top + 1),
                       canvas, 0);
  if (view.QueryStatus() != 0) return;
  view.AssociatePalette(canvas->QueryColorPalette());
  if (view.Lock(nullptr) != kOk) return;
  font.AssociateCanvas(&view);
  const ScreenPoint o = ScreenOrigin(this);
  // Taking off the part's corner puts the text at the same screen place in every part, so the
  // pieces join into one label.
  const i16 tx = static_cast<i16>(o.x + dx - left), ty = static_cast<i16>(o.y + 4 - top);
  // Dark letters on a light colour, with that colour as their shadow; the
  // usual amber with a dark shadow elsewhere.
  if (IsLight(under))
    font.PutShadowString(tx, ty, text, kDarkLabel, under, &view, 1);
  else
    font.PutShadowString(tx, ty, text, 183, 16, &view, 1);
  view.Unlock();
  // The font must go back to the window's canvas, because view ends with this call.
  font.AssociateCanvas(canvas);
}

void ProgressBar::Paint(MWin* window) {
  auto* b = static_cast<ProgressBar*>(window);
  Canvas* c = b->canvas;
  if (!c) return;
  const ScreenPoint o = ScreenOrigin(b);
  const i32 x = o.x, y = o.y, w = b->width, h = b->height;
  c->SetColor(b->backgroundColor & 0xFF);
  c->FillRect(static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(x + w - 1),
              static_cast<i16>(y + h - 1));
  // Runs before the ratio is taken, so this pass already shows the new current.
  b->Grow();
  float ratio =
      b->fullScale ? static_cast<float>(b->current) / static_cast<float>(b->fullScale) : 0.0f;
  if (ratio > 1.0f) ratio = 1.0f;
  c->SetColor(b->foregroundColor & 0xFF);
  // The filled rectangle; empty when right < left or bottom < top.
  i32 fillRight = x - 1, fillTop = y + h;
  if (b->mode == 0) {
    // At width 101 and half full f is 50, and x to x + 50 are filled, both ends included. When f
    // is 0 nothing is drawn and fillRight stays left of the bar.
    const i32 f = static_cast<i32>(static_cast<float>(w - 1) * ratio);
    if (f > 0) {
      c->FillRect(static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(x + f),
                  static_cast<i16>(y + h - 1));
      fillRight = x + f;
    }
  } else {
    const i32 f = static_cast<i32>(static_cast<float>(h - 1) * ratio);
    if (f != 0) {
      c->FillRect(static_cast<i16>(x), static_cast<i16>(y + h - 1 - f), static_cast<i16>(x + w - 1),
                  static_cast<i16>(y + h - 1));
      fillTop = y + h - 1 - f;
    }
  }
  // The done label waits for the full scale, not the target; a full scale of 0 shows it from the
  // start.
  const char* text = b->current < b->fullScale ? b->label_ : b->doneLabel_;
  if (!text[0] || !PrepareFont(b, b->font, b->fontDef) || !b->spriteManager) return;
  // A label wider than the bar starts at its left edge.
  i32 dx = (w - TextWidth(b->font, text)) / 2;
  if (dx < 0) dx = 0;
  // Inside the bar each side of the fill's edge in its own colours; what
  // sticks out of a bar lower or narrower than its text in the usual ones.
  const u8 fill = static_cast<u8>(b->foregroundColor & 0xFF);
  const u8 back = static_cast<u8>(b->backgroundColor & 0xFF);
  // The 4 has to match the text offset in DrawLabelPart, or the parts would cut the letters off.
  const i32 labelTop = y + 4 + b->fontDef->yOffset;
  const i32 top = std::min(y, labelTop);
  const i32 bottom = std::max(y + h - 1, labelTop + b->font.QueryCharHeight(127) + 1);
  const i32 right = std::max(x + w - 1, x + dx + TextWidth(b->font, text) + 1);
  const i16 tx = static_cast<i16>(dx);
  // The strips above, below and right of the bar. The right one keeps to the bar's own rows, so no
  // corner is drawn twice.
  b->DrawLabelPart(x, top, right, y - 1, kDarkLabel, tx, text);
  b->DrawLabelPart(x, y + h, right, bottom, kDarkLabel, tx, text);
  b->DrawLabelPart(x + w, y, right, y + h - 1, kDarkLabel, tx, text);
  // The two parts meet at the fill's edge and cover the bar exactly once; with no fill, one is
  // empty and the other takes the whole bar.
  if (b->mode == 0) {
    b->DrawLabelPart(x, y, fillRight, y + h - 1, fill, tx, text);
    b->DrawLabelPart(fillRight + 1, y, x + w - 1, y + h - 1, back, tx, text);
  } else {
    b->DrawLabelPart(x, y, x + w - 1, fillTop - 1, back, tx, text);
    b->DrawLabelPart(x, fillTop, x + w - 1, y + h - 1, fill, tx, text);
  }
}
