/*
 * Owns the Core's links, slots and setup choices in one struct and gives the rest of the program
 * plain names bound to its members. As the names are references, assigning a fresh struct resets
 * what they all show. The receive scratch is held apart, so neither reset touches it.
 */
#include "server/core_links.h"

#include <memory>
#include <new>

namespace {

std::unique_ptr<u8[]> receiveScratch;

}  // namespace

CoreServerState CoreServer;
NetLink* (&CoreLinks)[kCompanySlots] = CoreServer.start.CoreLinks;
NetLink* (&ComputerLinks)[kCompanySlots] = CoreServer.start.ComputerLinks;
PlayerSlot (&PlayerSlots)[kCompanySlots] = CoreServer.start.PlayerSlots;
u32& Funding = CoreServer.start.Funding;
u32& CoreState = CoreServer.start.CoreState;
u32& ServerActive = CoreServer.ServerActive;
u8 (&WorldAvailability)[kFileListEntries] = CoreServer.WorldAvailability;
u8 (&MarketAvailability)[kFileListEntries] = CoreServer.MarketAvailability;
u8 (&CommonWorld)[kFileListEntries] = CoreServer.CommonWorld;
u8 (&CommonMarket)[kFileListEntries] = CoreServer.CommonMarket;
char (&ChosenWorldName)[kWorldNameSize] = CoreServer.ChosenWorldName;
char (&ChosenMarketName)[kMarketNameSize] = CoreServer.ChosenMarketName;
u16& LobbyGameNumber = CoreServer.LobbyGameNumber;
bool (&ClientVersionReported)[kCompanySlots] = CoreServer.start.ClientVersionReported;
u8 (&ClientVersions)[kCompanySlots] = CoreServer.start.ClientVersions;
u32 (&FailedLinks)[kCompanySlots] = CoreServer.start.FailedLinks;
u16& Difficulty = CoreServer.start.Difficulty;
u16& StartDifficulty = CoreServer.start.StartDifficulty;

void CloseLink(u16 slot) {
  if (slot >= kCompanySlots || !CoreLinks[slot]) return;
  NetLink* link = CoreLinks[slot];
  // Emptied before Disconnect, so anything that runs during it finds no link here, and a nested
  // CloseLink for the slot returns at once.
  CoreLinks[slot] = nullptr;
  ClientVersionReported[slot] = false;
  link->Disconnect();
  NetLink::Release(link);
}

u8* CoreReceiveScratch() {
  return receiveScratch.get();
}

void MakeReceiveScratch() {
  // A failed allocation leaves null, and CorePollLinks then returns without reading.
  receiveScratch.reset(new (std::nothrow) u8[kReceiveScratchSize]);
}

void FreeReceiveScratch() {
  receiveScratch.reset();
}

void ResetCoreServer() {
  CoreServer = CoreServerState{};
}

void ResetCoreSetupStart() {
  // Link pointers are dropped, not closed. ServerActive, the availability lists and the chosen
  // names keep their values.
  CoreServer.start = CoreSetupStart{};
}
