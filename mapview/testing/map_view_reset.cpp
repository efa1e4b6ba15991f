/*
 * Drops the kept map books, then runs the Core's reset.
 */
#include "testing/map_view_reset.h"

#include "drawing/region_manager.h"
#include "testing/core_reset.h"

void ResetMapViewForTests() {
  ForgetKeptMapBooks();
  ResetCoreForTests();
}
