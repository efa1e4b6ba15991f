// The Core's part of the reset before each test (see
// testing/engine_reset.h); the game itself never calls it.
#pragma once

// The engine's reset, then the game mode, the shutdown, autosave and
// first-visit words shared with the client, the mirror's countdowns, the
// pause and the calendar, the client's and front end's seams back to their
// defaults, and the stand-ins of seam_stand_ins.h in the card,
// computer-player and mirror-hook seams.
void ResetCoreForTests();
