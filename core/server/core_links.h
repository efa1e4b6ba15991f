// The Core's links and the state of its setup that the messages, the world
// builder and the screens read: kept apart from the server's life cycle, so
// that what only reads them does not depend on everything the server starts.
#pragma once

#include "base/types.h"
#include "net/net_link.h"
#include "world/player_slot.h"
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

// What StartServer puts back before a setup: no links, empty slots (their
// first byte too), no versions, no failed links, the default funding and
// difficulty.
struct CoreSetupStart {
  NetLink* CoreLinks[kCompanySlots] = {};      // the Core's end of each slot's link
  NetLink* ComputerLinks[kCompanySlots] = {};  // the computer players' ends
  PlayerSlot PlayerSlots[kCompanySlots];
  // Whether the slot's link has reported its version; one report a link.
  bool ClientVersionReported[kCompanySlots] = {};
  u8 ClientVersions[kCompanySlots] = {};  // the version each link reported
  u32 FailedLinks[kCompanySlots] = {};    // set by the link layer
  u32 Funding = kDefaultFunding;          // starting cash in dollars
  u32 CoreState = kCoreStateSetup;
  u16 Difficulty = 0;
  u16 StartDifficulty = 0;

  bool operator==(const CoreSetupStart&) const = default;
};

// The links, the slots and the setup's choices as a fresh process has them:
// no Core running. ResetCoreServer is the tests' (the links are the link
// layer's, closed by ShutdownServer, and only forgotten here).
struct CoreServerState {
  CoreSetupStart start;
  u32 ServerActive = 0;  // 1 while this process runs a Core
  u8 WorldAvailability[kFileListEntries] = {};
  u8 MarketAvailability[kFileListEntries] = {};
  u8 CommonWorld[kFileListEntries] = {};
  u8 CommonMarket[kFileListEntries] = {};
  // Set by the setup window or a joiner's setup before StartServer.
  char ChosenWorldName[kWorldNameSize] = {};
  char ChosenMarketName[kMarketNameSize] = {};
  // A lobby game number named on the command line, 0 for none.
  u16 LobbyGameNumber = 0;

  bool operator==(const CoreServerState&) const = default;
};
extern CoreServerState CoreServer;
void ResetCoreServer();
// CoreServer.start as a setup begins (StartServer's, so the tests' too).
void ResetCoreSetupStart();

extern NetLink* (&CoreLinks)[kCompanySlots];
extern NetLink* (&ComputerLinks)[kCompanySlots];
extern PlayerSlot (&PlayerSlots)[kCompanySlots];
extern u32 (&FailedLinks)[kCompanySlots];  // set by the link layer
extern u16& Difficulty;
extern u16& StartDifficulty;
extern u32& Funding;
extern u32& CoreState;
extern u32& ServerActive;
extern u8 (&WorldAvailability)[kFileListEntries];
extern u8 (&MarketAvailability)[kFileListEntries];
extern u8 (&CommonWorld)[kFileListEntries];
extern u8 (&CommonMarket)[kFileListEntries];
extern char (&ChosenWorldName)[kWorldNameSize];
extern char (&ChosenMarketName)[kMarketNameSize];
extern u16& LobbyGameNumber;
extern bool (&ClientVersionReported)[kCompanySlots];

// Closes and releases the Core's end of the slot's link (nothing without
// one); the next link of the slot reports its version anew.
void CloseLink(u16 slot);

// The scratch the transport links are read into (the links' poll), made when
// a Core starts and freed when it ends; null while no Core runs.
u8* CoreReceiveScratch();
void MakeReceiveScratch();
void FreeReceiveScratch();
