// Points of the map view found through the map's own hit test, for the
// tests that click the map.
#pragma once

#include "base/types.h"
#include "drawing/region_manager.h"
#include "screens/map_view.h"
#include "testing/screen_access.h"

struct MapHit {
  u8 region = 0;
  u32 marker = 0;
  u32 slot = 0;
  u8 right = 0;
};

// Centres the view on the spot of the region's office marker.
inline void CentreViewOn(u8 region) {
  u16 mx = 0, my = 0;
  if (region != 0 && RegionMap->World().GetMarkerPosition(region, 0, &mx, &my) == 0)
    TestMapView()->CenterOn(static_cast<i16>(mx), static_cast<i16>(my));
}

// The first point of the view (view coordinates), `margin` in from its edges
// and on a grid of `step`, whose hit `fits` takes.
template <typename Fits>
bool FindViewPoint(i16 margin, i16 step, Fits fits, i16* px, i16* py, MapHit* found = nullptr) {
  for (i16 y = margin; y < kMapViewHeight - margin; y += step)
    for (i16 x = margin; x < kMapViewWidth - margin; x += step) {
      MapHit hit;
      u32 reserved = 0;
      hit.marker = RegionMap->HitTest(TestMapView()->scrollX, TestMapView()->scrollY, x, y,
                                      &hit.region, &reserved, &hit.slot, &hit.right);
      if (!fits(hit)) continue;
      *px = x, *py = y;
      if (found) *found = hit;
      return true;
    }
  return false;
}
