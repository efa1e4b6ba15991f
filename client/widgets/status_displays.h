// The small status widgets of the main screen and the office window: the
// date and the cash, each fed by one Core message and passing it on to its
// listeners (the office window's copies); the score panel; the banded
// colour bar of the region views and panels; and the invalidation helpers
// the handlers use.
#pragma once

#include <cstddef>

#include "font/font.h"
#include "frame/notices.h"
#include "window/mwin.h"

class DateDisplay : public MWin {
 public:
  DateDisplay(MWin* parent, Canvas* canvas, SpriteManager* sprites);
  ~DateDisplay() override;

  void SetFont(const _FontDef* def) { fontDef = def; }
  void AddListener(DateDisplay* other);
  void RemoveListener(DateDisplay* other);

  // The shown text and its width in the display's font.
  void Text(char* out, std::size_t size) const;
  u16 TextWidth();

  static void Paint(MWin* window);
  // MSG_CORE_DATE (id in the high word, p1 the checked fields): 1; others 0.
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  const _FontDef* fontDef = nullptr;
  u16 day = 1, weekday = 0, month = 0;
  u16 year = 1;  // the Core's year + 1
  DateDisplay* listeners = nullptr;
  DateDisplay* nextListener = nullptr;
  DateDisplay* owner = nullptr;
};

// Under the date while the game is paused: a sign that lasts as long as the
// pause, which a ticker line does not. Drawn over its parent (no
// background), so it needs no hiding: it draws nothing while the game runs.
class PauseSign : public MWin {
 public:
  PauseSign(MWin* parent, Canvas* canvas, SpriteManager* sprites, i16 x, i16 y, i16 width);

  static void Paint(MWin* window);
  static constexpr const char* kText = "Pause: Leertaste";

  Font font;

 private:
  NoticeHandler<PauseSign> pace_;
};

class CashDisplay : public MWin {
 public:
  CashDisplay(MWin* parent, Canvas* canvas, SpriteManager* sprites);
  ~CashDisplay() override;

  void SetFont(const _FontDef* def) { fontDef = def; }
  void AddListener(CashDisplay* other);
  void RemoveListener(CashDisplay* other);
  // Shows cash - cost / 100 at once after a purchase (cost in dollars).
  void AddAmount(i32 cost);
  // The font the amount is drawn in: the display's, or the second font for
  // an amount too wide for it.
  const _FontDef* AmountFont(const char* text);

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  const _FontDef* fontDef = nullptr;
  i32 cash = 0;  // CashUnit
  CashDisplay* listeners = nullptr;
  CashDisplay* nextListener = nullptr;
  CashDisplay* owner = nullptr;
};

class PieChart;

// The score panel of the main screen: its background and the pie of the
// companies' yearly scores, one slice a company in its colours.
class ScoreChartPanel : public MWin {
 public:
  ScoreChartPanel(MWin* parent, Canvas* canvas, SpriteManager* sprites);
  static void Paint(MWin* window);
  // The slices from the yearly scores of the active companies.
  void Refresh();

  PieChart* pie = nullptr;

 private:
  NoticeHandler<ScoreChartPanel> scores_{Notice::kScores, this,
                                         [](ScoreChartPanel& p) { p.Invalidate(); }};
};

// Bands of consecutive palette colours from firstColour across the
// rectangle, framed in colour 0; fromRight 1 starts the bands at the right.
void DrawColorBar(u8 firstColour, u8 bandLimit, u8 fromRight, i16 x1, i16 y1, i16 x2, i16 y2,
                  Canvas* target);

void InvalidateWindow(MWin* window);
void InvalidateWindowTree(MWin* window);
void RedrawWindow(MWin* window);
