// What the world tables tell the windows of the map.
#pragma once

// Invalidates the map view and the mini map (those that exist) by the
// notice they follow.
void InvalidateMapViews();
