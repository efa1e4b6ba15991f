// A player's mirror of the world on its own side: its money, copies of its
// offices and of every unit it knows, its own and its rivals' products, its
// research, its hand and resources, and its link to the Core.
//
// A mirror changes only by applying the Core's messages (HandleCoreMessage)
// and by its own requests (the Send* methods), which it sends on its link.
// The Core's messages are outside input for a joined client: every message
// is checked against its layout before a field is read, and an index that
// would leave a table drops the message (or the rest of it).
//
// The local human's mirror is plrPlayer; the computer players' mirrors are
// made by the start sequence (PlayerMirrors).
#pragma once

#include <vector>

#include "base/types.h"
#include "net/net_link.h"
#include "player/office_record.h"
#include "product/product_design.h"
#include "product/research_project.h"
#include "world/player_slot.h"
#include "world/unit.h"
#include "world/world.h"

class Card;
class CoreMap;
class NetLink;

constexpr u32 kMirrorRegions = 100;
constexpr u32 kResearchQueueSize = 3;
constexpr u32 kMirrorOutputKinds = 3;

// Player::flags
namespace PlayerFlag {
constexpr u32 kRegionsArrived = 0x1;  // set by the client
constexpr u32 kOfficeArrived = 0x2;
constexpr u32 kConstructionDone = 0x10;
constexpr u32 kSalesOfficeUpgrade = 0x20;
}  // namespace PlayerFlag

class Player {
 public:
  u32 mask = 0;
  OfficeRecord* offices[kMirrorRegions] = {};
  ProductDesign design;
  ProductDesign rivalDesigns[kCompanySlots];
  u8 regionFlags[kMirrorRegions] = {};  // bit 0: an office there
  ResearchProject* researchList = nullptr;
  u32 money = 0;   // CashUnit
  u16 aiCopy = 0;  // 1..7 a computer player, 0 the human
  u8 siteCount = 0;
  u8 lastFinishedKind = 0;
  // Whether that building's level rose: a storm that ends a build leaves it.
  bool lastFinishedGrew = false;
  u16 index = 0;
  u32 flags = 0;
  u8 researchRegion = 255;
  u32 researchDays = 0;
  u32 researchState = 0;
  Unit* units[kMirrorRegions] = {};  // standing units, by nextInRegion
  u32 campaignTarget = 0;
  u32 campaignProgress = 0;
  Unit* travelling = nullptr;  // by nextInRegion
  Unit* ownUnits = nullptr;    // by nextInCompany
  u32 marketingSpend[kMirrorOutputKinds] = {};
  std::vector<Unit*> touched;  // arrived since the last FlushUnitUpdates
  u32 researchSetting = 1;
  ResearchProject* running = nullptr;
  ResearchProject* queue[kResearchQueueSize] = {};
  u8 known[kTechRecords] = {};
  u8 queueCount = 0;
  NetLink* link = nullptr;
  Card* hand[kHandSlots] = {};
  u8 resources[kResourceTypes] = {};

  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Everything of a game back to its start; money, index, mask, flags and
  // the link stay (a loaded game's mirror keeps its link). Reset forgets the
  // copies, Clear frees them first.
  void Reset();
  void Clear();
  // Clear, and the money, index, mask, flags and link as a new mirror has
  // them: a game's start and the tests' reset, which set what they keep.
  void ClearAll();
  void SetIndex(u16 slot);

  // Applies one Core message (the fields after the id and their count). 1
  // for the ids a mirror follows, 0 for any other and for fields that do
  // not fit their row's layout (nothing changed).
  u32 HandleCoreMessage(u16 id, const u8* fields, u32 size, const CoreMap* map);

  // Queries.
  void FreeOffices();
  u8 HomeOfficeRegion() const;
  u8 MaxMarketingLevel() const;
  u32 CountSalesExecs(u8 region) const;
  i32 CountOtherSalesExecs(u8 askingRegion, u8 region) const;
  u16 CountSalesExecsNear(u32 region, u32 target, const CoreMap* map) const;
  u32 NextOfficePrice() const;
  u32 NextSalesCentrePrice() const;
  u32 NextEconomicCentrePrice() const;
  Unit* FindTravellingUnit(u32 id) const;
  // The n-th (from 1) of ownUnits with that owner sharing a bit with the
  // kind mask; null when there are fewer.
  Unit* NthUnitByOwnerAndKind(u32 n, u16 owner, u32 kindMask) const;
  // Moves a travelling copy into its destination's list.
  void ArriveUnit(Unit* unit);
  // In a computer player's mirror, every travelling copy due by the day.
  void ArriveDueUnits(u16 dayCounter);
  void FlushUnitUpdates();
  void StartNextQueued();
  void InstallTechnology(ResearchProject* project);

  // Requests. Each builds the request in its link's send pool and sends it;
  // nothing is sent without a link. Wire layouts: requests/client_msg_ids.h.
  void SendSetPrice(u32 price, u16 product);
  void SendSlotType(u8 slot, const PlayerSlot* table);
  void SendDifficulty(u16 difficulty);
  void SendStartCash(u32 dollars);
  void SendSlot(const PlayerSlot* table);
  void SendStartGameReady();
  void SendColour(u16 colour);
  void SendVersionReport();
  // Refused (nothing sent) when an office here cannot pay the next level.
  void SendBuild(u16 region, u32 kind);
  // Region 255 sends nothing.
  void SendStaffOrder(u16 messageId, u32 staffKind, u32 count, u32 region);
  void SendResearchDesign(const ResearchProject* project);
  // A new project from the template: running at once when nothing runs,
  // else queued; null (nothing sent) with the queue full.
  ResearchProject* QueueResearch(const ResearchProject* technology);
  void SendRemoveUnit(u16 region, u32 unitId);
  // The copy starts travelling at once; null when it cannot move.
  Unit* SendMoveUnit(u16 from, u16 to, u32 unitId, const CoreMap* map, u16 dayCounter);
  // 1 when refused (money), 0 when sent. The campaign starts from the home
  // office; the region, day and specialisation given are not read.
  [[nodiscard]] u32 SendStartCampaign(u16 region, u16 medium, u16 sign, u32 focus,
                                      u32 targetCompany, u16 dayCounter, u8 specialisation);
  void SendResearchRegion(u8 region, u32 cost, u32 weeks);
  void SendProductDesign(const ProductDesign* productDesign, u16 designIndex);
  // An empty text sends nothing.
  void SendChat(const char* text, u8 recipientMask);
  void SendCardAction(u32 action, u32 targetA, u32 targetB, u32 handSlot, u32 cardId);

 private:
  // The handlers of the Core's messages (player.cpp).
  friend struct PlayerMirror;
  void OnOffice(const OfficeRecord& record);
  void OnConstruction(u32 region, const u8* levels, u8 kind, u16 weeks);
  [[nodiscard]] bool OnResearchList(ByteReader& r);
  void OnResearchProgress(ByteReader& r);
  void OnProductFigures(u32 stock, u32 weeklyProduction, u32 demand);
  void OnUnitCreated(u32 region, const Unit& unit);
  void OnUnitMoved(u16 from, u16 destination, u16 arrival, u32 id);
  void OnUnitRemoved(u16 region, u32 id);
  void OnUnitChanged(const Unit& unit);
  [[nodiscard]] bool OnProduct(ByteReader& r);
  void OnPlayerRemoved(u16 player);
  void ForgetTouched(const Unit* unit);
  void FreeUnit(Unit* unit);
  [[nodiscard]] bool Send(const ByteWriter& message);
};

// 64 for a travelling unit, else 16 for a sales executive, else flags & 32.
u32 UnitKind(const Unit* unit);

// The local human's mirror.
extern Player plrPlayer;

// The receiving function of a computer player's link end as far as the
// mirror goes: applies each message to ComputerPlayers[slot]. Status non-zero
// or nothing: kNothing; the Core's exit: kEnded; else kTaken.
LinkAnswer MirrorMessageCallback(u32 slot, u8* message, u32 status, u32 size);

// The factory that makes and frees the computer players' mirrors: the one
// the start sequence uses unless a test registers another.
class MirrorFactory;
MirrorFactory& PlayerMirrors();
