// The line graph: up to 8 lines of up to 100 points, scaled to the largest
// value stored since the last reset and drawn with a smoothed line per
// column, marks where the line jumps, and the two axes over them.
#pragma once

#include "font/font.h"
#include "window/mwin.h"

constexpr u32 kGraphLines = 8;
constexpr u32 kGraphPoints = 100;

class LineGraph : public MWin {
 public:
  LineGraph(MWin* parent, Canvas* canvas, SpriteManager* sprites);

  // False (and the count 0) when n is too large.
  [[nodiscard]] bool SetLineCount(u32 n);
  [[nodiscard]] bool SetPointCount(u32 n);
  // False, storing nothing, beyond the counts.
  [[nodiscard]] bool SetValue(u32 line, u32 point, u32 value);
  [[nodiscard]] bool SetLineColor(u32 line, u8 colour);
  [[nodiscard]] bool SetMarkerColor(u32 line, u8 colour);
  // Maximum 1, no points, all values 0; the lines and colours stay.
  void Reset();

  // The height of a value on a graph `range` pixels high; 64 bits, so any
  // u32 value scales without overflow.
  static i32 Scale(u32 value, u32 range, u32 maximum);
  // The smoothed height of column c of a line `span` columns wide.
  i32 ColumnHeight(u32 line, i32 c, i32 span, i32 range) const;

  static void Paint(MWin* window);

  u32 lineCount = 0;
  u8 lineColour[kGraphLines] = {};
  u8 markerColour[kGraphLines] = {};
  u32 pointCount = 0;
  u32 value[kGraphLines][kGraphPoints] = {};
  Font font;
  u32 maximum = 1;

 private:
  void DrawLine(u32 line, i16 ox, i16 oy) const;
};
