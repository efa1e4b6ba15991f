#include "widgets/progress_bar.h"

#include <cstring>

#include "canvas/canvas.h"
#include "palette/palette.h"
#include "platform/time.h"
#include "widgets/window_text.h"

namespace {
constexpr u8 kDarkLabel = 16;
constexpr u32 kMsPerUnit = 1000 / 18;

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
  backgroundColor = 23;
  foregroundColor = 161;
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
    growing_ = true;
    lastGrowMs_ = now;
    ++current;
  } else {
    const u32 units = (now - lastGrowMs_) / kMsPerUnit;
    lastGrowMs_ += units * kMsPerUnit;
    current = units >= target - current ? target : current + units;
  }
}

u8 ProgressBar::ColourUnderLabel() const {
  const float ratio =
      fullScale ? static_cast<float>(current) / static_cast<float>(fullScale) : 0.0f;
  return static_cast<u8>((ratio >= 0.5f ? foregroundColor : backgroundColor) & 0xFF);
}

bool ProgressBar::DarkLabel() const {
  Palette* palette = DisplayPalette();
  if (!palette) return false;
  u8 r = 0, g = 0, b = 0;
  palette->QueryRGB(ColourUnderLabel(), &r, &g, &b, 0);
  return 299u * r + 587u * g + 114u * b > 160000u;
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
  b->Grow();
  float ratio =
      b->fullScale ? static_cast<float>(b->current) / static_cast<float>(b->fullScale) : 0.0f;
  if (ratio > 1.0f) ratio = 1.0f;
  c->SetColor(b->foregroundColor & 0xFF);
  if (b->mode == 0) {
    const i32 f = static_cast<i32>(static_cast<float>(w - 1) * ratio);
    if (f > 0)
      c->FillRect(static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(x + f),
                  static_cast<i16>(y + h - 1));
  } else {
    const i32 f = static_cast<i32>(static_cast<float>(h - 1) * ratio);
    if (f != 0)
      c->FillRect(static_cast<i16>(x), static_cast<i16>(y + h - 1 - f), static_cast<i16>(x + w - 1),
                  static_cast<i16>(y + h - 1));
  }
  const char* text = b->current < b->fullScale ? b->label_ : b->doneLabel_;
  if (!text[0] || !PrepareFont(b, b->font, b->fontDef)) return;
  // A label wider than the bar starts at its left edge.
  i32 dx = (w - TextWidth(b->font, text)) / 2;
  if (dx < 0) dx = 0;
  if (b->DarkLabel())
    DrawShadowText(b, b->font, b->fontDef, static_cast<i16>(dx), 4, text, kDarkLabel,
                   b->ColourUnderLabel());
  else
    DrawShadowText(b, b->font, b->fontDef, static_cast<i16>(dx), 4, text, 183, 16);
}
