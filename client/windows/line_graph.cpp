/*
 * Stores the points of several lines and plots them one pixel column at a time, blending each
 * column from the nearest points. The counts have to be set before values and colours, because the
 * setters check against them, and Reset drops the point count again. SetValue tracks the largest
 * value, which Scale uses to fit the heights to the window. Paint draws the lines first and the
 * axes last.
 */
#include "windows/line_graph.h"

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "widgets/window_text.h"

namespace {

constexpr u8 kAxisColour = palette::kLightGrey;

u32 NoMessages(void*, u32, WinParam, WinParam) {
  return 0;
}

}  // namespace

LineGraph::LineGraph(MWin* parentWindow, Canvas* target, SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 5;
  backgroundMode = 0;
  paint = &LineGraph::Paint;
  callback = &NoMessages;
  Reset();
}

bool LineGraph::SetLineCount(u32 n) {
  lineCount = n <= kGraphLines ? n : 0;
  return n <= kGraphLines;
}

// Lowering the count does not erase points beyond it; only Reset clears them.
bool LineGraph::SetPointCount(u32 n) {
  pointCount = n <= kGraphPoints ? n : 0;
  return n <= kGraphPoints;
}

bool LineGraph::SetValue(u32 line, u32 point, u32 v) {
  if (line >= lineCount || point >= pointCount) return false;
  // The maximum only grows here. Overwriting the largest value with a smaller one leaves the scale
  // as it was until Reset.
  if (v > maximum) maximum = v;
  value[line][point] = v;
  return true;
}

bool LineGraph::SetLineColor(u32 line, u8 colour) {
  if (line >= lineCount) return false;
  lineColour[line] = colour;
  return true;
}

bool LineGraph::SetMarkerColor(u32 line, u8 colour) {
  if (line >= lineCount) return false;
  markerColour[line] = colour;
  return true;
}

void LineGraph::Reset() {
  maximum = 1;
  pointCount = 0;
  for (auto& line : value)
    for (u32& v : line) v = 0;
}

i32 LineGraph::Scale(u32 v, u32 range, u32 max) {
  // With v 50, range 90 and max 200 this gives 4500 / 200 = 22, rounded down.
  return static_cast<i32>(u64{v} * range / (max ? max : 1));
}

// Averages point i, under column c, with its neighbours, each weighing 100 divided by its
// distance. With 4 points on 40 columns the starts are 0, 10, 20 and 30; column 12 belongs to
// point 1 and the weights are 8, 50 and 12. Heights of 10, 20 and 40 then give 1560 / 70 = 22.
i32 LineGraph::ColumnHeight(u32 line, i32 c, i32 span, i32 range) const {
  const i32 n = static_cast<i32>(pointCount);
  i32 i = static_cast<i32>(i64{c} * n / span);
  if (i > n - 1) i = n - 1;
  auto v = [&](i32 j) { return Scale(value[line][j], static_cast<u32>(range), maximum); };
  auto start = [&](i32 j) { return static_cast<i32>(i64{j} * span / n); };
  // Distance 0 does occur, as starts are rounded down, and must not be a divisor; it weighs as
  // much as distance 1.
  auto weight = [](i32 d) { return d == 0 ? 100 : 100 / d; };
  const i32 wp = i == 0 ? 0 : weight(c - start(i - 1));
  const i32 wc = weight(c - start(i));
  const i32 wn = i == n - 1 ? 0 : weight(start(i + 1) - c);
  // A point spread over more than 100 columns weighs nothing: its own value.
  if (wp + wc + wn == 0) return v(i);
  const i64 sum = i64{wc} * v(i) + (wp ? i64{wp} * v(i - 1) : 0) + (wn ? i64{wn} * v(i + 1) : 0);
  return static_cast<i32>(sum / (wp + wc + wn));
}

void LineGraph::DrawLine(u32 line, i16 ox, i16 oy) const {
  Canvas* c = canvas;
  c->SetColor(lineColour[line]);
  const i32 span = width - 10, range = height - 10;
  if (span <= static_cast<i32>(pointCount) || span < 1 || range < 1) return;
  // This is the row of the horizontal axis, so a height of 0 lies on it.
  const i32 base = oy + height - 9;
  i32 py = 0;
  for (i32 col = 0; col < span; ++col) {
    const i32 x = ox + 10 + col;
    const i32 y = ColumnHeight(line, col, span, range);
    c->PutPixel(static_cast<i16>(x), static_cast<i16>(base - y));
    if (col > 0 && y != py) {
      // Fills the jump from the new height towards the old one, stopping one pixel short. From 5
      // to 9 the column gets 9, 8, 7 and 6 in the line colour, then markers at 5 in this column
      // and at 6 in the previous one.
      const i32 step = py > y ? 1 : -1;
      i32 h = y;
      for (; h + step != py; h += step)
        c->PutPixel(static_cast<i16>(x), static_cast<i16>(base - h));
      c->PutPixel(static_cast<i16>(x), static_cast<i16>(base - h));
      c->SetColor(markerColour[line]);
      c->PutPixel(static_cast<i16>(x), static_cast<i16>(base - py));
      c->PutPixel(static_cast<i16>(x - 1), static_cast<i16>(base - h));
      // The next column starts with the line colour, so it is restored after the markers.
      c->SetColor(lineColour[line]);
    }
    py = y;
  }
}

void LineGraph::Paint(MWin* window) {
  auto* g = static_cast<LineGraph*>(window);
  if (!g->canvas) return;
  const ScreenPoint o = ScreenOrigin(g);
  for (u32 line = 0; line < g->lineCount; ++line) g->DrawLine(line, o.x, o.y);
  g->canvas->SetColor(kAxisColour);
  for (i32 y = 0; y < g->height; ++y)
    g->canvas->PutPixel(static_cast<i16>(o.x + 9), static_cast<i16>(o.y + y));
  for (i32 x = 0; x < g->width; ++x)
    g->canvas->PutPixel(static_cast<i16>(o.x + x), static_cast<i16>(o.y + g->height - 9));
}
