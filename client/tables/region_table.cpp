/*
 * Keeps the client's copy of the region table, builds revenue and output statistics from the
 * weekly sales, and turns both into map shades and markers. OnRegionTable has to come first: it
 * allocates the flat byte table that the accessors reach through RegionRecord, and until then they
 * return neutral defaults. OnRegionChanges and the smaller handlers then patch single records.
 * OnRegionSales drives the statistics, each accepted message counting as one week.
 * UpdateMapOverlay shades the regions for the current map mode from all of this.
 */
#include "tables/region_table.h"

#include <cstring>
#include <new>

#include "base/bytes.h"
#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/local_core.h"
#include "frame/screen_switch.h"
#include "memory/debug_log.h"
#include "player/player.h"
#include "requests/region_research.h"
#include "seams/front_end.h"
#include "tables/world_views.h"

// All tables live in this one object and the names below are references into it, so assigning a
// fresh state in ResetRegionTables clears them together while the references stay bound.
ClientRegionTablesState ClientRegionTables;
u8*& ClientRegions = ClientRegionTables.ClientRegions;
u32& ClientRegionCount = ClientRegionTables.ClientRegionCount;
u8& LeaderShadingActive = ClientRegionTables.LeaderShadingActive;
// One filter word for each map mode. The meaning of a bit depends on the mode: a player for sales,
// one of five staff qualities or preferences for worker quality and wishes, a factor for wealth.
u16 (&MapFilter)[kMapModes] = ClientRegionTables.MapFilter;
u16 (&RegionUnitsSold)[kClientRegionSlots][8] = ClientRegionTables.RegionUnitsSold;
u16 (&RegionDemand)[kClientRegionSlots][8] = ClientRegionTables.RegionDemand;
RegionFactors (&LocalRegionFactors)[kClientRegionSlots] = ClientRegionTables.LocalRegionFactors;
// Revenue by region, week slot and player. The week slots form a ring that OnRegionSales
// overwrites in turn.
u64 (&RegionRevenueHistory)[kClientRegionSlots][kRevenueWeeks][8] =
    ClientRegionTables.RegionRevenueHistory;
// The ring slot the next sales message will fill. It moves on only when a message was accepted.
u8& RevenueHistoryWeek = ClientRegionTables.RevenueHistoryWeek;
// The running sum of RegionRevenueHistory over its week slots. Whoever changes one must change the
// other, or later subtractions no longer match what was added.
u64 (&RegionRevenue52)[kClientRegionSlots][8] = ClientRegionTables.RegionRevenue52;
StatSeries& StatWeeklyRevenue = ClientRegionTables.StatWeeklyRevenue;
StatSeries& StatMonthRevenue = ClientRegionTables.StatMonthRevenue;
StatSeries& StatMonthProduction = ClientRegionTables.StatMonthProduction;
StatSeries& StatMonthResearch = ClientRegionTables.StatMonthResearch;
StatSeries& StatMonthMarketing = ClientRegionTables.StatMonthMarketing;
StatSeries& StatMonthOutputFactor = ClientRegionTables.StatMonthOutputFactor;
StatSeries& StatYearRevenue = ClientRegionTables.StatYearRevenue;
u32& StatWeekCounter = ClientRegionTables.StatWeekCounter;
u64 (&StatMonthAccum)[8] = ClientRegionTables.StatMonthAccum;
u64 (&StatYearAccum)[8] = ClientRegionTables.StatYearAccum;

namespace {

constexpr u32 kLostHomeSound = 19;
constexpr u32 kLostSiteSound = 20;
constexpr u32 kMaxRegionCount = kClientRegionSlots - 1;

// Assembles the value from single bytes, lowest first, so records need no alignment and the host's
// byte order does not matter. The bytes 10 27 00 00 (hex) give 0x2710, or 10000.
u32 Read32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}
void Write32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
u16 Read16(const u8* p) {
  return static_cast<u16>(p[0] | p[1] << 8);
}

u16 LocalPlayer() {
  return plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
}

// ForgetCompanyHistory clears exactly the series listed here, so a new series has to be added or a
// departed company's figures would stay in it.
StatSeries* const kSeries[] = {&StatWeeklyRevenue, &StatMonthRevenue,   &StatMonthProduction,
                               &StatMonthResearch, &StatMonthMarketing, &StatMonthOutputFactor,
                               &StatYearRevenue};

// Slot-0 marker bits of the Core's region flags: the centres and the rival
// offices, the k-th other player on bit k.
void UpdateCentreMarkers(u8 region) {
  if (!RegionMap) return;
  const u32 flags = RegionFlagsOf(region);
  u32 bits = 0;
  if (flags & RegionFlagBit::kSalesCentre) bits |= MarkerBit::kSalesCentre;
  if (flags & RegionFlagBit::kEconomicCentre) bits |= MarkerBit::kEconomicCentre;
  const u16 local = LocalPlayer();
  // Counts the other players only, so the local player leaves no gap: for local player 2, players
  // 0, 1 and 3 get bits 0, 1 and 2.
  u32 k = 0;
  for (u32 p = 0; p < kCompanySlots; ++p) {
    if (p == local) continue;
    if (flags & (1u << (RegionFlagBit::kOfficeShift + p))) bits |= 1u << k;
    ++k;
  }
  // The mask leaves out 0x7F and 0x3000, which cover seven rivals and two more bits. The bits
  // UpdateRegionIcon sets in this same slot lie outside both.
  RegionMap->MaskUnitMarker(region, 0, bits, ~(0x7Fu | 0x3000u));
}

}  // namespace

// The table holds ClientRegionCount + 1 records, so r may equal the count and record 0 exists as
// well. The pointer is valid only until the table is freed, which each call of OnRegionTable does
// first.
u8* RegionRecord(u32 r) {
  if (!ClientRegions || r > ClientRegionCount) return nullptr;
  return ClientRegions + r * kClientRegionSize;
}
bool RegionKnown(u32 r) {
  return RegionRecord(r) != nullptr;
}
u32 RegionFlagsOf(u32 r) {
  const u8* p = RegionRecord(r);
  return p ? Read32(p + RegionField::kFlags) : 0;
}
// The default 8 lies past the player numbers 0 to 7 and so cannot be mistaken for a leader.
u16 ClientRegionLeader(u32 r) {
  const u8* p = RegionRecord(r);
  return p ? Read16(p + RegionField::kLeader) : 8;
}
u32 RegionPreference(u32 r, u32 i) {
  const u8* p = RegionRecord(r);
  return p && i < 6 ? Read32(p + RegionField::kPreferences + 4 * i) : 0;
}
u32 RegionShareOf(u32 r, u32 company) {
  const u8* p = RegionRecord(r);
  return p && company < kCompanySlots ? Read32(p + RegionField::kShares + 4 * company) : 0;
}
u32 RegionStaffQualityOf(u32 r, u32 i) {
  const u8* p = RegionRecord(r);
  return p && i < 5 ? Read32(p + RegionField::kStaffQuality + 4 * i) : 0;
}
u16 RegionWealthClass(u32 r) {
  const u8* p = RegionRecord(r);
  return p ? Read16(p + RegionField::kWealthClass) : 0;
}
u32 RegionPopulation(u32 r) {
  const u8* p = RegionRecord(r);
  return p ? Read32(p + RegionField::kPopulation) : 0;
}
u8 RegionReach(u32 r) {
  const u8* p = RegionRecord(r);
  return p ? p[RegionField::kReach] : 0;
}
u8 RegionStandardSetter(u32 r) {
  const u8* p = RegionRecord(r);
  return p ? p[RegionField::kStandard] : 255;
}
// Returns a pointer into the table, not a copy, so it must not be kept across a new table.
// OnRegionTable puts a zero at the end of the name field.
const char* ClientRegionName(u32 r) {
  const u8* p = RegionRecord(r);
  return p ? reinterpret_cast<const char*>(p) : "";
}
// Each player has one bit in the revealed byte; a player number of 8 or more is answered with
// false.
bool RegionRevealedTo(u32 r, u32 player) {
  const u8* p = RegionRecord(r);
  return p && player < 8 && (p[RegionField::kRevealed] & (1u << player));
}

// Price and duration depend on the own office with the lowest adjacency value to the region:
// offices at 5 and 3 give nearest 3 and d 4. Without an office or a map the start value of 100
// stays and d is 101. Both pointers are written without a null check.
void RegionResearchFigures(u8 region, u32* cost, u32* weeks) {
  u32 nearest = 100;
  for (u32 r = 1; r < kMirrorRegions; ++r) {
    if (!plrPlayer.offices[r]) continue;
    const u32 a = RegionMap ? RegionMap->World().Adjacency(region, static_cast<u8>(r)) : 100;
    if (a < nearest) nearest = a;
  }
  const u32 d = nearest + 1;
  *cost = RegionResearchPrice(d);
  *weeks = RegionResearchWeeks(d);
}

// Looks at regions that have people and are not yet revealed to the local player. At equal cost
// the larger population wins, and if that is equal too the lower region number stays. For costs
// 40, 30, 30 and populations 5, 2, 9 the third is chosen.
OfferedResearch CheapestResearch() {
  const u32 own = plrPlayer.index & 7;
  OfferedResearch best;
  for (u32 r = 1; r <= ClientRegionCount && r < kClientRegionSlots; ++r) {
    if (RegionPopulation(r) == 0 || RegionRevealedTo(r, own)) continue;
    u32 cost = 0, weeks = 0;
    RegionResearchFigures(static_cast<u8>(r), &cost, &weeks);
    if (!best.region || cost < best.cost ||
        (cost == best.cost && RegionPopulation(r) > RegionPopulation(best.region)))
      best = {r, cost};
  }
  return best;
}

u32 UnexploredRegionCount(u32 player) {
  u32 n = 0;
  for (u32 r = 1; r <= ClientRegionCount; ++r)
    if (RegionPopulation(r) > 0 && !RegionRevealedTo(r, player)) ++n;
  return n;
}

// Picks a revealed neighbour, preferring one with an own office over one without, and the larger
// population between equals. Returns 0 when there is none.
u32 KnownNeighbour(u32 region) {
  if (!RegionMap || region == 0 || region >= kClientRegionSlots) return 0;
  const u32 own = plrPlayer.index & 7;
  u32 best = 0;
  bool bestOffice = false;
  for (const u8 n : RegionMap->World().Neighbours(static_cast<u8>(region))) {
    if (n == 0 || n > ClientRegionCount || !RegionRevealedTo(n, own)) continue;
    const bool office = n < kMirrorRegions && plrPlayer.offices[n];
    if (!best || office > bestOffice ||
        (office == bestOffice && RegionPopulation(n) > RegionPopulation(best))) {
      best = n;
      bestOffice = office;
    }
  }
  return best;
}

// Zeroing the pointer and the count makes RegionRecord return null and the loops over regions run
// zero times, so a second call does no harm.
void FreeRegionTable() {
  delete[] ClientRegions;
  ClientRegions = nullptr;
  ClientRegionCount = 0;
}

void ResetRegionTables() {
  // Must come before the assignment, which overwrites the pointer and would leak the table.
  FreeRegionTable();
  ClientRegionTables = ClientRegionTablesState{};
}

u32 ClientGrossIncome(u32 player) {
  u64 sum = 0;
  for (u32 r = 1; r <= ClientRegionCount && r < kClientRegionSlots; ++r)
    sum += RegionRevenue52[r][player & 7];
  // The sum is built in 64 bits and capped, so a very large income shows the u32 maximum instead
  // of wrapping to a small number.
  return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(sum);
}

// Empties one player's column in the sales, revenue and statistics tables. The history and its
// running sum are cleared together; with only one cleared, the next subtraction in OnRegionSales
// would be wrong.
void ForgetCompanyHistory(u32 player) {
  if (player >= 8) return;
  for (u32 r = 0; r < kClientRegionSlots; ++r) {
    RegionUnitsSold[r][player] = 0;
    RegionDemand[r][player] = 0;
    RegionRevenue52[r][player] = 0;
    for (u32 w = 0; w < kRevenueWeeks; ++w) RegionRevenueHistory[r][w][player] = 0;
  }
  for (StatSeries* s : kSeries)
    for (u32 k = 0; k < kStatSlots; ++k) s->value[k][player] = 0;
  StatMonthAccum[player] = 0;
  StatYearAccum[player] = 0;
}

bool OnRegionTable(const u8* fields, u32 size) {
  // The old table goes before the new one is checked, so each failure below leaves the client with
  // no table and a count of 0.
  FreeRegionTable();
  ByteReader r(fields, size);
  const u32 n = r.U32();
  if (!r.ok() || n > kMaxRegionCount) return false;
  const std::size_t rest = r.remaining();
  // The record length is worked out from the message: the bytes left are shared among n + 1
  // records, region 0 included. They must divide evenly into full records or ones a byte shorter.
  // The limit on n above keeps n + 1 from overflowing.
  const std::size_t record = rest / (n + 1);
  if (rest % (n + 1) != 0 || (record != kClientRegionSize && record != kClientRegionSize - 1))
    return false;
  u8* table = new (std::nothrow) u8[(n + 1) * kClientRegionSize];
  if (!table) {
    DebugMessage("Out of memory for the client's region table.");
    return false;
  }
  for (u32 i = 0; i <= n; ++i) {
    u8* p = table + i * kClientRegionSize;
    std::memset(p, 0, kClientRegionSize);
    r.Bytes(p, record);
    // Short records come without the standard setter.
    if (record < kClientRegionSize) {
      // In a short record the reach arrives in the place of the standard setter, so it is moved
      // before 255 (no setter) overwrites it.
      p[RegionField::kReach] = p[RegionField::kStandard];
      p[RegionField::kStandard] = 255;
    }
    p[RegionField::kName + 31] = 0;
  }
  // Published only once filled. UpdateCentreMarkers reads the flags through RegionRecord, so
  // pointer and count must be set before the loop.
  ClientRegions = table;
  ClientRegionCount = n;
  for (u32 i = 1; i <= n; ++i) UpdateCentreMarkers(static_cast<u8>(i));
  return true;
}

// Each entry is a region number, a flag word and the blocks which that word announces, in the
// fixed order read below. A bad or short entry ends the loop with false, but regions already
// handled keep their new values and may still cause a sound.
bool OnRegionChanges(const u8* fields, u32 size) {
  ByteReader r(fields, size);
  const u32 n = r.U8();
  const u16 local = LocalPlayer();
  // Fetched once before the loop, so all entries are compared with the same home region.
  const u8 home = plrPlayer.HomeOfficeRegion();
  bool lostHome = false, lostSite = false, ok = r.ok();
  for (u32 i = 0; i < n && ok; ++i) {
    const u8 region = r.U8();
    const u32 flags = r.U32();
    u8* p = RegionRecord(region);
    if (!r.ok() || !p || region == 0) {
      ok = false;
      break;
    }
    // Read into a copy first so a short block changes nothing of the region.
    u8 rec[kClientRegionSize];
    std::memcpy(rec, p, sizeof rec);
    // Eight reach values arrive, one for each player, but the record stores only the local
    // player's.
    if (flags & 0x10) {
      u8 reach[8];
      r.Bytes(reach, 8);
      rec[RegionField::kReach] = reach[local];
    }
    if (flags & 0x20) r.Bytes(rec + RegionField::kLeader, 2);
    if (flags & 0x40) r.Bytes(rec + RegionField::kPreferences, 24);
    if (flags & 0x80) r.Bytes(rec + RegionField::kShares, 32);
    if (flags & 0x100) r.Bytes(rec + RegionField::kRevealed, 1);
    if (flags & 0x200) r.Bytes(rec + RegionField::kByte125, 1);
    if (flags & 0x400) r.Bytes(rec + RegionField::kStaffQuality, 20);
    if (flags & 0x800) {
      r.Bytes(rec + RegionField::kPopulation, 4);
      r.Bytes(rec + RegionField::kWealthClass, 2);
    }
    if (!r.ok()) {
      ok = false;
      break;
    }
    // Bits 4 to 11 only say which blocks are present, so they are dropped together with bit 0 and
    // the lasting flags are kept: 0x1031 is stored as 0x1000.
    Write32(rec + RegionField::kFlags, flags & ~0xFF1u);
    // The old leader is still in p and the new one in rec, so this comparison has to come before
    // the copy back. Only a lead the local player held, in a region where it has an office, counts
    // as lost.
    const u16 before = Read16(p + RegionField::kLeader), after = Read16(rec + RegionField::kLeader);
    if (before == local && after != local && plrPlayer.offices[region]) {
      if (region == home)
        lostHome = true;
      else
        lostSite = true;
    }
    std::memcpy(p, rec, sizeof rec);
    UpdateCentreMarkers(region);
  }
  // At most one sound plays for a message, however many regions were lost, and the home office
  // takes precedence.
  if (lostHome)
    PlaySoundEffect(kLostHomeSound);
  else if (lostSite)
    PlaySoundEffect(kLostSiteSound);
  return ok;
}

bool OnRegionSales(const u8* fields, u32 size) {
  ByteReader r(fields, size);
  const u32 n = r.U32();
  // Bounds n by the loaded table, and so also by the size of the local arrays below.
  if (!r.ok() || n > ClientRegionCount) return false;
  const u32 week = RevenueHistoryWeek % kRevenueWeeks;
  // The message is read whole before anything is stored, so a short one
  // leaves the history as it was.
  u16 sold[kClientRegionSlots][8] = {}, demand[kClientRegionSlots][8] = {};
  for (u32 region = 1; region <= n; ++region) {
    // Bit p of the mask says whether a figure for player p follows; a clear bit means 0 and takes
    // no bytes. With mask 0x05 two values follow, for players 0 and 2.
    u8 mask = r.U8();
    for (u32 p = 0; p < 8; ++p) sold[region][p] = (mask >> p) & 1 ? r.U16() : 0;
    mask = r.U8();
    for (u32 p = 0; p < 8; ++p) demand[region][p] = (mask >> p) & 1 ? r.U16() : 0;
  }
  if (!r.ok()) return false;
  for (u32 region = 1; region <= n; ++region)
    for (u32 p = 0; p < 8; ++p) {
      RegionUnitsSold[region][p] = sold[region][p];
      RegionDemand[region][p] = demand[region][p];
      // Uses the price the mirror holds now, and the product is stored, so a later price change
      // does not alter past weeks.
      const u64 revenue = u64{sold[region][p]} * plrPlayer.rivalDesigns[p].price;
      // Takes the slot's old value out of the running sum before it is overwritten, then adds the
      // new one. With a sum of 500, an old value of 40 and a new one of 70 the result is 530.
      RegionRevenue52[region][p] -= RegionRevenueHistory[region][week][p];
      RegionRevenueHistory[region][week][p] = revenue;
      RegionRevenue52[region][p] += revenue;
    }

  // Raised before the tests below, so after a reset the fourth accepted message closes the first
  // month.
  ++StatWeekCounter;
  for (u32 p = 0; p < 8; ++p) {
    u64 total = 0;
    for (u32 region = 1; region <= ClientRegionCount; ++region)
      total += RegionRevenueHistory[region][week][p];
    StatWeeklyRevenue.Push(p, total);
    // Adding a quarter of each weekly total over four weeks makes the month's figure an average
    // week. Each share is rounded down, so 103 adds 25. The year works the same way with 52.
    StatMonthAccum[p] += total / 4;
    StatYearAccum[p] += total / 52;
  }
  // Advance is called once, after all eight players have been pushed, so their values for a week
  // share one position.
  StatWeeklyRevenue.Advance();
  if (StatWeekCounter % 4 == 0) {
    const u16 local = LocalPlayer();
    // True for player 0 in a game that was not joined. Its own outputs are then taken from
    // LocalCompanyOutputs; all other cases use the figures in rivalDesigns.
    const bool runsCore = local == 0 && GameMode != GameModeKind::kJoined;
    for (u32 p = 0; p < 8; ++p) {
      StatMonthRevenue.Push(p, StatMonthAccum[p]);
      StatMonthAccum[p] = 0;
      const u16 slot = static_cast<u16>(p);
      const ProductDesign& d = plrPlayer.rivalDesigns[p];
      if (p == local && runsCore) {
        const LocalOutputs own = LocalCompanyOutputs(slot);
        StatMonthProduction.Push(p, own.production);
        StatMonthResearch.Push(p, own.research);
        StatMonthMarketing.Push(p, own.marketing);
        StatMonthOutputFactor.Push(p, own.outputFactorSum);
      } else {
        StatMonthProduction.Push(p, d.productionOutput);
        StatMonthResearch.Push(p, d.researchOutput);
        StatMonthMarketing.Push(p, d.marketingOutput);
        StatMonthOutputFactor.Push(p, d.outputFactorSum);
      }
    }
    for (StatSeries* s : {&StatMonthRevenue, &StatMonthProduction, &StatMonthResearch,
                          &StatMonthMarketing, &StatMonthOutputFactor})
      s->Advance();
  }
  // 52 is a multiple of 4, so a year's end always falls on a month's end and the month is closed
  // first.
  if (StatWeekCounter % 52 == 0) {
    for (u32 p = 0; p < 8; ++p) {
      StatYearRevenue.Push(p, StatYearAccum[p]);
      StatYearAccum[p] = 0;
    }
    StatYearRevenue.Advance();
  }
  // Moved on last, because the loops above still address the current week's slot.
  RevenueHistoryWeek = static_cast<u8>((week + 1) % kRevenueWeeks);
  return true;
}

// The size is tested before fields[0] is read, so an empty message is refused without touching it.
// Setting the bit is followed by new shading, since unrevealed regions have a shade of their own.
bool OnRegionRevealed(const u8* fields, u32 size) {
  u8* p = size == 1 ? RegionRecord(fields[0]) : nullptr;
  if (!p) return false;
  p[RegionField::kRevealed] |= static_cast<u8>(1u << LocalPlayer());
  UpdateMapOverlay();
  return true;
}

// Nothing is stored here: the size and region are checked, and the map views are asked to redraw.
bool OnRegionResearch(const u8* fields, u32 size) {
  if (size != 9 || !RegionRecord(fields[0]) || fields[0] == 0) return false;
  InvalidateMapViews();
  return true;
}

bool OnProductStandard(const u8* fields, u32 size) {
  u8* p = size == 2 ? RegionRecord(fields[0]) : nullptr;
  // Accepts a company slot or 255, the same value that RegionStandardSetter returns for an unknown
  // region.
  if (!p || (fields[1] >= kCompanySlots && fields[1] != 255)) return false;
  p[RegionField::kStandard] = fields[1];
  return true;
}

// Fills shade[1] to shade[n] and leaves the other entries alone. Leader mode writes company
// colours directly. The other modes give each region a value and a common range lo to hi, which
// the last loop maps to one of 16 levels on the mode's ramp.
void ComputeMapOverlay(u8 mode, u16 filter, u8 shade[256]) {
  const u32 n = ClientRegionCount;
  const u16 local = LocalPlayer();
  if (mode == MapModeId::kLeaders) {
    for (u32 r = 1; r <= n; ++r) {
      const u16 leader = ClientRegionLeader(r);
      if (!RegionRevealedTo(r, local))
        shade[r] = kUnrevealedShade;
      else if (leader >= kCompanySlots)
        shade[r] = 0;
      else
        shade[r] = CompanyColourTable[ClientPlayerSlots[leader].colour & 7];
    }
    return;
  }
  // First shade of each 16-step ramp: 128 to 143, 48 to 63 and 80 to 95.
  static const u8 kRampStart[3] = {128, 48, 80};
  u32 ramp = 2;
  u64 value[kClientRegionSlots] = {};
  u64 lo = 0, hi = 0;
  u32 bits = 0;
  for (u32 b = 0; b < 16; ++b) bits += (filter >> b) & 1;
  switch (mode) {
    case MapModeId::kWorkerQuality:
      // A quality below 50 counts as nothing rather than wrapping.
      for (u32 r = 1; r <= n; ++r)
        for (u32 b = 0; b < 5; ++b)
          if ((filter >> b) & 1) {
            const u32 q = RegionStaffQualityOf(r, b);
            value[r] += q > 50 ? q - 50 : 0;
          }
      // The top of the range grows with the number of chosen bits, as the values are sums over
      // them: two bits give 202.
      hi = 101u * bits;
      break;
    case MapModeId::kMarketShare:
      for (u32 r = 1; r <= n; ++r) {
        u64 sum = 0;
        for (u32 p = 0; p < 8; ++p) sum += RegionRevenue52[r][p];
        // The local player's percentage of all companies' revenue: 30 of 120 gives 25. A region
        // without revenue gets 0, which avoids dividing by zero.
        value[r] = sum ? RegionRevenue52[r][local] * 100 / sum : 0;
      }
      hi = 100;
      break;
    case MapModeId::kSales:
      for (u32 r = 1; r <= n; ++r) {
        u64 all = 0;
        for (u32 p = 0; p < 8; ++p) {
          if ((filter >> p) & 1) value[r] += RegionUnitsSold[r][p];
          all += RegionUnitsSold[r][p];
        }
        // The range ends at the largest regional total of all players, chosen or not, so switching
        // a player on or off does not rescale the map.
        if (all > hi) hi = all;
      }
      break;
    case MapModeId::kWealth: {
      static const u32 kWealthFactor[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
      ramp = 1;
      for (u32 r = 1; r <= n; ++r) {
        // Bit 0 brings in the population in thousands, bit 1 the wealth factor: 250000 people in
        // class 2 give 250 * 30 = 7500. With neither bit each region is worth 1, so hi equals lo
        // and revealed regions get shade 0. Classes above 9 use the last factor.
        u64 v = filter & 1 ? RegionPopulation(r) / 1000 : 1;
        if (filter & 2) v *= kWealthFactor[RegionWealthClass(r) < 10 ? RegionWealthClass(r) : 9];
        value[r] = v;
        // The first region sets both ends of the range; starting from 0 would hold the minimum at
        // 0.
        if (r == 1 || v < lo) lo = v;
        if (r == 1 || v > hi) hi = v;
      }
      break;
    }
    case MapModeId::kPenetration:
      ramp = 0;
      for (u32 r = 1; r <= n; ++r) value[r] = RegionReach(r);
      hi = 100;
      break;
    case MapModeId::kWishes:
      ramp = 1;
      for (u32 r = 1; r <= n; ++r)
        for (u32 b = 0; b < 5; ++b)
          if ((filter >> b) & 1) value[r] += RegionPreference(r, b);
      hi = 100u * bits;
      break;
    default:
      // An unknown mode leaves the shades as they were.
      return;
  }
  for (u32 r = 1; r <= n; ++r) {
    if (!RegionRevealedTo(r, local)) {
      shade[r] = kUnrevealedShade;
    } else if (hi == lo) {
      // An empty range, for instance with no filter bit chosen, must not reach the division below.
      shade[r] = 0;
    } else {
      // A value below the minimum shows the top level, as the unsigned
      // difference wraps; the level is capped either way.
      const u64 level = (value[r] * 15 - lo * 15) / (hi - lo);
      // For value 50 in a range of 0 to 100 the level is 750 / 100 = 7, which on ramp 2 gives
      // shade 87.
      shade[r] = static_cast<u8>(kRampStart[ramp] + (level > 15 ? 15 : level));
    }
  }
}

// Shades are recomputed only when a map exists and the mode is a valid one from 1 up. Leader mode
// ends after the shading and requests no panel or map redraw from here.
void UpdateMapOverlay() {
  const u8 mode = MapMode;
  LeaderShadingActive = mode == MapModeId::kLeaders ? 1 : 0;
  if (RegionMap && mode >= 1 && mode < kMapModes)
    ComputeMapOverlay(mode, MapFilter[mode], RegionMap->regionColour);
  if (mode == MapModeId::kLeaders) return;
  RefreshMainPanels();
  InvalidateMapViews();
}

// Rebuilds the own-office bits from the building levels in the mirror. Without an office no bit is
// set, so calling this after an office is gone removes its icon.
void UpdateRegionIcon(u8 region) {
  if (!RegionMap || region >= kMirrorRegions) return;
  u32 bits = 0;
  if (const OfficeRecord* o = plrPlayer.offices[region]) {
    if (o->level[BuildingKind::kSalesOffice]) bits |= 0x400;
    if (o->level[BuildingKind::kProduction]) bits |= 0x80;
    if (o->level[BuildingKind::kLab]) bits |= 0x100;
    if (o->level[BuildingKind::kMarketing]) bits |= 0x800;
  }
  RegionMap->MaskUnitMarker(region, 0, bits, ~MarkerBit::kOwnOffice);
}

// Flips one filter bit, reshades the map and returns the bit's new state. A mode or bit out of
// range also returns false and changes nothing, so false alone does not tell a refusal from a bit
// switched off.
bool ToggleMapFilter(u8 mode, u8 bit) {
  if (mode < 1 || mode >= kMapModes || bit > 15) return false;
  MapFilter[mode] ^= static_cast<u16>(1u << bit);
  UpdateMapOverlay();
  return (MapFilter[mode] >> bit) & 1;
}
