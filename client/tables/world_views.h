// The windows of the map the world tables refresh: set by the map view and
// the mini map while they exist, null otherwise.
#pragma once

class MWin;

extern MWin* MapViewWindow;
extern MWin* MiniMapWindow;

// Invalidates the map view and the mini map (those that exist).
void InvalidateMapViews();
