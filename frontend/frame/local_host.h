// What the front end's screens ask of and tell this process's own Core while
// it sets up or hosts a game, which only the frame reaches: the screens build
// without the host's headers.
#pragma once

#include <string_view>

#include "base/types.h"

// The difficulty as the setup last set it: this process's Core's, or the
// host's as its message told a joiner.
u16 SetupDifficulty();

// Recomputes the entries every human player has, hands the setup window both
// lists (FrontEndServices::ShowSetupLists) and sends the chosen names.
void RefreshHostSetupLists();

// A slot held by a link whose player has not reported its version yet, and
// the whole seconds until it is dropped (0 when it is not joining).
bool HostSlotJoining(u32 slot);
u32 HostJoiningSecondsLeft(u32 slot);

// The host's world and market lists; an entry's key is its 1-based position,
// at most kHostListEntries.
enum class SetupList : u8 { kWorlds, kMarkets };
constexpr u32 kHostListEntries = 100;
// Whether every human player has the entry.
bool HostEntryCommon(SetupList list, u32 position);
// The first entry every human player has, 0 when there is none.
u32 HostFirstCommonEntry(SetupList list);
// Makes the entry the Core's choice and sends its name to every link.
void ChooseHostEntry(SetupList list, u32 position);
// The Core's choice before the lists are known: a name of this process's own
// files.
void PresetHostChoice(SetupList list, std::string_view name);

// Ends the game this process hosts: every player is told, the server quits
// and the Core is closed.
void EndHostedGame();
