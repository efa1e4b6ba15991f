// The Core's part of the reset before each test (see
// testing/engine_reset.h); the game itself never calls it.
#pragma once

// The Core's own state as a fresh process has it: the world (its companies,
// units and regions freed), the server's links (forgotten, not closed),
// slots, difficulty, failed links and choices, the peers' held replies and
// notice budgets, the setup's lists, join guards and start event, the
// market's tables, a loaded game's scratch record, the calendar (with the
// pause and the results), no posted tick and the world map. Seams and the
// engine stay as they are, for a test world built after its test installed
// its services.
void ResetCoreStateForTests();

// The engine's reset, then ResetCoreStateForTests, the game mode, the
// shutdown, autosave and first-visit words shared with the client, the
// mirror's countdowns, the request dispatcher, the client's and front end's
// seams back to their defaults, and the stand-ins of seam_stand_ins.h in the card,
// computer-player and mirror-hook seams.
void ResetCoreForTests();
