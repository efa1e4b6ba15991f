// The Core's life cycle: starting the server with its default setup, the
// Core's links, the start sequence that turns the setup into a running game,
// and the shutdown that closes every link and frees the world.
//
// Ending a game or freeing the world from inside a nested handler (a request
// delivered inside a Core step, a reply's handler) is deferred: ServerActive
// drops to 0 at once, so every caller up the stack stops, and the links and
// the world are freed when the outermost Core call returns (CoreCallScope).
#pragma once

#include "base/types.h"
#include "net/net_link.h"
#include "requests/requests.h"  // CoreLinkReceive, on every player-side end
#include "server/core_links.h"
#include "world/world.h"

// StartGameEvent: posted when every active slot is ready; the next Core step
// runs the start sequence.
void PostStartGameEvent();
bool StartGameEventPosted();
void ResetStartGameEvent();

// Prepares the setup phase and links slot 0 to the client's in-process end.
// Returns 0.
u32 StartServer(NetLink* clientLink, u16 unused = 0);
void MakeComputerCompany(u16 slot);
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
void UninitializeCore();
void ShutdownServer(u32 unused = 0);

void CloseLink(u16 slot);
void CloseComputerLinks();
// The receive scratch of CorePollLinks (null while no Core runs).
u8* CoreReceiveScratch();

// Frees a record now, or at the end of the outermost Core call when inside
// one (callers up the stack may still hold it).
class Company;
struct Office;
struct Unit;
class Player;
void DeferDelete(Company* company);
void DeferDelete(Office* office);
void DeferDelete(Unit* unit);
void DeferDestroyMirror(Player* player);

// Marks a call into the Core (a step or a delivered request). Shutdowns and
// frees asked for inside it run when the outermost scope ends.
class CoreCallScope {
 public:
  CoreCallScope();
  ~CoreCallScope();
  CoreCallScope(const CoreCallScope&) = delete;
  CoreCallScope& operator=(const CoreCallScope&) = delete;
  static bool Inside();
};
