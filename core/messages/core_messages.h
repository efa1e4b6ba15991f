// Every message from the Core to the players' sides: one writer per message
// (the ids, names and layouts are the rows of core_msg_ids.h). A sender
// checks the message against its row, builds it in one buffer of the Core's
// send pool and sends it on the CoreLinks of its recipients in slot order
// 0..7:
//   one slot      that slot's link, when it exists;
//   all links     every existing link, computer players included;
//   humans        every existing link of a slot that is not a computer player;
//   active humans slots with the active bit that are not computer players;
//   active        slots with the active bit, computer players included.
#pragma once

#include "base/types.h"
#include "messages/core_msg_ids.h"
#include "world/world.h"

class NetLink;
struct Office;
struct Unit;

// Client version bytes by slot as reported (0 until then); the region table
// a slot receives depends on it. In CoreServer.start (server/core_links.h).
extern u8 (&ClientVersions)[kCompanySlots];

void SendCoreExit();
void SendServerQuit();
void SendGameBegins();
void SendRegions(u32 slot);
void SendDate(u32 slot);
// Stores the cash in the company (also when its slot has no link) and sends
// it to the company's slot when linked.
void SendCash(u32 company, i32 cash);
void SendOfficeInfo(u32 slot);
void SendOffice(u32 slot, const Office* office);
void SendStartCash(u32 slot);
void SendDifficulty(u32 slot, u16 value);
void SendSlots();
void SendSlot(u32 slot);
void SendLibraryName(const char* name);
void SendCoreState(u16 state);
void SendPlayerIndex(u32 slot);
// Scales every region's reach by its coverage, then sends and clears the
// changed regions (also when none changed).
void SendRegionChanges();
void SendProductFigures(u32 slot);
void SendRegionSales(u32 slot);
void SendResearchProgress(u32 slot);
void SendConstruction(u32 slot, const Office* office);
void SendScores();
void SendResearchList(u32 slot);
void SendCampaignProgress(u32 company);
void SendMarketingSpend(u32 company);
void SendRegionRevealed(u32 slot, u8 region);
void SendRegionResearch(u32 slot, u8 region, u32 cash, u32 weeks);
// u16 winner and the results block, to the humans.
void SendVictory(u16 winner);
void SendUnitMoved(u16 from, u16 destination, u16 arrival, u32 id);
void SendUnitCreated(u32 region, const Unit& unit);
void SendUnitRemoved(u16 region, u32 id);
void SendUnitChanged(const Unit& unit);
void SendMarketData();
void SendProduct(u32 company);
// Sends text to every slot in the mask that is not a computer player and has
// a link. Returns 0.
u32 CoreUserMessage(const char* text, u8 recipientMask, u8 kind, u32 linkValue, u8 popupMask,
                    u8 gotoKind);
// The same message, as the host's notice (kind 40), on a link that holds no
// slot (a joiner refused before it takes one); the link's buffers must be
// the Core's pools.
void SendUserMessageOn(NetLink& link, const char* text);
void SendCardDealt(u32 kind, u32 company, u32 handSlot, u32 cardId);
void SendResources(u32 company);
void SendNewYear();
void SendSpeed();
void SendPauseState();
void SendPlayerRemoved(u16 player, u8 bankrupt);
void SendWorldName();
void SendProductStandard(u8 region, u8 company);
void SendNewUnit(u32 slot);
void SendMarketName();
