// The setup phase of a hosted game: network players joining free slots, the
// computer players' colours, the worlds and markets every human player has,
// the computer companies, and the start when everyone is ready.
//
// The Core's step and the request handlers call these; the host's own world
// and market lists are filled by the client before the setup window opens.
#pragma once

#include "base/types.h"
#include "server/core_links.h"

constexpr u32 kHostWorldNameSize = 10;
constexpr u32 kHostMarketNameSize = 20;
// The host's world and market lists; an entry's 1-based position is its key.
// An empty name is no entry. Empty in a fresh process; ResetCoreSetup
// empties them, the join guards and the start event for the tests.
struct CoreSetupState {
  char HostWorldNames[kFileListEntries][kHostWorldNameSize] = {};
  char HostMarketNames[kFileListEntries][kHostMarketNameSize] = {};

  bool operator==(const CoreSetupState&) const = default;
};
extern CoreSetupState CoreSetup;
extern char (&HostWorldNames)[kFileListEntries][kHostWorldNameSize];
extern char (&HostMarketNames)[kFileListEntries][kHostMarketNameSize];
void ResetCoreSetup();

// Takes one newly connected peer into the lowest free human slot 1..7, or
// tells it that the game is full and closes its link.
void AcceptNetworkPlayer();
// Outside the setup state a hosted game takes nobody: each newly connected
// peer is told that the game has already started and its link is closed, so
// it neither waits for ever nor lingers into a later setup.
void RefuseLateJoiners();
extern const char kGameStartedText[];
extern const char kGameFullText[];
// Refusals of an address: it has as many connections still joining as it
// may, or so many of its connections never joined that it is shut out for
// the rest of the setup.
extern const char kStillJoiningText[];
extern const char kAddressShutOutText[];
// The drop notice of a slot whose joiner never named its company.
extern const char kNeverJoinedText[];
// A joined link that has sent no version report within the setup timeout
// (VENDARIA_SETUP_TIMEOUT_MS, 30000) is marked failed, so that silent
// connections cannot hold the free slots. Once every other active slot is
// ready the start waits at most that long for all still joining together.
void CloseSilentJoiners();
u32 SetupTimeoutMs();
// A new setup: no address struck, nobody joining.
void ResetJoinGuards();
// A slot that a transport link holds whose player has not yet reported its
// version: the host may close it, and the start waits for it only so long.
bool SlotJoining(u32 slot);
// Whole seconds until a joining slot is dropped (at least 1); 0 when the
// slot is not joining.
u32 JoiningSecondsLeft(u32 slot);
// Gives every computer slot the lowest colour 0..7 no other active slot
// holds; a slot keeps its colour when all eight are taken.
void AssignComputerColours();
// Recomputes the common entries, moves the chosen world and market to the
// first common entry when they are not common, hands the front end both
// lists as the setup window shows them (FrontEndServices::ShowSetupLists)
// and sends both names to every link.
void RefreshSetupLists();
// 1-based position of the first common entry, 0 when there is none.
u32 FirstCommonWorld();
u32 FirstCommonMarket();
// Posts the start when every active slot is ready or a computer player.
void CheckAllReady();
// StartGameEvent: posted when every active slot is ready; the next Core step
// runs the start sequence.
void PostStartGameEvent();
bool StartGameEventPosted();
void ResetStartGameEvent();
// Closes the slot's link and empties the slot for everyone; in the setup the
// lists and the start follow (the last step of RemovePlayer).
void ReleaseSlot(u16 slot);
// Makes the slot an active computer company with its slot's name.
void MakeComputerCompany(u16 slot);
