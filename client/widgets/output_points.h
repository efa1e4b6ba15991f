// The weekly output points of one staff kind over the local player's
// offices, and the panels' display of them.
#pragma once

#include "font/font.h"
#include "window/mwin.h"

class MemManager;

// OutputKind 0 production, 1 marketing, 2 research: the sum over the local
// player's offices of the staff's output (half as much again for the
// company's specialisation) times the region's staff quality, the
// building's output factor and the morale, each per cent, and a quarter
// more per training level.
u32 ComputeOutputPoints(u16 kind);
// One office's share of that sum (0 where the local player has none).
u32 OfficeOutputPoints(u16 kind, u32 region);

class OutputPointsDisplay : public MWin {
 public:
  OutputPointsDisplay(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites,
                      u16 kind);

  // Total from ComputeOutputPoints; available = total less the points the
  // local player holds reserved for the kind (0 when the reserve is larger).
  void Update();

  static void Paint(MWin* window);
  // A press switches to the office window; always 0.
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  u16 kind;
  u32 total = 0;
  u32 available = 0;
};
