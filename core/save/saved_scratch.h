// The research template scratch record a loaded game carries through its
// saves as it stands (nothing reads it). A new game has none: its saves
// write a blank record, whatever game this process loaded before.
#pragma once

#include <cstddef>

#include "base/types.h"

constexpr std::size_t kResearchScratchSize = 128;

struct SavedScratchState {
  u8 record[kResearchScratchSize] = {};
  bool set = false;  // false: a new game's, written blank
};
extern SavedScratchState SavedScratch;

// No record: InitializeCore (a new game) and the Core's test reset.
void ForgetSavedScratch();
