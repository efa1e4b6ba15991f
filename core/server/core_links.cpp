#include "server/core_links.h"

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
