/*
 * Applies the Core's messages to a player's local copies of offices, units, products and research.
 * HandleCoreMessage checks a message against its layout and picks a PlayerMirror handler, which
 * sets fields itself or passes decoded values to an On method. A unit copy sits in one region's
 * list or in the travelling list, both linked by nextInRegion, and the player's own units are also
 * chained by nextInCompany. Deleting a unit therefore means clearing the chain and touched as
 * well, which FreeUnit does. Arrivals gather in touched until FlushUnitUpdates has the client
 * recount their markers.
 */
#include "player/player.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "market/market.h"
#include "memory/debug_log.h"
#include "messages/core_msg_ids.h"
#include "messages/core_msg_sizes.h"
#include "player/player_hooks.h"
#include "seams/cards.h"
#include "sim/buildings.h"
#include "sim/core_map.h"
#include "world/region_record.h"
#include "world/unit.h"

Player plrPlayer;

namespace {

constexpr u32 kMinimumResearchSetting = 10000;

// Walks the links rather than the units, so the head needs no special case: p then points at the
// list's own head pointer. A unit that is not in the list leaves it unchanged and gives false.
bool UnlinkFromRegionList(Unit** list, const Unit* unit) {
  for (Unit** p = list; *p; p = &(*p)->nextInRegion) {
    if (*p == unit) {
      *p = unit->nextInRegion;
      return true;
    }
  }
  return false;
}

// Another company's unit is not in this chain; the walk then ends with nothing changed, so
// FreeUnit can call this for either kind.
void UnlinkOwn(Unit** list, const Unit* unit) {
  for (Unit** p = list; *p; p = &(*p)->nextInCompany) {
    if (*p == unit) {
      *p = unit->nextInCompany;
      return;
    }
  }
}

}  // namespace

Player::Player() {
  Reset();
}

Player::~Player() {
  Clear();
}

void Player::Reset() {
  siteCount = 0;
  queueCount = 0;
  running = nullptr;
  researchList = nullptr;
  aiCopy = 0;
  researchRegion = 255;
  researchDays = 0;
  researchState = 0;
  lastFinishedKind = 0;
  lastFinishedGrew = false;
  campaignTarget = campaignProgress = 0;
  std::fill(std::begin(marketingSpend), std::end(marketingSpend), 0u);
  std::fill(std::begin(hand), std::end(hand), nullptr);
  std::fill(std::begin(resources), std::end(resources), u8{0});
  std::fill(std::begin(queue), std::end(queue), nullptr);
  touched.clear();
  travelling = nullptr;
  ownUnits = nullptr;
  std::fill(std::begin(known), std::end(known), u8{0});
  known[0] = 1;
  researchSetting = 1;
  std::fill(std::begin(offices), std::end(offices), nullptr);
  std::fill(std::begin(regionFlags), std::end(regionFlags), u8{0});
  std::fill(std::begin(units), std::end(units), nullptr);
  std::memset(static_cast<void*>(&design), 0, sizeof design);
  for (ProductDesign& d : rivalDesigns) d = ProductDesign();
}

// Frees units through the region lists and the travelling list only. ownUnits links some of the
// same copies a second time, so freeing along it too would delete them twice.
void Player::Clear() {
  FreeOffices();
  auto freeList = [](Unit*& list) {
    while (list) {
      // The link lives in the unit, so it is read before the delete.
      Unit* next = list->nextInRegion;
      delete list;
      list = next;
    }
  };
  for (Unit*& list : units) freeList(list);
  freeList(travelling);
  // InstallTechnology points design.installed at a project on the research list, so these pointers
  // are dropped before the projects are freed.
  design.installed = nullptr;
  for (ProductDesign& d : rivalDesigns) d.installed = nullptr;
  // Running and queued projects are on the research list too.
  FreeResearchList(researchList);
  Reset();
}

void Player::ClearAll() {
  Clear();
  money = 0;
  index = 0;
  mask = 0;
  flags = 0;
  link = nullptr;
}

void Player::SetIndex(u16 slot) {
  // An index outside the table keeps the previous index and mask. Slot 3 gives mask 8.
  if (slot >= kCompanySlots) return;
  index = slot;
  mask = 1u << slot;
}

// The mirror's handlers, named by the mirror column of
// VENDARIA_CORE_MESSAGES. Each reads fields that its row's layout has
// passed; an index that would leave a table drops the message or its rest.
struct PlayerMirror {
  using Handler = void (*)(Player& p, ByteReader& r);
  // A row that names this yields a null handler, and HandleCoreMessage answers 0 for it.
  static constexpr Handler Ignored = nullptr;

  static void Date(Player& p, ByteReader& r) {
    r.Skip(8);
    p.ArriveDueUnits(r.U16());
  }
  static void Cash(Player& p, ByteReader& r) { p.money = r.U32(); }
  static void Offices(Player& p, ByteReader& r) {
    const u16 n = r.U16();
    for (u16 i = 0; i < n; ++i) {
      OfficeRecord record;
      // A record that reads short is not applied, and those after it fail as well, so a count
      // larger than the bytes sent adds nothing.
      if (record.Read(r)) p.OnOffice(record);
    }
  }
  static void Office(Player& p, ByteReader& r) {
    OfficeRecord record;
    if (!record.Read(r)) return;
    p.OnOffice(record);
    p.flags |= PlayerFlag::kOfficeArrived;
  }
  static void YourIndex(Player& p, ByteReader& r) { p.SetIndex(r.U16()); }
  static void ProductFigures(Player& p, ByteReader& r) {
    // Read into locals because C++ does not fix the order in which arguments are evaluated; only
    // the last read may stand inside the call.
    const u32 stock = r.U32();
    const u32 production = r.U32();
    p.OnProductFigures(stock, production, r.U32());
  }
  static void ResearchProgress(Player& p, ByteReader& r) { p.OnResearchProgress(r); }
  static void Construction(Player& p, ByteReader& r) {
    const u32 region = r.U32();
    u8 levels[kBuildingKinds];
    r.Bytes(levels, kBuildingKinds);
    const u8 kind = r.U8();
    p.OnConstruction(region, levels, kind, r.U16());
  }
  // A list or a product that does not fit is dropped, as every other
  // message here.
  static void ResearchList(Player& p, ByteReader& r) { (void)p.OnResearchList(r); }
  static void CampaignProgress(Player& p, ByteReader& r) {
    p.campaignTarget = r.U32();
    p.campaignProgress = r.U32();
    // Reaching the target clears both values: target 500 with progress 500 or 520 leaves 0 and 0.
    if (p.campaignProgress >= p.campaignTarget) p.campaignTarget = p.campaignProgress = 0;
  }
  static void MarketingSpend(Player& p, ByteReader& r) {
    for (u32& v : p.marketingSpend) v = r.U32();
  }
  static void RegionRevealed(Player& p, ByteReader& r) {
    // Only the region now being researched ends the research; news of another region leaves the
    // state and days alone. 255 is the value Reset gives when no region is chosen.
    if (r.U8() != p.researchRegion) return;
    p.researchRegion = 255;
    p.researchState = 0;
    p.researchDays = 0;
  }
  static void RegionResearch(Player& p, ByteReader& r) {
    p.researchRegion = r.U8();
    p.money = r.U32();
    // The message's count is multiplied by 7 to give days: 3 becomes 21.
    p.researchDays = r.U32() * 7;
    p.researchState = 2;
  }
  static void UnitMoved(Player& p, ByteReader& r) {
    const u16 from = r.U16();
    const u16 destination = r.U16();
    const u16 arrival = r.U16();
    p.OnUnitMoved(from, destination, arrival, r.U32());
  }
  static void UnitCreated(Player& p, ByteReader& r) {
    const u32 region = r.U32();
    Unit unit;
    // The local unit only carries the decoded fields; OnUnitCreated allocates the copy that joins
    // the lists.
    if (unit.Read(r)) p.OnUnitCreated(region, unit);
  }
  static void UnitRemoved(Player& p, ByteReader& r) {
    const u16 region = r.U16();
    p.OnUnitRemoved(region, r.U32());
  }
  static void UnitChanged(Player& p, ByteReader& r) {
    Unit unit;
    if (unit.Read(r)) p.OnUnitChanged(unit);
  }
  static void Product(Player& p, ByteReader& r) { (void)p.OnProduct(r); }
  static void CardDealt(Player& p, ByteReader& r) {
    r.Skip(8);
    const u32 handSlot = r.U32();
    const u32 cardId = r.U32();
    if (handSlot < kHandSlots) p.hand[handSlot] = Cards().GetCard(cardId);
  }
  static void Resources(Player& p, ByteReader& r) { r.Bytes(p.resources, kResourceTypes); }
  static void PlayerRemoved(Player& p, ByteReader& r) { p.OnPlayerRemoved(r.U16()); }

  // The handler of the row of `id`; null for a message no mirror follows
  // and an id no row has.
  static Handler Of(u16 id) {
    // The macro makes one case per table row and returns the handler named in its mirror column,
    // looked up in this struct. A row naming a handler that is not here, or repeating an id, does
    // not compile.
    switch (id) {
#define VENDARIA_MIRROR_HANDLER(constant, id, name, shape, size, mirror) \
  case id:                                                               \
    return mirror;
      VENDARIA_CORE_MESSAGES(VENDARIA_MIRROR_HANDLER)
#undef VENDARIA_MIRROR_HANDLER
      default:
        return nullptr;
    }
  }
};

u32 Player::HandleCoreMessage(u16 id, const u8* fields, u32 size, const CoreMap*) {
  // A computer player's mirror is handed its messages unchecked: the row's
  // layout is the one check before any field is read.
  if (!fields) size = 0;
  const PlayerMirror::Handler handle = PlayerMirror::Of(id);
  if (!handle || !CoreMsgLengthFits(id, fields, size)) return 0;
  ByteReader r(fields, size);
  handle(*this, r);
  // 1 says that the handler ran, not that something changed: a handler may still drop an index
  // outside its table.
  return 1;
}

void Player::OnOffice(const OfficeRecord& record) {
  if (record.region >= kMirrorRegions) return;
  OfficeRecord*& copy = offices[record.region];
  // The flag bit and siteCount change only when a region gets its first copy, so a later record
  // for the same office updates it without counting it twice.
  if (!copy) {
    copy = new (std::nothrow) OfficeRecord;
    if (!copy) return;
    regionFlags[record.region] |= 1;
    ++siteCount;
  }
  *copy = record;
}

void Player::OnConstruction(u32 region, const u8* levels, u8 kind, u16 weeks) {
  OfficeRecord* copy = region < kMirrorRegions ? offices[region] : nullptr;
  if (!copy) return;
  const u8 building = copy->underConstruction;
  // The old level is saved before the memcpy overwrites it, because growth is judged against it: 2
  // before and 3 after sets lastFinishedGrew, 2 and 2 does not.
  const u8 before = building < kBuildingKinds ? copy->level[building] : 0;
  std::memcpy(copy->level, levels, kBuildingKinds);
  // With nothing under construction before, only a sales office starting from level 1 raises a
  // flag. With a build under way, kNone in the message ends it. A change from one kind straight to
  // another raises neither flag.
  if (copy->underConstruction == BuildingKind::kNone) {
    if (kind == BuildingKind::kSalesOffice && copy->level[BuildingKind::kSalesOffice] == 1)
      flags |= PlayerFlag::kSalesOfficeUpgrade;
  } else if (kind == BuildingKind::kNone) {
    flags |= PlayerFlag::kConstructionDone;
    lastFinishedKind = building;
    lastFinishedGrew = building < kBuildingKinds && copy->level[building] > before;
  }
  copy->underConstruction = kind;
  copy->weeksBuilt = weeks;
}

bool Player::OnResearchList(ByteReader& r) {
  u16 n = r.U16();
  // Dividing the bytes left avoids a product that could overflow, and rounds down so that a
  // partial last record does not count.
  if (!r.ok() || n > r.remaining() / kResearchProjectWireSize) return false;
  for (u16 i = 0; i < n; ++i) {
    ResearchProject* p = new (std::nothrow) ResearchProject;
    if (!p) return false;
    // The count was checked against the bytes left: every record is whole.
    (void)p->FromWire(r);
    // Each project goes in at the head, so the list holds them in the reverse of the message's
    // order.
    p->next = researchList;
    researchList = p;
  }
  // Raises the setting but does not lower it: 1 becomes 10000, while 25000 stays.
  researchSetting = std::max(researchSetting, kMinimumResearchSetting);
  return true;
}

void Player::OnResearchProgress(ByteReader& r) {
  u16 n = r.U16();
  if (!r.ok() || n > r.remaining() / CoreMsgLayoutOf(CoreMsgId::kResearchProgress).size) return;
  for (u16 i = 0; i < n; ++i) {
    u32 id = r.U32();
    u32 progress = r.U32();
    u32 cost = r.U32();
    u16 projectFlags = r.U16();
    ResearchProject* p = FindResearchProject(id, researchList);
    // An id that is not on the research list ends the message here; the entries before it stay
    // applied.
    if (!p) return;
    p->progress = progress;
    p->cost = cost;
    p->flags = projectFlags | ResearchFlag::kChanged;
    // Only the running project can finish here. running must be cleared before StartNextQueued,
    // which leaves it as it is when the queue is empty. Once cleared, a repeated report of the
    // same finished project no longer matches and does not install it again.
    if (p == running && p->IsDone()) {
      if (id < kTechRecords) known[id] = 1;
      running = nullptr;
      PlayerClient().RefreshResearchPanel();
      StartNextQueued();
      InstallTechnology(p);
    }
  }
}

void Player::StartNextQueued() {
  if (queueCount > 0) {
    running = queue[0];
    // Shifts the waiting projects forward so they stay packed from slot 0: A, B, C runs A and
    // leaves B, C, null.
    for (u32 i = 1; i < kResearchQueueSize; ++i) queue[i - 1] = queue[i];
    queue[kResearchQueueSize - 1] = nullptr;
    --queueCount;
    SendResearchDesign(running);
    return;
  }
  // Only the local human's mirror gives the reminder; a computer player's simply stays without a
  // running project.
  if (this == &plrPlayer) {
    ResearchReminderCountdown = 30;
    PlayerClient().PlayResearchReminder();
  }
}

void Player::InstallTechnology(ResearchProject* project) {
  if (!project) return;
  design.installed = project;
  design.installedId = project->id;
  // The totals are recomputed before the design is sent, so the request is built from a design
  // that already accounts for the new technology.
  RecomputeTotals(design);
  SendProductDesign(&design, 0);
}

void Player::OnProductFigures(u32 stock, u32 weeklyProduction, u32 demand) {
  design.stock = stock;
  design.weeklyProduction = weeklyProduction;
  design.demand = demand;
  DebugMessage(FormatDebugText("Player %u, Demand %u", index, demand));
  // The figures are stored in every mirror, but warnings are for the human's alone. One countdown
  // serves both warnings, so either of them silences the other until it is back at 0.
  if (aiCopy != 0 || StockWarningCountdown != 0) return;
  // Low stock is less than 80% of demand: with demand 1000, a stock of 799 warns and 800 does not.
  // Overproduction needs all three conditions, as with stock 9000, demand 800 and production 900.
  // The u64 keeps demand * 10 from wrapping.
  if (demand * 0.8 > stock) {
    PlayerClient().PlayLowStock();
    StockWarningCountdown = 40;
  } else if (stock > 8000 && stock > u64{demand} * 10 && weeklyProduction > demand * 1.1) {
    PlayerClient().PlayOverproduction();
    StockWarningCountdown = 50;
  }
}

void Player::OnUnitCreated(u32 region, const Unit& unit) {
  if (region >= kMirrorRegions) return;
  Unit* copy = new (std::nothrow) Unit;
  if (!copy) return;
  copy->id = unit.id;
  copy->flags = unit.flags;
  copy->owner = unit.owner;
  // The region comes from the message, not from the unit, so it agrees with the list the copy is
  // put in.
  copy->region = static_cast<u16>(region);
  copy->day = unit.day;
  copy->nextInRegion = units[region];
  units[region] = copy;
  if (unit.owner == index) {
    copy->nextInCompany = ownUnits;
    ownUnits = copy;
  }
}

// The unit must leave its region list first, since the travelling list uses the same nextInRegion
// link. region becomes the destination at once, which is what CountSalesExecs and ArriveUnit rely
// on. The company chain is not affected.
void Player::OnUnitMoved(u16 from, u16 destination, u16 arrival, u32 id) {
  if (from >= kMirrorRegions || destination >= kMirrorRegions) return;
  Unit* u = UnlinkUnit(id, &units[from]);
  if (!u) return;
  u->region = destination;
  u->day = arrival;
  u->flags |= UnitFlag::kTravelling;
  u->nextInRegion = travelling;
  travelling = u;
}

void Player::ForgetTouched(const Unit* unit) {
  touched.erase(std::remove(touched.begin(), touched.end(), unit), touched.end());
}

// The caller has already taken the unit out of its region or travelling list. The company chain
// and touched are cleared here, or they would keep pointers to freed memory.
void Player::FreeUnit(Unit* unit) {
  UnlinkOwn(&ownUnits, unit);
  ForgetTouched(unit);
  delete unit;
}

void Player::OnUnitRemoved(u16 region, u32 id) {
  Unit* u = region < kMirrorRegions ? UnlinkUnit(id, &units[region]) : nullptr;
  // A copy that is under way is in no region list, so the travelling list is tried next, also when
  // the region is out of range.
  if (!u) u = UnlinkUnit(id, &travelling);
  if (u) FreeUnit(u);
}

// Looks in the region the message names, then among the travelling, then in every region, so a
// copy whose place differs from the message is still found. Its region and list stay as they are.
void Player::OnUnitChanged(const Unit& unit) {
  Unit* u = unit.region < kMirrorRegions ? FindUnit(units[unit.region], unit.id) : nullptr;
  if (!u) u = FindUnit(travelling, unit.id);
  for (u32 r = 0; !u && r < kMirrorRegions; ++r) u = FindUnit(units[r], unit.id);
  if (!u) return;
  // The selected bit is kept from this side's copy; the other flags come from the message.
  u->flags =
      static_cast<u16>((unit.flags & ~UnitFlag::kSelected) | (u->flags & UnitFlag::kSelected));
  u->day = unit.day;
}

bool Player::OnProduct(ByteReader& r) {
  u8 companies = r.U8();
  // Each set bit announces one record, in slot order: 00000101 means two records, for slots 0 and
  // 2.
  u32 records = static_cast<u32>(std::popcount(companies));
  if (!r.ok() || records > r.remaining() / kProductDesignWireSize) return false;
  for (u32 c = 0; c < kCompanySlots; ++c) {
    if (!(companies & (1u << c))) continue;
    ProductDesign d;
    if (!d.FromWire(r, researchList)) return false;
    rivalDesigns[c] = d;
    // The player's own product is held twice, in its company slot and in design.
    if (c == index) design = d;
  }
  return true;
}

void Player::OnPlayerRemoved(u16 player) {
  // When this company itself is removed, its office copies go, with the region's office bit and
  // siteCount kept in step. For another company, the player's negative campaigns against it are
  // recalled.
  if (player == index) {
    for (u32 region = 1; region < kMirrorRegions; ++region) {
      if (!offices[region]) continue;
      delete offices[region];
      offices[region] = nullptr;
      regionFlags[region] &= static_cast<u8>(~1u);
      if (siteCount) --siteCount;
    }
    return;
  }
  // Recalling a campaign removes its copy through the Core's answer, so the
  // list is read first.
  struct Recall {
    u16 region;
    u32 id;
  };
  std::vector<Recall> recalls;
  for (const Unit* u = ownUnits; u; u = u->nextInCompany)
    if ((u->flags & UnitFlag::kNegative) && UnitTargetCompany(u) == player)
      recalls.push_back({u->region, u->id});
  for (const Recall& recall : recalls) SendRemoveUnit(recall.region, recall.id);
}

void Player::FreeOffices() {
  for (OfficeRecord*& o : offices) {
    delete o;
    o = nullptr;
  }
}

u8 Player::HomeOfficeRegion() const {
  for (u32 r = 0; r < kMirrorRegions; ++r)
    if (offices[r] && offices[r]->number == 1) return static_cast<u8>(r);
  // 0 is also the answer when no copy has number 1.
  return 0;
}

u8 Player::MaxMarketingLevel() const {
  u8 best = 0;
  for (const OfficeRecord* o : offices)
    if (o && o->level[BuildingKind::kMarketing] > best) best = o->level[BuildingKind::kMarketing];
  return best;
}

u32 Player::CountSalesExecs(u8 region) const {
  if (region >= kMirrorRegions) return 0;
  u32 n = 0;
  for (const Unit* u = units[region]; u; u = u->nextInRegion)
    if (u->owner == index && (u->flags & UnitFlag::kSalesExec)) ++n;
  // A travelling executive counts where it is going.
  for (const Unit* u = travelling; u; u = u->nextInRegion)
    if (u->region == region && u->owner == index && (u->flags & UnitFlag::kSalesExec)) ++n;
  return n;
}

// Leaves one executive out when the asking region is the counted one: of 3 there, it sees 2 and
// another region sees 3. The result is signed because an empty region asking about itself gives
// -1.
i32 Player::CountOtherSalesExecs(u8 askingRegion, u8 region) const {
  i32 n = static_cast<i32>(CountSalesExecs(region));
  return askingRegion == region ? n - 1 : n;
}

// Adds the executives in target once for each region that can reach region, less one for target
// itself. With 2 executives there and three such regions, target among them, the sum is 2 + 2 + 1
// = 5.
u16 Player::CountSalesExecsNear(u32 region, u32 target, const CoreMap* map) const {
  if (!map) return 0;
  i32 sum = 0;
  for (u32 r = 1; r < kMirrorRegions; ++r)
    if (map->IsReachable(static_cast<u8>(r), static_cast<u8>(region)))
      sum += CountOtherSalesExecs(static_cast<u8>(r), static_cast<u8>(target));
  return static_cast<u16>(sum);
}

u32 Player::NextOfficePrice() const {
  return NewOfficePrice(siteCount);
}

u32 Player::NextSalesCentrePrice() const {
  // Counted from the client's region table, not from this mirror's own copies.
  return SalesCentrePrice(PlayerClient().CountRegionsWithFlag(RegionFlag::kSalesCentre));
}

u32 Player::NextEconomicCentrePrice() const {
  return EconomicCentrePrice(PlayerClient().CountRegionsWithFlag(RegionFlag::kEconomicCentre));
}

Unit* Player::FindTravellingUnit(u32 id) const {
  return FindUnit(travelling, id);
}

Unit* Player::NthUnitByOwnerAndKind(u32 n, u16 owner, u32 kindMask) const {
  for (Unit* u = ownUnits; u; u = u->nextInCompany)
    if (u->owner == owner && (u->flags & kindMask) && --n == 0) return u;
  return nullptr;
}

u32 UnitKind(const Unit* unit) {
  if (unit->flags & UnitFlag::kTravelling) return UnitFlag::kTravelling;
  if (unit->flags & UnitFlag::kSalesExec) return UnitFlag::kSalesExec;
  return unit->flags & UnitFlag::kCampaign;
}

void Player::ArriveUnit(Unit* unit) {
  // The unlink stands last because it changes the list: it runs only once the region is known to
  // fit the table. A unit that is not travelling ends here untouched.
  if (!unit || unit->region >= kMirrorRegions || !UnlinkFromRegionList(&travelling, unit)) return;
  unit->nextInRegion = units[unit->region];
  units[unit->region] = unit;
  unit->flags &= static_cast<u16>(~UnitFlag::kTravelling);
  touched.push_back(unit);
}

void Player::ArriveDueUnits(u16 dayCounter) {
  if (aiCopy == 0) return;
  Unit* u = travelling;
  while (u) {
    // Read before ArriveUnit, which relinks nextInRegion into the region's list; the walk would
    // otherwise carry on there.
    Unit* next = u->nextInRegion;
    // A unit due on day 40 arrives when the counter shows 40 or later.
    if (u->day <= dayCounter) ArriveUnit(u);
    u = next;
  }
}

void Player::FlushUnitUpdates() {
  std::vector<Unit*> arrived;
  // Emptying touched before the hooks are called leaves arrivals added meanwhile for the next
  // flush.
  arrived.swap(touched);
  for (const Unit* u : arrived)
    if (u->region < kMirrorRegions)
      PlayerClient().RecountUnitMarkers(static_cast<u8>(u->region), index, units[u->region]);
}
