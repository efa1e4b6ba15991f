// The world the saved-game fuzzer loads against: its seeds are games played
// on the same map, so that their region counts match.
#pragma once

#include "sim/core_map.h"

inline GraphMap SaveFuzzWorld() {
  return GraphMap::Grid(6, 5);
}
