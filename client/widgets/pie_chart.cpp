/*
 * Draws values as a pie in which each slice's angle is in proportion to its share of the sum.
 * SetCount has to come before the value and colour setters, which refuse an index past the count.
 * Paint gets whole-degree angles from SliceAngles, fills the pie row by row, then draws the rim
 * and two radii of each slice. Geometry converts between those angles and pixels, with y counted
 * upward and only x stretched.
 */
#include "widgets/pie_chart.h"

#include <cmath>
#include <cstring>

#include "canvas/canvas.h"
#include "frame/client_state.h"
#include "widgets/window_text.h"

namespace {

constexpr double kDegree = 0.017453292519943278;

struct Geometry {
  i32 cx, cy;
  double r, xs;
  // Half the pie's width on the row y from the centre: radius 100 and y 60 give 80, or 160 when xs
  // is 2.
  i32 HalfWidth(i32 y) const {
    const double q = r * r - double(y) * y;
    return q <= 0 ? 0 : static_cast<i32>(std::sqrt(q) * xs);
  }
  // The offset of the rim point at angle a: 0 points left, 90 up and 180 right. Callers subtract
  // dy, since screen rows count downward.
  void Point(i32 a, i32* dx, i32* dy) const {
    *dx = static_cast<i32>(std::sin((a - 90) * kDegree) * xs * r);
    *dy = static_cast<i32>(std::cos((a - 90) * kDegree) * r);
  }
  // The angle of a point, y counted upward from the centre.
  double AngleOf(double x, double y) const {
    // Dividing by xs undoes the stretch, so the angle agrees with the slice's share. With x passed
    // first, atan2 measures from straight up, and 90 moves zero to the left: x -1, y -1 gives
    // -135, then -45, then 315.
    double a = std::atan2(xs > 0 ? x / xs : x, y) / kDegree + 90.0;
    if (a < 0) a += 360.0;
    if (a >= 360.0) a -= 360.0;
    return a;
  }
};

}  // namespace

PieChart::PieChart(MWin* parentWindow, Canvas* target, SpriteManager* sprites)
    : MWin(parentWindow), font_(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 5;
  backgroundMode = 0;
  paint = &PieChart::Paint;
  Clear();
}

bool PieChart::SetCount(u32 n) {
  if (n > kPieSlices) {
    sliceCount = 0;
    return false;
  }
  // Values and colours stay as they were, so raising the count brings back what those entries last
  // held.
  sliceCount = n;
  return true;
}

bool PieChart::SetValue(u32 i, u32 value) {
  if (i >= sliceCount) return false;
  values[i] = value;
  return true;
}
bool PieChart::SetSliceColor1(u32 i, u8 colour) {
  if (i >= sliceCount) return false;
  fillColour[i] = colour;
  return true;
}
bool PieChart::SetSliceColor2(u32 i, u8 colour) {
  if (i >= sliceCount) return false;
  lightColour[i] = colour;
  return true;
}
bool PieChart::SetSliceColor3(u32 i, u8 colour) {
  if (i >= sliceCount) return false;
  shadeColour[i] = colour;
  return true;
}

// Colours, radius and scale survive a Clear; the count must be set again before new values are
// accepted.
void PieChart::Clear() {
  sliceCount = 0;
  std::memset(values, 0, sizeof values);
}

void PieChart::SetScale(u32 low, u32 high) {
  // Joins the halves bit for bit, without a numeric conversion: low 0 and high 0x3FF00000 make
  // 1.0.
  const u64 bits = u64{high} << 32 | low;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  // A scale that is no number or not above 0 would draw nothing sensible.
  xScale = std::isfinite(v) && v > 0 ? v : 1.0;
}

bool PieChart::SliceAngles(u32 i, i32* a1, i32* a2) const {
  if (i >= sliceCount) return false;
  // Sums in 64 bits: fifty values near the top of 32 bits cannot wrap.
  u64 sum = 0, before = 0;
  for (u32 k = 0; k < sliceCount; ++k) {
    if (k < i) before += values[k];
    sum += values[k];
  }
  // Also keeps a zero sum out of the divisions below. Values 1, 1, 2 give the middle slice 90 to
  // 180. One slice's end and the next one's start come from the same quotient, so no gap opens; a
  // tiny value may get two equal angles, and then has radii but no fill.
  if (sum == 0 || values[i] == 0) return false;
  *a1 = static_cast<i32>(before * 360 / sum);
  *a2 = static_cast<i32>((before + values[i]) * 360 / sum);
  return true;
}

void PieChart::Paint(MWin* window) {
  auto* p = static_cast<PieChart*>(window);
  Canvas* c = p->canvas;
  if (!c) return;
  c->SetColor(palette::kDarkGrey);
  if (p->sliceCount == 0) {
    DrawShadowText(p, p->font_, &Font2Def, 10, static_cast<i16>(p->height / 2), "No Elements",
                   palette::kDarkGrey, palette::kInk);
    return;
  }
  i32 from[kPieSlices], to[kPieSlices];
  bool drawn[kPieSlices];
  bool any = false;
  // The inner assignment records each slice's flag. The angles are set only where it is true, so
  // the loops below test drawn before reading them.
  for (u32 i = 0; i < p->sliceCount; ++i) any |= drawn[i] = p->SliceAngles(i, &from[i], &to[i]);
  if (!any) return;
  const ScreenPoint o = ScreenOrigin(p);
  Geometry g{o.x + p->width / 2, o.y + p->height / 2, double(p->radius), p->xScale};
  const i32 r = static_cast<i32>(p->radius);
  // Fills: each row in runs of one slice.
  for (i32 y = r; y >= -r; --y) {
    const i32 w = g.HalfWidth(y);
    i32 runStart = -w, runSlice = -1;
    // The extra step at w + 1 belongs to no slice, which closes and draws the row's last run.
    for (i32 x = -w; x <= w + 1; ++x) {
      i32 slice = -1;
      if (x <= w) {
        const double a = g.AngleOf(x, y);
        for (u32 i = 0; i < p->sliceCount; ++i)
          if (drawn[i] && a >= from[i] && a < to[i]) slice = static_cast<i32>(i);
        if (slice < 0)  // rounding at 360
          for (u32 i = p->sliceCount; i-- > 0;)
            if (drawn[i]) {
              slice = static_cast<i32>(i);
              break;
            }
      }
      if (slice != runSlice || x > w) {
        if (runSlice >= 0) {
          c->SetColor(p->fillColour[runSlice]);
          c->HLine(static_cast<i16>(g.cx + runStart), static_cast<i16>(g.cx + x - 1),
                   static_cast<i16>(g.cy - y));
        }
        runSlice = slice;
        runStart = x;
      }
    }
  }
  // Outlines after every fill, so no fill covers one.
  for (u32 i = 0; i < p->sliceCount; ++i) {
    if (!drawn[i]) continue;
    const u8 light = p->lightColour[i], shade = p->shadeColour[i];
    for (i32 y = r; y >= -r; --y) {
      const i32 w = g.HalfWidth(y);
      for (i32 x : {-w, w}) {
        const double a = g.AngleOf(x, y);
        // Both ends are included here, unlike in the fill, so a rim pixel exactly on a boundary is
        // drawn by both slices and keeps the later one's colour.
        if (a < from[i] || a > to[i]) continue;
        // Lit above the diagonal from upper right to lower left.
        c->SetColor(y >= -x * (g.xs > 0 ? 1.0 / g.xs : 1.0) ? light : shade);
        c->PutPixel(static_cast<i16>(g.cx + x), static_cast<i16>(g.cy - y));
      }
    }
    i32 dx1, dy1, dx2, dy2;
    g.Point(from[i], &dx1, &dy1);
    g.Point(to[i], &dx2, &dy2);
    // Lit when the radius points to the upper right of the falling diagonal: offset (10, -5) is
    // lit, (-10, 5) is not.
    const bool startLit =
        (dx1 >= 0 && dy1 >= 0) || (dx1 < 0 && dy1 >= 0 && dy1 > -dx1) || (dy1 < 0 && -dy1 < dx1);
    c->SetColor(startLit ? light : shade);
    c->Line(static_cast<i16>(g.cx), static_cast<i16>(g.cy), static_cast<i16>(g.cx + dx1),
            static_cast<i16>(g.cy - dy1));
    const bool endLit =
        (dx2 >= 0 && dy2 >= 0) || (dx2 < 0 && dy2 >= 0 && dy2 > -dx2) || (dy2 < 0 && -dy2 < dx2);
    // Moves the end radius one pixel back into its own slice, sideways for a steep line and up or
    // down for a flat one, so it lies beside the next slice's start radius. An end pointing
    // straight up shifts left.
    i32 sx = 0, sy = 0;
    if (std::abs(dx2) <= std::abs(dy2))
      sx = dy2 < 1 ? 1 : -1;
    else
      sy = dx2 < 1 ? 1 : -1;
    // The colours are swapped against the start radius, because this edge faces the other way.
    c->SetColor(endLit ? shade : light);
    c->Line(static_cast<i16>(g.cx + sx), static_cast<i16>(g.cy + sy),
            static_cast<i16>(g.cx + dx2 + sx), static_cast<i16>(g.cy - dy2 + sy));
  }
}
