// The bar of the results table and of the panels: a fill that grows towards
// its target, a label while it is short of the full range and a second
// label once it is full. The fill grows by one unit per eighteenth of a
// second of the clock, so the bar fills at the same speed whatever the
// frame rate.
#pragma once

#include "font/font.h"
#include "window/mwin.h"

constexpr u32 kProgressLabelSize = 255;

class ProgressBar : public MWin {
 public:
  ProgressBar(MWin* parent, Canvas* canvas, SpriteManager* sprites, const _FontDef* font);

  // 0 fills from the left, any other value from the bottom.
  void SetMode(u32 mode);
  // The value that fills the bar (100 at construction).
  void SetRange(u32 maximum);
  // The value the fill grows to.
  void SetTarget(u32 value);
  // The fill jumps to its target.
  void Finish() { current = target; }
  void SetLabel(const char* text);
  void SetDoneLabel(const char* text);
  const char* label() const { return label_; }
  const char* doneLabel() const { return doneLabel_; }

  static void Paint(MWin* window);
  // The colour under the label's middle: the fill's once it reaches there.
  u8 ColourUnderLabel() const;
  // The usual light label cannot be read on a light bar (a white company's,
  // a light page background); there it is drawn dark.
  bool DarkLabel() const;
  // Whether dark letters read better than the amber label on this colour.
  static bool IsLight(u8 colour);

  u32 fullScale = 100;
  u32 target = 0;
  u32 current = 0;
  u32 mode = 0;
  const _FontDef* fontDef;
  Font font;

 private:
  void Grow();
  // Draws the label clipped to one screen rectangle of the bar, in the
  // colours that read on `under`.
  void DrawLabelPart(i32 left, i32 top, i32 right, i32 bottom, u8 under, i16 dx, const char* text);
  char label_[kProgressLabelSize] = {};
  char doneLabel_[kProgressLabelSize] = {};
  u32 lastGrowMs_ = 0;
  bool growing_ = false;
};
