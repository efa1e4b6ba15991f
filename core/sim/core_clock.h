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
void ResetCoreTick();
