// The map area of the main screen: the map view, the mini map, the row of
// map-mode buttons, the news lines and the region panel, built on the main
// screen once per game.
#pragma once

#include "base/types.h"
#include "window/mwin.h"

class MemManager;

void BuildMapArea(MWin* mainScreen, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
// Sets MapMode (1..7; others change nothing), its overlay, its button and
// the region panel's view.
void SetMapMode(u8 mode);
void ScrollMap(i16 dx, i16 dy);
// The main screen's edge-scroll bits for a pointer at (x, y).
u8 EdgeScrollBitsAt(i32 x, i32 y);

// The strip of the seven mode buttons (null before the map area exists).
MWin* MapModeBarWindow();
// The mode button id (6..12) of a map mode, and the mode of a button.
u16 MapModeButton(u8 mode);
u8 ButtonMapMode(u16 id);
