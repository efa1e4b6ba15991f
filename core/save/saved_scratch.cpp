/*
 * Resetting assigns a default state, which zeroes the record and clears set.
 */
#include "save/saved_scratch.h"

SavedScratchState SavedScratch;

void ForgetSavedScratch() {
  SavedScratch = SavedScratchState{};
}
