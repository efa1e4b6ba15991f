// The clocks the Core reads: the shell's millisecond tick (week steps) and
// the wall clock's seconds (random seeds). Both come from the platform's
// clock, which tests drive.
#pragma once

#include "base/types.h"

u32 CoreQueryTick();
u32 CoreQuerySeconds();

// CoreTickEvent: posted by the frame once per shell tick; the Core step does
// real work only when it finds it posted.
void PostCoreTick();
bool TakeCoreTick();
// Only the tests' reset and the fuzzers clear it. The tick is the frame's,
// not a game's: a Core started between frames (a click, a load) takes the
// one the last frame posted in its first step, and clearing it at the start
// would hold that step a frame.
void ResetCoreTick();
