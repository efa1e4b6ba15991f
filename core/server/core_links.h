// The Core's links and the state of its setup that the messages, the world
// builder and the screens read: kept apart from the server's life cycle, so
// that what only reads them does not depend on everything the server starts.
#pragma once

#include "base/types.h"
#include "net/net_link.h"
#include "world/world.h"

constexpr u32 kCoreStateSetup = 0;
constexpr u32 kCoreStateRunning = 1;
constexpr u32 kFileListEntries = 100;
constexpr u32 kWorldNameSize = 12;
constexpr u32 kMarketNameSize = 20;
// What MSG_CORE_MARKET_NAME carries: 15 characters and the end.
constexpr u32 kMarketNameWireSize = 16;
constexpr u32 kReceiveScratchSize = 16384;
constexpr u32 kDefaultFunding = 5000000;

extern NetLink* CoreLinks[kCompanySlots];      // the Core's end of each slot's link
extern NetLink* ComputerLinks[kCompanySlots];  // the computer players' ends
extern u32 Funding;                            // starting cash in dollars
extern u32 CoreState;
extern u32 ServerActive;  // 1 while this process runs a Core
extern u8 WorldAvailability[kFileListEntries];
extern u8 MarketAvailability[kFileListEntries];
extern u8 CommonWorld[kFileListEntries];
extern u8 CommonMarket[kFileListEntries];
extern char ChosenWorldName[kWorldNameSize];
extern char ChosenMarketName[kMarketNameSize];
// A lobby game number named on the command line, 0 for none.
extern u16 LobbyGameNumber;
// Whether the slot's link has reported its version; one report a link.
extern bool ClientVersionReported[kCompanySlots];

// Closes and releases the Core's end of the slot's link (nothing without
// one); the next link of the slot reports its version anew.
void CloseLink(u16 slot);

// The scratch the transport links are read into (the links' poll), made when
// a Core starts and freed when it ends; null while no Core runs.
u8* CoreReceiveScratch();
void MakeReceiveScratch();
void FreeReceiveScratch();
