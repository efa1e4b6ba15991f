#include "server/core_links.h"

#include <memory>
#include <new>

namespace {

std::unique_ptr<u8[]> receiveScratch;

}  // namespace

NetLink* CoreLinks[kCompanySlots] = {};
NetLink* ComputerLinks[kCompanySlots] = {};
u32 Funding = kDefaultFunding;
u32 CoreState = kCoreStateSetup;
u32 ServerActive = 0;
u8 WorldAvailability[kFileListEntries] = {};
u8 MarketAvailability[kFileListEntries] = {};
u8 CommonWorld[kFileListEntries] = {};
u8 CommonMarket[kFileListEntries] = {};
char ChosenWorldName[kWorldNameSize] = {};
char ChosenMarketName[kMarketNameSize] = {};
u16 LobbyGameNumber = 0;
bool ClientVersionReported[kCompanySlots] = {};

void CloseLink(u16 slot) {
  if (slot >= kCompanySlots || !CoreLinks[slot]) return;
  NetLink* link = CoreLinks[slot];
  CoreLinks[slot] = nullptr;
  ClientVersionReported[slot] = false;
  link->Disconnect();
  NetLink::Release(link);
}

u8* CoreReceiveScratch() {
  return receiveScratch.get();
}

void MakeReceiveScratch() {
  receiveScratch.reset(new (std::nothrow) u8[kReceiveScratchSize]);
}

void FreeReceiveScratch() {
  receiveScratch.reset();
}
