// Up to 50 values drawn as the slices of a filled, outlined pie (an
// ellipse when stretched). It draws from its own arrays and takes no input.
#pragma once

#include "base/types.h"
#include "font/font.h"
#include "window/mwin.h"

constexpr u32 kPieSlices = 50;

class PieChart : public MWin {
 public:
  PieChart(MWin* parent, Canvas* canvas, SpriteManager* sprites);

  // Each is false, storing nothing, for a slice past the count or a count
  // past kPieSlices (which also leaves the count 0).
  [[nodiscard]] bool SetCount(u32 n);
  [[nodiscard]] bool SetValue(u32 i, u32 value);
  [[nodiscard]] bool SetSliceColor1(u32 i, u8 colour);
  [[nodiscard]] bool SetSliceColor2(u32 i, u8 colour);
  [[nodiscard]] bool SetSliceColor3(u32 i, u8 colour);
  void Clear();
  void SetRadius(u32 r) { radius = r; }
  // The horizontal stretch from the two halves of a 64-bit float.
  void SetScale(u32 low, u32 high);

  // The slice i's angles in whole degrees (clockwise from nine o'clock);
  // false for a slice that draws nothing.
  bool SliceAngles(u32 i, i32* a1, i32* a2) const;

  static void Paint(MWin* window);

  u32 sliceCount = 0;
  u32 values[kPieSlices] = {};
  u8 fillColour[kPieSlices] = {}, lightColour[kPieSlices] = {}, shadeColour[kPieSlices] = {};
  u32 radius = 100;
  double xScale = 1.0;

 private:
  Font font_;
};
