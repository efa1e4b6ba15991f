#include "sim/economy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "base/numeric.h"
#include "market/market.h"
#include "memory/debug_log.h"
#include "sim/campaigns.h"
#include "sim/cash.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "sim/offices.h"
#include "sim/whole_part.h"
#include "world/company.h"
#include "world/region.h"

namespace {

constexpr u32 kWealthAllowance[kWealthClasses] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

bool Known(const Region& r, u32 c) {
  return r.awareness[c] != 0;
}

// The existing companies known in a region, in slot order: most of the
// week's per-region loops visit only them.
struct KnownHere {
  u32 slot[kCompanySlots];
  u32 n = 0;
};

KnownHere KnownIn(const Region& r) {
  KnownHere k;
  for (u32 c = 0; c < kCompanySlots; ++c) {
    k.slot[k.n] = c;
    k.n += Companies[c] && Known(r, c);
  }
  return k;
}

u32 QualityPercentChange(u32 a, u32 b) {
  return (a + b) * 100 / (a + 1) - 100;
}

// How far the price lies above the market's base value, in quarter per cent.
// In 64 bits: a price times 100 passes 32 bits from 42,949,673 on. A base
// value of 0 would divide by zero: such a market rates every price 0.
i64 PriceExcess(u32 price, u32 base) {
  return base ? static_cast<i64>(u64{price} * 100 / base / 4) : 1000;
}

u8 Steps(u32 a, u32 b) {
  if (!CoreWorldMap || a > 0xFF || b > 0xFF) return 255;
  return CoreWorldMap->Adjacency(static_cast<u8>(a), static_cast<u8>(b));
}

}  // namespace

void PriceRating(u32 region, u32 company) {
  Region* r = RegionAt(region);
  const Company* c = company < kCompanySlots ? Companies[company] : nullptr;
  if (!r || !c) return;
  u32 base = Market ? Market->marketBaseValue : kDefaultMarketBaseValue;
  i64 excess = PriceExcess(c->product.price, base);
  u32 wealth = r->wealthClass < kWealthClasses ? r->wealthClass : kWealthClasses - 1;
  i64 rating = static_cast<i64>(kWealthAllowance[wealth]) - excess + 100;
  r->priceRating[company] = static_cast<u32>(std::clamp<i64>(rating, 0, 100));
}

namespace {

// The price's part of every company's rating (0 for an empty slot).
struct PriceInputs {
  i64 excess[kCompanySlots];
};

PriceInputs WeekPriceInputs() {
  u32 base = Market ? Market->marketBaseValue : kDefaultMarketBaseValue;
  PriceInputs in;
  for (u32 p = 0; p < kCompanySlots; ++p)
    in.excess[p] = Companies[p] ? PriceExcess(Companies[p]->product.price, base) : 0;
  return in;
}

i64 AllowanceIn(const Region& r) {
  u32 wealth = r.wealthClass < kWealthClasses ? r.wealthClass : kWealthClasses - 1;
  return kWealthAllowance[wealth];
}

void RatePrice(Region& r, u32 p, i64 allowance, const PriceInputs& in) {
  i64 rating = allowance - in.excess[p] + 100;
  r.priceRating[p] = static_cast<u32>(std::clamp<i64>(rating, 0, 100));
}

void RatePricesIn(Region& r, const PriceInputs& in, const KnownHere& known) {
  const i64 allowance = AllowanceIn(r);
  for (u32 i = 0; i < known.n; ++i) RatePrice(r, known.slot[i], allowance, in);
}

}  // namespace

void UpdatePriceRatings() {
  // Region by region: a region's figures of all companies lie together,
  // the regions far apart.
  const PriceInputs in = WeekPriceInputs();
  for (u32 i = 1; i <= RegionCount; ++i) RatePricesIn(Regions[i], in, KnownIn(Regions[i]));
}

namespace {

// Per region, the companies whose factors a campaign changed this week (bit
// p for company p): only they can hold a factor other than 1.
struct CampaignReach {
  u8 companies[kMaxRegions + 1] = {};
};

void HoldFactorsAboveZero(Region& r, u32 changed) {
  for (u32 p = 0; p < kCompanySlots; ++p) {
    if (!(changed >> p & 1) || !Companies[p]) continue;
    for (float& f : r.campaignFactor[p])
      if (f < 0.0f) f = 0.0f;
  }
}

// The campaign factors before they are held at 0.
CampaignReach SpreadCampaigns() {
  for (u32 i = 0; i <= RegionCount; ++i)
    for (auto& company : Regions[i].campaignFactor)
      for (float& f : company) f = 1.0f;
  CampaignReach reach;
  for (u32 p = 0; p < kCompanySlots; ++p) {
    const Company* c = Companies[p];
    if (!c) continue;
    for (const Unit* u = c->units; u; u = u->nextInCompany) {
      if (!(u->flags & UnitFlag::kCampaign)) continue;
      u32 kind = CampaignKindOf(u);
      if (kind >= kCampaignKinds) continue;
      bool positive = (u->flags & UnitFlag::kPositive) != 0;
      u32 focus = UnitFocus(u);
      u32 target = UnitTargetCompany(u);
      if (positive ? focus >= kDemandComponents : target >= kCompanySlots) continue;
      // A campaign reaches one step: the regions near its own, nearest
      // first, cover it. Each region still takes the campaigns in the same
      // order.
      NearRegion reached[kMaxRegions];
      std::span<const NearRegion> near;
      if (u->region < 100 && CoreWorldMap && CoreWorldMap->HasNearLists()) {
        near = CoreWorldMap->NearRegions(static_cast<u8>(u->region));
      } else {
        std::size_t n = 0;
        for (u32 i = 1; i <= RegionCount; ++i)
          if (Steps(i, u->region) < 2)
            reached[n++] = {static_cast<u8>(i), 255, Steps(i, u->region)};
        near = {reached, n};
      }
      for (const NearRegion& n : near) {
        u32 d = n.stepsTo;
        if (d >= 2) break;
        const u32 i = n.region;
        if (i > RegionCount) continue;
        const u32 changed = positive ? p : target;
        reach.companies[i] = static_cast<u8>(reach.companies[i] | 1u << changed);
        float* factors = Regions[i].campaignFactor[changed];
        if (positive) {
          u32 s = CampaignEffect[kind] - 100;
          // The product with the single-precision 0.01 is not rounded: the
          // gains lie a hair below the round figures.
          double gain = (s / (d + 1) + 100) * double{0.01f} - double{1.0f};
          factors[focus] = static_cast<float>(factors[focus] + gain);
        } else {
          float weaker = static_cast<float>(CampaignEffect[kind]) - 100.0f;
          double scale = (weaker / static_cast<float>(d + 1) + 100.0f) * double{0.01f};
          for (u32 k = 0; k < kDemandComponents; ++k)
            factors[k] = static_cast<float>(factors[k] * scale);
        }
      }
    }
  }
  return reach;
}

}  // namespace

void ComputeCampaignFactors() {
  const CampaignReach reached = SpreadCampaigns();
  for (u32 i = 1; i <= RegionCount; ++i)
    if (reached.companies[i]) HoldFactorsAboveZero(Regions[i], reached.companies[i]);
}

namespace {

// One attribute over every existing company's product: what each value is
// ranked against.
struct AttributeField {
  i32 max = 0;
  i32 min = 50000;
  u32 avg = 0;
};

AttributeField FieldOf(u16 attribute) {
  AttributeField f;
  u32 n = 0;
  for (u32 p = 0; p < kCompanySlots; ++p) {
    if (!Companies[p]) continue;
    i32 v = static_cast<i32>(Companies[p]->product.attribute[attribute] & 0xFFFF);
    if (v == 0) continue;
    f.max = std::max(f.max, v);
    f.min = std::min(f.min, v);
    f.avg = ((n * f.avg + static_cast<u32>(v)) % 65536) / (n + 1);
    ++n;
  }
  return f;
}

u32 RankIn(const AttributeField& f, u16 attribute, u8 company) {
  const i32 max = f.max;
  i32 avg1 = static_cast<i32>(f.avg) + 1;
  i32 x = static_cast<i32>(Companies[company]->product.attribute[attribute] & 0xFFFF);
  if (x >= max) {
    i32 q = x * 100 / avg1;
    return q > 200 ? 12 : q > 150 ? 11 : q > 120 ? 10 : q > 105 ? 9 : 8;
  }
  i32 q = max * 100 / (x + 1);
  if (x == f.min) return q > 300 ? 0 : q > 250 ? 1 : q > 200 ? 2 : q > 150 ? 3 : q > 120 ? 4 : 5;
  if (x < avg1) {
    return q > 300   ? 1
           : q > 250 ? 2
           : q > 200 ? 2
           : q > 180 ? 3
           : q > 150 ? 4
           : q > 130 ? 5
           : q > 120 ? 6
                     : 7;
  }
  return q > 300   ? 2
         : q > 250 ? 3
         : q > 200 ? 4
         : q > 180 ? 5
         : q > 150 ? 6
         : q > 130 ? 7
         : q > 120 ? 8
                   : 9;
}

}  // namespace

u32 AttributeRank(u16 attribute, u8 company) {
  if (attribute >= kAttributes || company >= kCompanySlots || !Companies[company]) return 0;
  return RankIn(FieldOf(attribute), attribute, company);
}

namespace {

// What a company's demand takes from its product: the same in every region,
// so taken once a week.
struct DemandInputs {
  u32 rank[4];  // of the four desire traits, times 144 (in 32 bits, as the terms wrap)
  i64 t;        // the quality term's multiplier, times 144
};

// The desire traits over every product, taken once for all companies.
struct DesireFields {
  AttributeField of[4];
};

DesireFields AllDesireFields() {
  DesireFields f;
  for (u32 k = 0; k < 4; ++k) f.of[k] = FieldOf(DesireTraitAttribute[k]);
  return f;
}

DemandInputs ProductDemandInputs(u32 company, const DesireFields& fields) {
  DemandInputs in;
  for (u32 k = 0; k < 4; ++k)
    in.rank[k] = RankIn(fields.of[k], DesireTraitAttribute[k], static_cast<u8>(company)) * 144;
  const Company* c = Companies[company];
  u32 maxQuality = Market ? Market->maximumQuality : 0;
  i32 q = static_cast<i32>(QualityPercentChange(c->product.quality, maxQuality));
  i32 m = q / 100 + 1;
  // Quality 0 of a maximum of 0 leaves m at 0: every quality is full then.
  in.t = i64{m != 0 ? 12 / m : 12} * 144;
  return in;
}

// The caller has checked the region and the company; campaigned is false
// only where every campaign factor of the company is known to be 1. Inlined
// into the weekly loop: the call costs as much as a term.
[[gnu::always_inline]] inline void ComputeDemandWith(Region& region, u32 company,
                                                     const DemandInputs& in, bool campaigned) {
  Region* r = &region;
  const float* factor = r->campaignFactor[company];
  const float desire = r->desireFactor[company];
  const i64 quality = i64{static_cast<i32>(r->wishes[4])} * in.t;
  // Where no campaign and no card act every factor is exactly 1: the terms
  // are then their products held to the range, without a float.
  constexpr u32 kOne = std::bit_cast<u32>(1.0f);
  u32 notOne = std::bit_cast<u32>(desire) ^ kOne;
  if (campaigned)
    for (u32 k = 0; k < kDemandComponents; ++k) notOne |= std::bit_cast<u32>(factor[k]) ^ kOne;
  u32 terms = 0;
  i32 demand;
  if (notOne == 0) {
    for (u32 k = 0; k < 4; ++k) terms += in.rank[k] * r->wishes[k];
    terms += HeldToRange<u32>(quality);
    demand = HeldToRange<i32>(u32{terms * 15}) / 100;
  } else {
    for (u32 k = 0; k < 4; ++k) {
      u32 product = in.rank[k] * r->wishes[k];
      terms += WholePart<u32>(product, factor[k]);
    }
    terms += WholePart<u32>(quality, factor[4]);
    if (desire < 0.0f || desire > 50.0f) DebugMessage("CardDesire out of range");
    demand = WholePart<i32>(u32{terms * 15}, desire) / 100;
  }
  if (demand < 1) demand = 1;
  u32 weight = static_cast<u32>(demand);
  if (r->standardSetter == company) weight *= 500;
  r->demandWeight[company] = weight;
}

}  // namespace

void ComputeDemand(u32 region, u32 company) {
  Region* r = RegionAt(region);
  if (!r || company >= kCompanySlots || !Companies[company]) return;
  ComputeDemandWith(*r, company, ProductDemandInputs(company, AllDesireFields()), true);
}

namespace {

struct WeekDemandInputs {
  DemandInputs of[kCompanySlots] = {};
};

WeekDemandInputs AllDemandInputs() {
  WeekDemandInputs in;
  const DesireFields fields = AllDesireFields();
  for (u32 p = 0; p < kCompanySlots; ++p)
    if (Companies[p]) in.of[p] = ProductDemandInputs(p, fields);
  return in;
}

// changed: bit p where a campaign changed company p's factors (all bits
// where that is not known).
void DemandIn(Region& r, const WeekDemandInputs& in, const KnownHere& known, u32 changed) {
  for (u32 i = 0; i < known.n; ++i) {
    const u32 p = known.slot[i];
    ComputeDemandWith(r, p, in.of[p], changed >> p & 1);
  }
}

}  // namespace

void UpdateDemand() {
  // Region by region: a region's figures of all companies lie together.
  const WeekDemandInputs in = AllDemandInputs();
  for (u32 i = 1; i <= RegionCount; ++i) DemandIn(Regions[i], in, KnownIn(Regions[i]), 0xFF);
}

void RotateRegionHistory() {
  HistorySlot = (HistorySlot + 1) % kHistoryWeeks;
  for (u32 i = 0; i <= RegionCount; ++i) {
    Region& r = Regions[i];
    for (u32 c = 0; c < kCompanySlots; ++c) {
      r.unitsWantedCopy[c] = 0;
      r.revenueByHistory[HistorySlot][c] = 0;
      r.unitsByHistory[HistorySlot][c] = 0;
    }
  }
}

namespace {

// A descending list of distinct sales levels: 0 and at most an offer and a
// buyer count of each company.
struct SalesLevels {
  u32 v[1 + 2 * kCompanySlots];
  std::size_t n = 0;
  std::size_t size() const { return n; }
  u32 operator[](std::size_t i) const { return v[i]; }
};

// a / b, in 32 bits when both fit: the band shares take a few thousand
// divisions a week, most of them small.
inline u64 Quotient(u64 a, u64 b) {
  if (((a | b) >> 32) == 0) return static_cast<u32>(a) / static_cast<u32>(b);
  return a / b;
}

// The week's figures every region's sales read: the supply, the price
// divisors, the revenue counted so far and the history entries written.
struct SalesWeek {
  u32 supply[kCompanySlots] = {};
  ExactDivisor price[kCompanySlots];
  u32 revenue[kCompanySlots] = {};
  u32 week = 0;
  u32 history = 0;
};

void SellInRegion(Region& r, SalesWeek& s, const KnownHere& here) {
  u32 offer[kCompanySlots] = {};
  u32 buyers[kCompanySlots] = {};
  const u32* known = here.slot;
  const u32 knownCount = here.n;
  // Products are taken in 64 bits: large demand weights would wrap a 32-bit
  // product and share out nonsense.
  u64 weights[kCompanySlots] = {};
  // The known companies by offer and by buyers, highest first: the companies
  // whose offer reaches a band's top are then a prefix that grows from the
  // top band down, and the two lists merge into the sales levels.
  u32 order[kCompanySlots];
  // Most weeks every company can serve all its buyers: the buyers then add
  // no level of their own.
  bool everyOfferFull = true;
  // Only a company with buyers beyond its offer can count any as wanted.
  u32 shortOf[kCompanySlots];
  u32 shortCount = 0;
  // Every reach in one word: a company not known here, not researched or
  // blocked has none.
  u8 reachOf[kCompanySlots] = {};
  for (u32 i = 0; i < knownCount; ++i) {
    const u32 c = known[i];
    if ((r.researchedBy >> c & 1) && !(r.salesBlock >> c & 1)) {
      const Company* company = Companies[c];
      u32 share = static_cast<u32>(r.leadershipShare[c]);
      u32 reach = std::min<u32>(100, share * r.priceRating[c] * r.awareness[c] / 10000);
      reachOf[c] = static_cast<u8>(reach);
      // A price of 0 finds no buyers (the formula divides by the price).
      buyers[c] = company->product.price
                      ? s.price[c].Divide(r.coverage[c] * reach / 10000 * r.population) / 100
                      : 0;
      offer[c] = std::min(company->product.stock, s.supply[c] * buyers[c] / 100);
    }
    weights[c] = static_cast<u64>(static_cast<u32>(r.leadershipShare[c])) * r.demandWeight[c];
    everyOfferFull &= buyers[c] == offer[c];
    shortOf[shortCount] = c;
    shortCount += buyers[c] > offer[c] && weights[c] / 100 != 0;
    u32 k = i;
    for (; k > 0 && offer[order[k - 1]] < offer[c]; --k) order[k] = order[k - 1];
    order[k] = c;
  }
  if (std::memcmp(r.reach, reachOf, kCompanySlots) != 0) {
    std::memcpy(r.reach, reachOf, kCompanySlots);
    r.flags |= RegionFlag::kChanged | RegionFlag::kReachChanged;
  }
  SalesLevels levels;
  if (everyOfferFull) {
    for (u32 a = 0; a < knownCount; ++a)
      if (levels.n == 0 || levels.v[levels.n - 1] != offer[order[a]])
        levels.v[levels.n++] = offer[order[a]];
  } else {
    u32 byBuyers[kCompanySlots];
    for (u32 i = 0; i < knownCount; ++i) {
      const u32 c = known[i];
      u32 k = i;
      for (; k > 0 && buyers[byBuyers[k - 1]] < buyers[c]; --k) byBuyers[k] = byBuyers[k - 1];
      byBuyers[k] = c;
    }
    for (u32 a = 0, b = 0; a < knownCount || b < knownCount;) {
      const u32 va = a < knownCount ? offer[order[a]] : 0;
      const u32 vb = b < knownCount ? buyers[byBuyers[b]] : 0;
      const u32 v = std::max(va, vb);
      a += a < knownCount && va == v;
      b += b < knownCount && vb == v;
      if (levels.n == 0 || levels.v[levels.n - 1] != v) levels.v[levels.n++] = v;
    }
  }
  if (levels.n == 0 || levels.v[levels.n - 1] != 0) levels.v[levels.n++] = 0;
  u64 sold[kCompanySlots] = {};
  u64 wanted[kCompanySlots] = {};
  // Each band's buyers go to the companies that can still deliver there, by
  // weight; the others count them as wanted. The shares are whole numbers,
  // so the bands may be taken in any order.
  u64 total = 0;
  u32 reaching = 0;
  for (std::size_t j = 1; j < levels.size(); ++j) {
    const u64 hi = levels[j - 1];
    const u64 band = hi - levels[j];
    for (; reaching < knownCount && offer[order[reaching]] >= hi; ++reaching)
      total += weights[order[reaching]];
    // Without weight among them the band goes to nobody (and 0 divides
    // nothing). Sold counts whole units: each share is one.
    if (total != 0)
      for (u32 k = 0; k < reaching; ++k) {
        const u32 c = order[k];
        sold[c] += Quotient(band * weights[c], total);
      }
    for (u32 k = 0; k < shortCount; ++k) {
      const u32 c = shortOf[k];
      const u64 w = weights[c] / 100;
      if (offer[c] < hi && hi <= buyers[c]) wanted[c] += Quotient(band * w * 100, w + total);
    }
  }
  for (u32 c = 0; c < kCompanySlots; ++c) r.unitsWanted[c] = 0;
  u32* byWeek = r.revenueByWeek[s.week];
  u32* byHistory = r.revenueByHistory[s.history];
  u16* unitsByHistory = r.unitsByHistory[s.history];
  for (u32 i = 0; i < knownCount; ++i) {
    const u32 c = known[i];
    Company* company = Companies[c];
    u32 units = static_cast<u32>(std::min<u64>(sold[c], company->product.stock));
    company->unitsSold += units;
    // Most companies are short nowhere: their wanted count is 0.
    const u32 wantedHere = (wanted[c] ? static_cast<u32>(wanted[c] / 100) : 0) + units;
    r.unitsWanted[c] = wantedHere;
    u32 revenue = company->product.price * units;
    company->grossIncome += revenue / 100;
    unitsByHistory[c] = static_cast<u16>(units);
    MonthlyRevenue[c] += revenue;
    s.revenue[c] += revenue;
    byWeek[c] += revenue;
    r.revenue52[c] += revenue;
    byHistory[c] += revenue;
    company->product.stock -= units;
    r.unitsWantedCopy[c] = static_cast<u16>(wantedHere);
    company->product.demand += wantedHere;
  }
}

}  // namespace

namespace {

// What the week's sales take from the companies before the first region;
// the revenue they bring is paid after the last.
SalesWeek BeginSales() {
  SalesWeek s;
  for (u32 c = 0; c < kCompanySlots; ++c) {
    Company* company = Companies[c];
    if (!company || !(company->product.flags & kDesignOnSale)) continue;
    ProductDesign& p = company->product;
    s.supply[c] = p.demand == 0 ? 100 : std::min<u32>(100, p.stock * 100 / p.demand);
    p.demand = 0;
  }
  s.week = WeekOfYear % kWeeksPerYear;
  s.history = HistorySlot % kHistoryWeeks;
  for (u32 c = 0; c < kCompanySlots; ++c)
    if (Companies[c] && Companies[c]->product.price)
      s.price[c] = ExactDivisor(Companies[c]->product.price);
  return s;
}

// The week a year ago leaves the 52-week revenue. A region's sales read
// none of the others, so each region drops it just before it sells.
void ForgetYearAgo(Region& r, u32 week) {
  for (u32 c = 0; c < kCompanySlots; ++c) {
    r.revenue52[c] -= r.revenueByWeek[week][c];
    r.revenueByWeek[week][c] = 0;
  }
}

void SellIn(Region& r, SalesWeek& s, const KnownHere& known) {
  ForgetYearAgo(r, s.week);
  SellInRegion(r, s, known);
}

void EndSales(const SalesWeek& s) {
  for (u32 c = 0; c < kCompanySlots; ++c)
    if (Companies[c])
      Companies[c]->cash = SaturatedCash(Companies[c]->cash, static_cast<i32>(s.revenue[c] / 100));
}

// Asks for the lines of a region's record the week reads, while the region
// before it is worked on.
void PrefetchRegion(const Region& r, u32 week) {
  const char* lines[] = {
      reinterpret_cast<const char*>(&r.flags),
      reinterpret_cast<const char*>(&r.unitsWanted),
      reinterpret_cast<const char*>(&r.priceRating),
      reinterpret_cast<const char*>(&r.campaignFactor[0][0]),
      reinterpret_cast<const char*>(&r.campaignFactor[4][0]),
      reinterpret_cast<const char*>(&r.awareness),
      reinterpret_cast<const char*>(&r.desireFactor),
      reinterpret_cast<const char*>(&r.revenueByWeek[week]),
      reinterpret_cast<const char*>(&r.revenue52),
      reinterpret_cast<const char*>(&r.revenueByHistory[HistorySlot % kHistoryWeeks]),
      reinterpret_cast<const char*>(&r.unitsByHistory[HistorySlot % kHistoryWeeks]),
      reinterpret_cast<const char*>(&r.unitsWantedCopy),
      reinterpret_cast<const char*>(&r.reach),
  };
  for (const char* line : lines) __builtin_prefetch(line, 1);
}

}  // namespace

void ComputeSales() {
  SalesWeek s = BeginSales();
  ForgetYearAgo(Regions[0], s.week);
  for (u32 i = 1; i <= RegionCount; ++i) SellIn(Regions[i], s, KnownIn(Regions[i]));
  EndSales(s);
}

void RunWeeklyMarket() {
  const CampaignReach reached = SpreadCampaigns();
  const PriceInputs prices = WeekPriceInputs();
  const WeekDemandInputs demand = AllDemandInputs();
  SalesWeek s = BeginSales();
  ForgetYearAgo(Regions[0], s.week);
  for (u32 i = 1; i <= RegionCount; ++i) {
    if (i < RegionCount) PrefetchRegion(Regions[i + 1], s.week);
    Region& r = Regions[i];
    const KnownHere known = KnownIn(r);
    const u32 changed = reached.companies[i];
    if (changed) HoldFactorsAboveZero(r, changed);
    // The price rating and the demand weight of a company read none of
    // each other: one pass takes both.
    const i64 allowance = AllowanceIn(r);
    for (u32 k = 0; k < known.n; ++k) {
      const u32 p = known.slot[k];
      RatePrice(r, p, allowance, prices);
      ComputeDemandWith(r, p, demand.of[p], changed >> p & 1);
    }
    SellIn(r, s, known);
  }
  EndSales(s);
}

void RunProduction() {
  for (u32 p = 0; p < kCompanySlots; ++p) {
    Company* c = Companies[p];
    if (!c) continue;
    u32 points = c->productionRemainder + OfficeOutput(static_cast<u16>(p), StaffKind::kWorkers);
    u32 per = c->product.attribute[1];
    if (per < 1) per = 1;
    u32 units = points / per;
    c->productionRemainder = points % per;
    u32 cost = c->product.attribute[2] * units;
    c->cash = SaturatedCash(c->cash, -i64{cost / 100});
    c->product.weeklyProduction = units;
    c->product.stock += units;
  }
}
