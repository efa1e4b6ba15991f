#include "server/core_links.h"

CoreServerState CoreServer;
NetLink* (&CoreLinks)[kCompanySlots] = CoreServer.CoreLinks;
NetLink* (&ComputerLinks)[kCompanySlots] = CoreServer.ComputerLinks;
PlayerSlot (&PlayerSlots)[kCompanySlots] = CoreServer.PlayerSlots;
u32& Funding = CoreServer.Funding;
u32& CoreState = CoreServer.CoreState;
u32& ServerActive = CoreServer.ServerActive;
u8 (&WorldAvailability)[kFileListEntries] = CoreServer.WorldAvailability;
u8 (&MarketAvailability)[kFileListEntries] = CoreServer.MarketAvailability;
u8 (&CommonWorld)[kFileListEntries] = CoreServer.CommonWorld;
u8 (&CommonMarket)[kFileListEntries] = CoreServer.CommonMarket;
char (&ChosenWorldName)[kWorldNameSize] = CoreServer.ChosenWorldName;
char (&ChosenMarketName)[kMarketNameSize] = CoreServer.ChosenMarketName;
u16& LobbyGameNumber = CoreServer.LobbyGameNumber;

void ResetCoreServer() {
  CoreServer = CoreServerState{};
}
