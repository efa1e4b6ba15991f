// The Core's life cycle: starting the server with its default setup, the
// Core's links, and the start sequence that turns the setup into a running
// game. Its end (closing every link, freeing the world) is core_end.h's.
#pragma once

#include "base/types.h"
#include "net/net_link.h"
#include "server/core_end.h"
#include "server/core_links.h"
#include "world/world.h"

// Prepares the setup phase and links slot 0 to the client's in-process end.
// Returns 0.
u32 StartServer(NetLink* clientLink, u16 unused = 0);
// The in-process link pair of a computer slot (both ends on the Core's
// pools); the slot keeps no link when one cannot be made.
void LinkComputerPlayer(u32 slot);

// The start sequence, run by the Core step when it finds StartGameEvent.
void RunStartSequence();
void CoreStartGame();
void InitializeNewGame();
void DealStartCards();
void BeginGameMode(u16 state);

// 0 on success; 1 when the region names cannot be loaded.
[[nodiscard]] u32 InitializeCore();
