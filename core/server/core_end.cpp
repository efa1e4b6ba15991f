#include "server/core_end.h"

#include "memory/debug_log.h"
#include "newworld/new_world.h"
#include "seams/computer_players.h"
#include "seams/front_end.h"
#include "server/core_links.h"
#include "setup/setup.h"
#include "sim/player_exit.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/region.h"

namespace {

bool shutdownPending = false;
bool uninitializePending = false;

void ShutdownNow() {
  DebugMessage("ShutdownServer: Entered Function");
  // The lobby takes results only for a game it still lists: every human
  // still playing goes in before the game is closed.
  if (LobbyLink)
    for (u16 slot = 0; slot < kCompanySlots; ++slot) SubmitResult(slot);
  CloseComputerLinks();
  for (u16 slot = 0; slot < kCompanySlots; ++slot) CloseLink(slot);
  FreeReceiveScratch();
  ServerActive = 0;
  if (LobbyLink)
    FrontEnd().SendGameClosed();
  else if (LobbyGameNumber)
    FrontEnd().AnnounceExternalEnd(LobbyGameNumber);
  DebugMessage("ShutdownServer: Server is now Inactive");
}

void UninitializeNow() {
  DebugMessage("UninitializeCore start");
  FreeAllUnits();
  for (u16 slot = 0; slot < kCompanySlots; ++slot)
    if (Companies[slot]) RemovePlayer(slot);
  FreeRegions();
  ReleaseRegionMap();
  ResetStartGameEvent();
}

// Runs what the calls asked for, once the outermost call has returned. The
// work itself may ask for more (a closing link's notice), so it loops.
void RunDeferredWork() {
  EnterCoreCall();
  while (shutdownPending || uninitializePending) {
    if (shutdownPending) {
      shutdownPending = false;
      ShutdownNow();
    } else {
      uninitializePending = false;
      UninitializeNow();
    }
  }
  (void)LeaveCoreCall();
  FreeDeadRecords();
}

}  // namespace

CoreCallScope::CoreCallScope() {
  EnterCoreCall();
}

CoreCallScope::~CoreCallScope() {
  if (LeaveCoreCall()) RunDeferredWork();
}

bool CoreCallScope::Inside() {
  return InsideCoreCall();
}

void EndCore() {
  ShutdownServer(0);
  UninitializeCore();
}

void UninitializeCore() {
  if (InsideCoreCall()) {
    uninitializePending = true;
    return;
  }
  EnterCoreCall();
  UninitializeNow();
  (void)LeaveCoreCall();
  FreeDeadRecords();
}

void ShutdownServer(u32) {
  if (InsideCoreCall()) {
    // Everything up the stack sees the Core gone at once.
    ServerActive = 0;
    shutdownPending = true;
    return;
  }
  EnterCoreCall();
  ShutdownNow();
  (void)LeaveCoreCall();
  FreeDeadRecords();
}

void CloseComputerLinks() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    NetLink* computer = ComputerLinks[slot];
    if (!computer) continue;
    ComputerLinks[slot] = nullptr;
    computer->Disconnect();
    NetLink* core = CoreLinks[slot];
    CoreLinks[slot] = nullptr;
    NetLink::Release(computer);
    if (core) NetLink::Release(core);
    if (ComputerPlayers[slot]) {
      DeferDestroyMirror(ComputerPlayers[slot]);
      ComputerPlayers[slot] = nullptr;
    }
  }
}
