/*
 * Reads the client's state into a plain ScreenView and turns a player's Orders back into the
 * client's own requests. Glance builds the view from the player record, the ticker and the region
 * tables; OpenRegion then adds panels to that same view, because it checks the view's ticker and
 * the regions already opened. CarryOut sends the resulting orders. The regions remembered in
 * found_ last from visit to visit: ticker rows and exploration orders add to them, and OpenRegion
 * accepts them later. ClientTablesHear feeds the tables these reads depend on, so messages have to
 * pass through it first.
 */
#include "screens.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "deck/card.h"
#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "link/date_scores.h"
#include "link/dispatch.h"
#include "link/game_start.h"
#include "market/market.h"
#include "messages/core_messages.h"
#include "panels/production/production_panel.h"
#include "player/player.h"
#include "queries.h"
#include "requests/client_msg_ids.h"
#include "screens/main_screen.h"
#include "seams/front_end.h"
#include "server/server.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "sim/units.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "tables/world_tables.h"
#include "windows/report_screens.h"
#include "world/office.h"
#include "world/region.h"
#include "world/unit.h"

namespace person {

namespace {

// Indexed by the view's Building values. Glance reads levels through it and CarryOut sends builds
// through it, so its order must follow that enum or a laboratory order would raise another
// building.
constexpr u8 kGameBuilding[kBuildingKinds] = {BuildingKind::kProduction, BuildingKind::kLab,
                                              BuildingKind::kMarketing, BuildingKind::kSalesOffice};

// The words by which each warning's line is known, by cause.
constexpr const char* kWarningWords[kWarningKinds] = {
    "berproduktion: ",      "Lager knapp: ",  "Kein Geld mehr: ", "Die Kasse wird knapp: ",
    "Forschung ruht: ",     "ohne Arbeiter",  "Reichweite in ",   "Erkunden Sie ",
    "dort ruht die Arbeit", "ohne Ingenieure"};
// Glance casts one index to both enums and to the words above, so all three need the same order.
// This checks the count only; the order has to be kept by hand.
static_assert(kWarningKinds == static_cast<u32>(WarningCause::kCount));

u32 Capacity(const OfficeRecord& o, u32 staffKind) {
  // A level above 7 is read as 7, so the table is not asked for a higher one.
  const u8 level = std::min<u8>(o.level[kStaffBuilding[staffKind]], 7);
  return BuildingTable.staffCapacity[BuildingEntry(kStaffBuilding[staffKind], level)];
}

// Id 0 stands for no prerequisite and counts as known: a technology with prerequisites 0 and 12
// needs only 12.
bool Known(u32 id) {
  return id == 0 || plrPlayer.known[id];
}

// The region record the analysis window reads: the Core's own when it runs
// in this process, else the client's copy.
bool AnalysisRegion(u32 r, Region& view, const Region** shown) {
  // In this case view stays untouched. Otherwise shown points into the caller's view, which must
  // outlive every use of it. On false, shown is not set.
  if (ServerActive && r < Regions.size()) {
    *shown = &Regions[r];
    return true;
  }
  if (!ClientRegionView(r, plrPlayer.index, view)) return false;
  *shown = &view;
  return true;
}

}  // namespace

void ClientTablesHear(const uint8_t* message, uint32_t size) {
  if (!message || size < 2) return;
  // The id is the first two bytes, low byte first: 0x34 0x12 reads as 0x1234. The size test above
  // also keeps size - 2 from wrapping round.
  const u16 id = static_cast<u16>(message[0] | message[1] << 8);
  const u8* fields = message + 2;
  const u32 length = size - 2;
  // The handlers below get only fields whose layout fits their id; anything else is dropped
  // without a trace.
  if (!CoreMessageFits(id, fields, length)) return;
  switch (id) {
    // The client checked the layout above; a table it refuses would leave
    // the bench player reading an empty world, which its game lines show.
    case CoreMsgId::kRegions:
      (void)OnRegionTable(fields, length);
      break;
    case CoreMsgId::kRegionSales:
      (void)OnRegionSales(fields, length);
      break;
    case CoreMsgId::kRegionChanges:
      (void)OnRegionChanges(fields, length);
      break;
    case CoreMsgId::kRegionRevealed:
      (void)OnRegionRevealed(fields, length);
      break;
    case CoreMsgId::kUserMessage:
      OnUserMessage(fields, length);
      break;
    case CoreMsgId::kSlots:
      OnSlots(ByteReader(fields, length));
      break;
    case CoreMsgId::kSlot:
      OnSlot(ByteReader(fields, length));
      break;
    case CoreMsgId::kDate:
      OnDate(ByteReader(fields, length));
      break;
    case CoreMsgId::kNewUnit:
      // The count of executives granted, which the next target follows.
      WorldTablesOnCoreMessage(id, fields, length);
      break;
    default:
      break;
  }
}

// Leaves the view's regions empty for OpenRegion to fill. It is not const because the ticker's
// regions are added to found_.
ScreenView Screens::Glance() {
  const Player& p = plrPlayer;
  const u32 own = p.index & 7;
  ScreenView v;
  v.year = GameCalendar.year;
  v.month = GameCalendar.month;
  // Money is kept in hundreds of dollars and read as signed, so a debt stays negative: -5 becomes
  // -500. Widening before the product matters, as 30,000,000 x 100 would not fit 32 bits.
  v.cash = i64{static_cast<i32>(p.money)} * 100;
  const ProductDesign& d = p.design;
  v.price = d.price;
  v.unitCost = d.attribute[2];
  v.stock = d.stock;
  v.weeklyProduction = d.weeklyProduction;
  v.demand = d.demand;
  // The production panel's lines under the price: what the rivals charge
  // where the product sells, and the regions lost on price.
  const RivalPrices rivals = RivalPricesWhereSold();
  v.rivalPriceLowest = rivals.lowest;
  v.rivalPriceHighest = rivals.highest;
  for (const u32 r : rivals.lostOnPrice) v.lostOnPrice.push_back({r, ClientRegionName(r)});
  // The ticker as the main screen draws it: the standing warnings first.
  ShownNewsRow rows[TickerControl::kMainScreenRows];
  const u32 n = ShownNewsRows(TickerControl::kMainScreenRows, rows);
  for (u32 i = 0; i < n; ++i) {
    TickerRow row;
    row.text = rows[i].text;
    row.warning = rows[i].colour == kWarningColour;
    // Where the main screen's click on that row takes the map.
    row.region = RegionOfRows(rows, n, i);
    // Kept once each and not removed here, so a region can still be opened after its row has left
    // the ticker.
    if (row.region && std::find(found_.begin(), found_.end(), row.region) == found_.end())
      found_.push_back(row.region);
    v.ticker.push_back(row);
  }
  // A standing warning counts where its line is among the rows drawn, known
  // by its words (its figures change from week to week).
  for (u32 c = 0; c < kWarningKinds; ++c) {
    // Both tests are needed: the cause must stand, and a drawn row in the warning colour must hold
    // its words. A warning crowded out of the drawn rows stays false, since a person would not see
    // it. The words may match anywhere in the row.
    if (!WarningShowing(static_cast<WarningCause>(c))) continue;
    for (const TickerRow& row : v.ticker)
      v.warning[c] =
          v.warning[c] || (row.warning && row.text.find(kWarningWords[c]) != std::string::npos);
  }
  // The office panels.
  v.homeRegion = p.HomeOfficeRegion();
  v.nextOfficePrice = p.NextOfficePrice();
  for (u32 r = 1; r < kMirrorRegions; ++r) {
    const OfficeRecord* o = p.offices[r];
    if (!o) continue;
    OfficePanel panel;
    panel.region = r;
    panel.name = ClientRegionName(r);
    for (u32 b = 0; b < kBuildingKinds; ++b) {
      panel.level[b] = o->level[kGameBuilding[b]];
      // The cost is that of the next level: at level 2 it asks for level 3.
      panel.upgradeCost[b] =
          b == kSalesOffice ? 0 : UpgradeCost(panel.level[b] + 1u, kGameBuilding[b]);
    }
    for (u32 k = 0; k < kStaffKinds; ++k) {
      panel.staff[k] = o->staff.count[k];
      panel.capacity[k] = Capacity(*o, k);
    }
    panel.building = o->underConstruction != BuildingKind::kNone;
    v.offices.push_back(panel);
  }
  // The executives' screen.
  for (const Unit* u = p.ownUnits; u; u = u->nextInCompany) {
    if (!(u->flags & UnitFlag::kSalesExec)) continue;
    v.executives.push_back({u->id, u->region, (u->flags & UnitFlag::kTravelling) != 0});
    // A travelling executive is listed but counted at no office: two in region 5, one of them
    // travelling, give that office 1. The offices must be filled before this loop.
    if (!(u->flags & UnitFlag::kTravelling))
      for (OfficePanel& o : v.offices) o.executives += o.region == u->region;
  }
  // The count and the next target of the side panel's hint and the unit
  // page.
  v.executiveCount = OwnSalesExecutives();
  // The target comes in thousands. It is widened first because 5,000,000 thousand is already
  // beyond 32 bits.
  v.nextExecutiveTarget = u64{NextSalesExecTarget()} * 1000;
  for (u32 m = 0; m < 3; ++m) v.campaignCost[m] = CampaignCost[m];
  // The line under the mini map.
  v.regionsLeftToExplore = UnexploredRegionCount(own);
  // The research page: the running exploration and the regions beside its
  // offices with their price.
  v.exploring = p.researchRegion != kNoneRegion;
  if (RegionMap)
    for (const OfficePanel& o : v.offices)
      for (const u8 nb : RegionMap->World().Neighbours(static_cast<u8>(o.region))) {
        // The range tests come first so that the lookups after them get a valid region.
        if (nb == 0 || nb > ClientRegionCount || nb >= kClientRegionSlots ||
            RegionPopulation(nb) == 0 || RegionRevealedTo(nb, own))
          continue;
        // A region that borders two offices would otherwise be offered twice.
        bool listed = false;
        for (const ExploreOffer& e : v.exploreOffers) listed = listed || e.region == nb;
        if (listed) continue;
        ExploreOffer offer{nb, ClientRegionName(nb), 0, 0};
        RegionResearchFigures(nb, &offer.cost, &offer.weeks);
        v.exploreOffers.push_back(offer);
      }
  // The technology page: what can be researched next, with a laboratory.
  v.techRunning = p.running || p.queueCount;
  bool lab = false;
  for (const OfficeRecord* o : p.offices) lab = lab || (o && o->level[BuildingKind::kLab] > 0);
  if (lab && Market)
    for (u32 id = 1; id < kTechRecords; ++id) {
      const TechRecord& t = TechnologyTable[id];
      // A cost of 500 is left out and 501 passes; beyond that, the technology must be unknown and
      // both its prerequisites known.
      if (t.researchCost <= 500 || Known(id) || !Known(t.prerequisite1) || !Known(t.prerequisite2))
        continue;
      v.techOffers.push_back({id, t.researchCost});
    }
  // The hand.
  for (u32 slot = 0; slot < kHandSlots; ++slot) {
    const Card* card = p.hand[slot];
    if (!card) continue;
    HandCard c;
    // The hand's own slot number, not the position in v.hand: with slots 0 and 1 empty, the card
    // in slot 2 comes first but must be played as 2.
    c.slot = slot;
    c.id = card->GetCardId();
    c.affordable = card->CanAfford(p);
    switch (card->GetTargetKind()) {
      case CardTarget::kNone:
        break;
      case CardTarget::kRegion:
      case CardTarget::kRegionTrait:
        c.hitsEveryone = true;
        break;
      case CardTarget::kOwnSite:
        c.needsOwnSite = true;
        break;
      // A card open to any company is offered as one for a rival, so the player does not aim it at
      // itself.
      case CardTarget::kAnyCompany:
      case CardTarget::kOpponent:
        c.needsRival = true;
        break;
      case CardTarget::kOpponentRegion:
        c.needsRivalRegion = true;
        break;
      default:  // a rival's office or units, which it would have to find
        c.needsRivalSite = true;
        break;
    }
    v.hand.push_back(c);
  }
  return v;
}

bool Screens::OpenRegion(ScreenView& v, uint32_t r) const {
  // Refuses a fourth region, region 0, an id outside the tables and a region already open, leaving
  // the view as it was.
  if (v.regions.size() >= 3 || r == 0 || r > ClientRegionCount || r >= kClientRegionSlots ||
      v.Region(r))
    return false;
  // A region can be opened only if an office, a ticker row or an earlier find leads to it; the
  // range test guards the office array.
  bool findable = r < kMirrorRegions && plrPlayer.offices[r];
  for (const TickerRow& t : v.ticker) findable = findable || t.region == r;
  findable = findable || std::find(found_.begin(), found_.end(), r) != found_.end();
  if (!findable) return false;
  const u32 own = plrPlayer.index & 7;
  RegionPanel panel;
  panel.region = r;
  panel.name = ClientRegionName(r);
  panel.explored = RegionRevealedTo(r, own);
  panel.ownOffice = r < kMirrorRegions && plrPlayer.offices[r];
  panel.population = RegionPopulation(r);
  panel.wealthClass = RegionWealthClass(r);
  panel.leader = ClientRegionLeader(r);
  // own lies between 0 and 7, so a leader of 8, meaning none, cannot match.
  panel.weLead = panel.leader == own;
  panel.reach = RegionReach(r);
  for (u32 k = 0; k < 5; ++k) panel.wishes[k] = RegionPreference(r, k);
  panel.ownUnitsSold = RegionUnitsSold[r][own];
  for (u32 c = 0; c < kCompanySlots; ++c)
    if (c != own)
      panel.bestRivalUnitsSold = std::max<u32>(panel.bestRivalUnitsSold, RegionUnitsSold[r][c]);
  // An explored region gets advice and no exploring cost, an unexplored one the reverse. If no
  // record can be read, the advice stays empty.
  if (panel.explored) {
    Region view;
    const Region* shown = nullptr;
    if (AnalysisRegion(r, view, &shown)) panel.analysis = SalesAdvice(*shown, r);
  } else {
    RegionResearchFigures(static_cast<u8>(r), &panel.exploreCost, &panel.exploreWeeks);
  }
  v.regions.push_back(panel);
  return true;
}

void ResendStartTables() {
  GameMode = GameModeKind::kSinglePlayer;
  // The resets must precede the sends, or they could wipe what has just been sent.
  ResetWarningCauses();
  ResetNewsTicker();
  ResetRegionTables();
  SendRegions(0);
  SendSlots();
}

void Screens::CarryOut(const Orders& o) {
  Player& p = plrPlayer;
  for (const Orders::SetStaff& s : o.staff)
    p.SendStaffOrder(ClientMsgId::kSetStaff, s.kind, s.count, s.region);
  for (const Orders::Build& b : o.builds)
    if (b.kind < kBuildingKinds) p.SendBuild(static_cast<u16>(b.region), kGameBuilding[b.kind]);
  if (o.price) p.SendSetPrice(o.price, 0);
  // The range is tested before the id is narrowed to a byte, and nothing is sent while an
  // exploration runs. Cost and weeks are read afresh, as the order carries only the region.
  if (o.explore && o.explore < kClientRegionSlots && p.researchRegion == kNoneRegion) {
    u32 cost = 0, weeks = 0;
    RegionResearchFigures(static_cast<u8>(o.explore), &cost, &weeks);
    p.SendResearchRegion(static_cast<u8>(o.explore), cost, weeks);
    if (std::find(found_.begin(), found_.end(), o.explore) == found_.end())
      found_.push_back(o.explore);
  }
  for (const Orders::Move& m : o.moves)
    p.SendMoveUnit(static_cast<u16>(m.from), static_cast<u16>(m.to), m.executive, RegionMapWorld(),
                   GameCalendar.dayCounter);
  for (const Orders::Campaign& c : o.campaigns)
    // The cash was checked by the player from the cash line.
    (void)p.SendStartCampaign(static_cast<u16>(c.region), static_cast<u16>(c.medium),
                              UnitFlag::kPositive, c.focus, 0, GameCalendar.dayCounter, 0);
  for (const Orders::Card& c : o.cards) p.SendCardAction(kCardActionPlay, c.a, c.b, c.slot, c.id);
  // The same condition as techRunning in Glance, tested again on the live record.
  if (o.tech && o.tech < kTechRecords && !p.running && !p.queueCount) QueueTechResearch(p, o.tech);
}

void QueueTechResearch(Player& p, u32 tech) {
  const TechRecord& t = TechnologyTable[tech];
  ResearchProject project;
  if (p.design.installed) project.CopyFrom(p.design.installed);
  // Without a market the count is 0, the loop does not run and the project keeps the values it
  // started with.
  const u32 attributes = Market ? std::min<u32>(Market->attributeCount, kAttributes) : 0;
  // Attribute 0 is left alone; attributes 1 to 6 take changes 0 to 5.
  for (u32 a = 1; a < attributes && a <= 6; ++a) {
    const i64 value = i64{project.value[a]} + static_cast<i32>(t.ratingChange[a - 1]);
    // The sum is signed and 64 bits wide, so 10 with a change of -15 gives -5 and is raised to 1
    // instead of wrapping to a huge number.
    project.value[a] = static_cast<u32>(std::clamp<i64>(value, 1, UINT32_MAX));
  }
  // Name, cost, progress and id are set after the copy, which would otherwise overwrite them with
  // the installed design's.
  CopyName(project.name, sizeof project.name, t.name);
  project.cost = t.researchCost;
  project.progress = 0;
  project.id = tech;
  p.QueueResearch(&project);
}

}  // namespace person
