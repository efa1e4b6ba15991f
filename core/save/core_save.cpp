#include "save/core_save.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "map/region_probe.h"
#include "market/market.h"
#include "market/research_ids.h"
#include "memory/debug_log.h"
#include "messages/core_messages.h"
#include "messages/core_records.h"
#include "newworld/new_world.h"
#include "platform/file.h"
#include "platform/path.h"
#include "player/player.h"
#include "product/product_type.h"
#include "random/random.h"
#include "save/player_save.h"
#include "seams/cards.h"
#include "seams/client.h"
#include "seams/computer_players.h"
#include "server/core_links.h"
#include "server/server.h"
#include "sim/buildings.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "sim/economy.h"
#include "sim/mirrors.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/player_slot.h"
#include "world/region.h"

static_assert(kCompanySlots * kPlayerSlotSize == 288);
static_assert(kResearchScratchSize == kResearchProjectRecordSize);
static_assert(kRegionSavedSize == 2801);
static_assert(kTechRecords * kTechRecordSize == 59200);
static_assert(kCardEffectSize == 5 * 4);

namespace {

// Opens the shared generator's field at the end of the part. Its bytes 2..5,
// read as the client part's screen word, are no screen: an older file's
// client part never begins so.
constexpr u8 kGeneratorTag[4] = {'V', 'G', 'E', 'N'};

// Files beyond this are no saved game of ours.
constexpr std::int64_t kMaxSaveBytes = 64 << 20;

void DefaultStartup() {
  if (ServerActive) {
    ShutdownServer(0);
    UninitializeCore();
  }
  StartServer(nullptr);
}
LoadLinkStartup linkStartup = DefaultStartup;

// Set once a refusal has named its reason, so the generic line is not added.
bool refusalNamed = false;

// The reason of the last refusal, for the player and the log.
std::string lastRefusal;

void NoteSaveRefusal(const char* why) {
  refusalNamed = true;
  lastRefusal = why;
  // Not through the debug text buffer: a reason naming its world is longer.
  DebugError(("Saved game refused: " + std::string(why)).c_str());
}

// Record i stands in place i of the table: offices built after a load take
// their region from it.
const char* RegionIndexFault(const std::vector<Region>& regions) {
  for (u32 i = 0; i < regions.size(); ++i)
    if (regions[i].index != i) return "a region's index does not match its place in the table";
  return nullptr;
}

// What the world's files fix of each region and no week of a game changes:
// its name and its count of regions in range (the size of its island). A
// world without a names file has none to compare.
bool SameWorldShape(const char* worldName, const std::vector<Region>& regions,
                    const WorldSteps& steps) {
  const u32 count = static_cast<u32>(regions.size() - 1);
  const std::vector<u16> inRange = RegionsInRange(steps, count);
  for (u32 i = 0; i <= count; ++i)
    if (regions[i].regionsInRange != inRange[i]) return false;
  std::vector<std::string> names;
  if (!ProbeWorldRegionNames(worldName, count, &names)) return true;
  for (u32 i = 0; i <= count; ++i)
    if (names[i] != regions[i].name) return false;
  return true;
}

// A save of another version of the world would put its offices and units
// on regions of other names, neighbours and islands.
void RefuseOtherWorld(const char* worldName) {
  const std::string why = "it was made with another version of the world \"" +
                          std::string(worldName) +
                          "\", whose regions differ from this one's, and cannot continue on it";
  NoteSaveRefusal(why.c_str());
}

// A map library that cannot be read would not load after the running game
// has ended; it is the game's data, not the saved game, that needs mending.
void RefuseUnreadableMap(const char* worldName) {
  const std::string& folder = platform::DataFolder();
  const std::string why = "its world's map " + std::string(worldName) + ".QMP in the data folder " +
                          (folder.empty() ? platform::CurrentFolder() : folder) +
                          " cannot be read; install the game's data again";
  NoteSaveRefusal(why.c_str());
}

// What the rules can produce; a saved field outside is no game of ours.
constexpr u32 kMaxWish = 99;            // wishes: the world's 0..99, cards 40..99
constexpr u32 kMaxStaffQuality = 151;   // 50 + five fifths of 0..100, or a card's 151
constexpr u32 kMaxPopulation = 250000;  // an economic centre's
constexpr u32 kMaxRating = 100;         // price ratings and reach, per cent
constexpr u16 kMaxCoverage = 10000;
constexpr u32 kMaxResourceCount = 99;
constexpr u16 kMaxMorale = 100;
constexpr u16 kMaxYear = kLastCalendarYear;
// Desire factors are 1 times the multipliers of the running card effects; a
// million-fold (six tenfold cards stacked) either way lies far beyond any
// game and keeps the weekly sums finite.
constexpr double kMinDesire = 1e-6;
constexpr double kMaxDesire = 1e6;

bool IsFactor(float f) {
  return std::isfinite(f) && f >= 0.0f;
}

bool IsDesire(double f) {
  return std::isfinite(f) && f >= kMinDesire && f <= kMaxDesire;
}

// The first field of a region record outside what a game reaches, or null.
const char* RegionFault(const Region& r, u32 regionCount) {
  for (u32 w : r.wishes)
    if (w > kMaxWish) return "a region's wish is out of range";
  for (u32 q : r.staffQuality)
    if (q > kMaxStaffQuality) return "a region's staff quality is out of range";
  if (r.wealthClass >= kWealthClasses) return "a region's wealth class is out of range";
  if (r.population > kMaxPopulation) return "a region's population is out of range";
  if (r.regionsInRange > regionCount) return "a region's count of regions in range is out of range";
  for (u32 c = 0; c < kCompanySlots; ++c) {
    if (r.priceRating[c] > kMaxRating) return "a region's price rating is out of range";
    if (r.coverage[c] > kMaxCoverage) return "a region's coverage is out of range";
    if (r.reach[c] > kMaxRating) return "a region's reach is out of range";
    for (float f : r.campaignFactor[c])
      if (!IsFactor(f)) return "a region's campaign factor is out of range";
    if (!IsFactor(r.desireFactor[c]) || r.desireFactor[c] > kMaxDesire)
      return "a region's desire factor is out of range";
  }
  return nullptr;
}

struct SavedEffect {
  u32 card, a, b, weeks, beneficiary;
};

// Each active company's desire factor in each region, and what it comes back
// to once the running effects have expired and divided theirs out, must stay
// in range: checking each effect alone lets fifty of them pile up.
const char* DesireFault(const std::vector<Region>& regions, const PlayerSlot* slots,
                        const std::vector<SavedEffect>& effects) {
  for (u32 i = 1; i < regions.size(); ++i) {
    for (u32 c = 0; c < kCompanySlots; ++c) {
      if (!(slots[c].flags & PlayerSlotFlag::kActive)) continue;
      double product = 1.0;
      for (const SavedEffect& e : effects)
        product *= Cards().EffectDesireMultiplier(e.card, e.beneficiary, e.a, e.b, i, c);
      const double factor = regions[i].desireFactor[c];
      if (!IsDesire(factor) || !IsDesire(factor / product))
        return "a region's desire factor does not match its card effects";
    }
  }
  return nullptr;
}

// The first field of a company outside what a game reaches, or null.
const char* CompanyFault(const Company& c) {
  for (u8 n : c.resources)
    if (n > kMaxResourceCount) return "a company's resource count is out of range";
  const u32 staffCap = MaxStaffCapacity();
  for (const Office* o = c.offices; o; o = o->nextInCompany) {
    for (u16 n : o->staff.count)
      if (n > staffCap) return "an office's staff count is out of range";
    if (o->morale > kMaxMorale || o->moraleTarget > kMaxMorale)
      return "an office's morale is out of range";
  }
  for (const ResearchProject* p = c.research; p; p = p->next) {
    for (float w : p->weight)
      if (!std::isfinite(w)) return "a research project's weight is out of range";
  }
  return nullptr;
}

void WriteScratch(ByteWriter& w) {
  if (SavedScratch.set) {
    w.Bytes(SavedScratch.record, sizeof SavedScratch.record);
    return;
  }
  ResearchProject blank;
  blank.Save(w);
  w.U32(0);  // the link word
}

// The market block: the fields of the market message, in its order.
struct MarketBlock {
  char name[kNameSize] = {};
  u16 typeCount = 0;
  char typeName[kTypeNameSize] = {};
  char attributeName[kAttributes][kNameSize] = {};
  char attributeUnit[kAttributes][kUnitTextSize] = {};
  u16 attributeCount = 0;
  u16 maximumQuality = 0;
  u32 baseSum = 0;
  u32 marketBaseValue = 0;
  ProductType type;
  u8 reserved[16] = {};
  u8 head[4] = {};
};

void WriteMarketBlock(ByteWriter& w) {
  MarketDescription empty;
  WriteMarketRecord(w, Market ? *Market : empty);
}

bool ReadMarketBlock(ByteReader& r, MarketBlock* b) {
  r.Bytes(b->name, kNameSize);
  b->name[kNameSize - 1] = 0;
  b->typeCount = r.U16();
  if (!r.ok()) return false;
  if (b->typeCount > kMaxProductTypes) {
    NoteSaveRefusal("more than one product type");
    return r.Fail();
  }
  r.Bytes(b->typeName, kTypeNameSize);
  for (auto& name : b->attributeName) r.Bytes(name, kNameSize);
  for (auto& unit : b->attributeUnit) r.Bytes(unit, kUnitTextSize);
  b->attributeCount = r.U16();
  if (r.ok() && b->attributeCount > kAttributes) {
    // The market file's reader keeps at most the table's attributes.
    NoteSaveRefusal("the market's attribute count is out of range");
    return false;
  }
  b->maximumQuality = r.U16();
  b->baseSum = r.U32();
  b->marketBaseValue = r.U32();
  if (b->typeCount) {
    ProductType& p = b->type;
    p.parameter[0] = r.U16();
    p.parameter[2] = r.U16();
    p.parameter[1] = r.U16();
    p.parameter[3] = r.U16();
    p.setting = r.U32();
    for (u16& v : p.flags) v = r.U16();
    for (u16& v : p.minimum) v = r.U16();
    for (u16& v : p.maximum) v = r.U16();
    for (u16& v : p.base) v = r.U16();
    for (u16& v : p.weight) v = r.U16();
    for (auto& row : p.ratio)
      for (u16& v : row) v = r.U16();
  }
  r.Bytes(b->reserved, sizeof b->reserved);
  r.Bytes(b->head, sizeof b->head);
  return r.ok();
}

void ApplyMarketBlock(const MarketBlock& b) {
  if (!Market) Market = new (std::nothrow) MarketDescription;
  if (!Market) return;
  MarketDescription& m = *Market;
  std::memcpy(m.name, b.name, kNameSize);
  m.typeCount = b.typeCount;
  std::memcpy(m.typeName, b.typeName, kTypeNameSize);
  std::memcpy(m.attributeName, b.attributeName, sizeof m.attributeName);
  std::memcpy(m.attributeUnit, b.attributeUnit, sizeof m.attributeUnit);
  m.attributeCount = b.attributeCount;
  m.maximumQuality = b.maximumQuality;
  m.baseSum = b.baseSum;
  m.marketBaseValue = b.marketBaseValue;
  std::memcpy(m.reserved, b.reserved, sizeof b.reserved);
  if (b.typeCount) {
    if (!ProductTypes[0]) ProductTypes[0] = new (std::nothrow) ProductType(0);
    if (ProductTypes[0]) {
      ProductType& p = *ProductTypes[0];
      std::copy(std::begin(b.type.parameter), std::end(b.type.parameter), p.parameter);
      p.setting = b.type.setting;
      std::memcpy(p.flags, b.type.flags, sizeof p.flags);
      std::memcpy(p.minimum, b.type.minimum, sizeof p.minimum);
      std::memcpy(p.maximum, b.type.maximum, sizeof p.maximum);
      std::memcpy(p.base, b.type.base, sizeof p.base);
      std::memcpy(p.weight, b.type.weight, sizeof p.weight);
      std::memcpy(p.ratio, b.type.ratio, sizeof p.ratio);
    }
  }
}

// Everything of the Core's part, read and checked before anything of the
// running game changes.
struct LoadState {
  PlayerSlot slots[kCompanySlots];
  char worldName[kWorldNameSize] = {};
  SavedPlayer local;
  std::unique_ptr<SavedPlayer> computers[kCompanySlots];
  u32 bestTechScore = 0;
  u32 researchIdCounter = 0;
  u32 nextUnitId = 0;
  GameCalendarData calendar;
  u32 historySlot = 0;
  u16 gameSpeed = 0;
  u16 difficulty = 0;
  u16 startDifficulty = 0;
  PlayerResults results[kCompanySlots];
  std::vector<Region> regions;
  u32 monthlyRevenue[kCompanySlots] = {};
  u32 yearlyScores[kCompanySlots] = {};
  Company* companies[kCompanySlots] = {};
  Unit* travelling = nullptr;  // the loaded travel list
  u8 scratch[kResearchScratchSize] = {};
  u32 weekOfYear = 0;
  std::vector<u8> effects;  // u32 count and the records, as the cards read them
  u16 hints = 0;
  MarketBlock market;
  std::unique_ptr<TechRecord[]> techs{new (std::nothrow) TechRecord[kTechRecords]};
  bool hasGenerator = false;  // a file written before it was kept has none
  u32 generatorState = 0;
  u64 generatorDraws = 0;

  LoadState() = default;
  LoadState(const LoadState&) = delete;
  LoadState& operator=(const LoadState&) = delete;
  ~LoadState() { FreeCompanies(); }

  // Companies link their offices and units into the region table they were
  // read against; both go together.
  void FreeCompanies() {
    for (Region& region : regions) {
      region.units = nullptr;
      region.offices = nullptr;
    }
    travelling = nullptr;
    for (Company*& c : companies) {
      if (!c) continue;
      for (Unit* u = c->units; u;) {
        Unit* next = u->nextInCompany;
        delete u;
        u = next;
      }
      c->units = nullptr;
      delete c;
      c = nullptr;
    }
  }
};

bool IsComputer(const PlayerSlot& s) {
  return (s.flags & PlayerSlotFlag::kComputer) != 0;
}
bool IsActive(const PlayerSlot& s) {
  return (s.flags & PlayerSlotFlag::kActive) != 0;
}

bool ParseCompanies(ByteReader& r, LoadState* s) {
  // Company records name regions of the saved table: read them against it.
  bool ok = true;
  std::vector<LoadedUnit> placed;
  for (u32 slot = 0; slot < kCompanySlots && ok; ++slot) {
    if (!IsActive(s->slots[slot])) continue;
    Company* c = new (std::nothrow) Company(slot);
    s->companies[slot] = c;
    ok = c && c->Load(r, s->regions, {}, &placed) && c->slot == slot;
  }
  LinkLoadedUnits(placed, s->regions, &s->travelling);
  if (!ok) {
    NoteSaveRefusal("a company record is damaged");
    return false;
  }
  for (const Company* c : s->companies) {
    if (!c) continue;
    if (const char* fault = CompanyFault(*c)) {
      NoteSaveRefusal(fault);
      return false;
    }
  }
  return true;
}

bool Parse(ByteReader& r, LoadState* s) {
  for (PlayerSlot& slot : s->slots) slot.Read(r);
  r.Bytes(s->worldName, kWorldNameSize);
  s->worldName[kWorldNameSize - 1] = 0;
  if (!r.ok()) return false;
  if (!ParsePlayer(r, &s->local)) {
    NoteSaveRefusal("the local player's record is damaged");
    return false;
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!IsComputer(s->slots[slot])) continue;
    s->computers[slot] = std::make_unique<SavedPlayer>();
    if (!ParsePlayer(r, s->computers[slot].get())) {
      NoteSaveRefusal("a computer player's record is damaged");
      return false;
    }
  }
  s->bestTechScore = r.U32();
  s->researchIdCounter = r.U32();
  s->nextUnitId = r.U32();
  GameCalendarData& c = s->calendar;
  c.day = r.U16();
  c.weekday = r.U16();
  c.month = r.U16();
  c.year = r.U16();
  c.dayCounter = r.U16();
  c.dateChanged = r.U32();
  c.newWeek = r.U32();
  c.newMonth = r.U32();
  s->historySlot = r.U32();
  s->gameSpeed = r.U16();
  s->difficulty = r.U16();
  s->startDifficulty = r.U16();
  for (PlayerResults& res : s->results) res.Read(r);
  if (!r.ok()) return false;
  // These index the Core's tables.
  if (c.month >= 12 || c.day < 1 || c.day > 31 || c.weekday >= 7 || c.year > kMaxYear ||
      s->historySlot >= kHistoryWeeks || s->gameSpeed > kMaxGameSpeed) {
    NoteSaveRefusal("the calendar is out of range");
    return false;
  }

  const u32 count = r.U32();
  if (!r.ok()) return false;
  // The world as its files give it now; a map library that is not there
  // (a test's world) is the running map.
  auto steps = std::make_unique<WorldSteps>();
  int mapCount = -1;
  if (platform::FileExists(std::string(s->worldName) + ".QMP")) {
    mapCount = ProbeWorldRegionCount(s->worldName);
    if (mapCount < 0 || !ProbeWorldSteps(s->worldName, steps.get())) {
      RefuseUnreadableMap(s->worldName);
      return false;
    }
  } else if (CoreWorldMap) {
    mapCount = CoreWorldMap->RegionCount();
    for (u32 a = 0; a < 100; ++a)
      for (u32 b = 0; b < 100; ++b)
        (*steps)[a][b] = CoreWorldMap->Adjacency(static_cast<u8>(a), static_cast<u8>(b));
  }
  if (count > kMaxRegions || static_cast<int>(count) != mapCount) {
    NoteSaveRefusal("the region count does not match the world's map");
    return false;
  }
  s->regions.resize(count + 1);
  for (Region& region : s->regions) {
    if (!region.Read(r)) {
      if (!r.ok()) return false;
      NoteSaveRefusal("a region's leadership share or yearly revenue is out of range");
      return false;
    }
    if (const char* fault = RegionFault(region, count)) {
      NoteSaveRefusal(fault);
      return false;
    }
  }
  if (const char* fault = RegionIndexFault(s->regions)) {
    NoteSaveRefusal(fault);
    return false;
  }
  if (!SameWorldShape(s->worldName, s->regions, *steps)) {
    RefuseOtherWorld(s->worldName);
    return false;
  }
  for (u32& v : s->monthlyRevenue) v = r.U32();
  for (u32& v : s->yearlyScores) v = r.U32();
  if (!r.ok() || !ParseCompanies(r, s)) return false;

  r.Bytes(s->scratch, sizeof s->scratch);
  s->weekOfYear = r.U32();
  const u32 effects = r.U32();
  if (!r.ok()) return false;
  if (effects > kMaxSavedCardEffects) {
    NoteSaveRefusal("too many card effects");
    return false;
  }
  if (s->weekOfYear >= kWeeksPerYear) {
    NoteSaveRefusal("the week of the year is out of range");
    return false;
  }
  ByteWriter e;
  e.U32(effects);
  std::span<const u8> records = r.View(effects * kCardEffectSize);
  if (!r.ok()) return false;
  std::vector<SavedEffect> saved;
  for (std::size_t k = 0; k < records.size(); k += kCardEffectSize) {
    ByteReader values(records.subspan(k, kCardEffectSize));
    SavedEffect e;
    e.card = values.U32();
    e.a = values.U32();
    e.b = values.U32();
    e.weeks = values.U32();
    e.beneficiary = values.U32();
    if (e.card >= kCardKinds) {
      NoteSaveRefusal("a card effect names an unknown card");
      return false;
    }
    if (!Cards().EffectFits(e.card, e.a, e.b)) {
      NoteSaveRefusal("a card effect holds a value its card never stores");
      return false;
    }
    saved.push_back(e);
  }
  if (const char* fault = DesireFault(s->regions, s->slots, saved)) {
    NoteSaveRefusal(fault);
    return false;
  }
  e.Bytes(records.data(), records.size());
  s->effects = e.Take();
  s->hints = r.U16();
  if (!r.ok() || !ReadMarketBlock(r, &s->market)) return false;
  // The game keeps a product's quality at most the market's maximum; the
  // week's demand divides by one more than it.
  for (const Company* co : s->companies)
    if (co && co->product.quality > s->market.maximumQuality) {
      NoteSaveRefusal("a company's product quality is out of range");
      return false;
    }
  if (!s->techs) return r.Fail();
  for (u32 t = 0; t < kTechRecords; ++t) {
    if (s->techs[t].Read(r)) continue;
    if (r.ok()) NoteSaveRefusal("a technology's prerequisite is out of range");
    return false;
  }
  // The generator's field, when the part has one: what follows an older
  // part is the client's, which never begins with the tag.
  const std::span<const u8> rest = r.rest();
  if (rest.size() >= sizeof kGeneratorTag && std::memcmp(rest.data(), kGeneratorTag, 4) == 0) {
    // The tag was just compared, so the reader holds its bytes.
    (void)r.Skip(sizeof kGeneratorTag);
    s->generatorState = r.U32();
    s->generatorDraws = r.U64();
    if (!r.ok()) return false;
    s->hasGenerator = true;
  }
  return true;
}

// The units of a list from its tail: a mirror puts each new one at the head.
std::vector<const Unit*> TailFirst(const Unit* list) {
  std::vector<const Unit*> units;
  for (const Unit* u = list; u; u = u->nextInRegion) units.push_back(u);
  std::reverse(units.begin(), units.end());
  return units;
}

// A mirror's copy of the unit with that id, standing or travelling.
Unit* MirrorUnit(Player& p, u32 id) {
  for (Unit* list : p.units)
    for (Unit* u = list; u; u = u->nextInRegion)
      if (u->id == id) return u;
  for (Unit* u = p.travelling; u; u = u->nextInRegion)
    if (u->id == id) return u;
  return nullptr;
}

// Sends every unit, so that the mirrors build their region and travel lists
// in the Core's order (the weekly steps of the computer players walk them);
// the in-process mirrors' own lists then take their companies' order.
void SendLoadedUnits() {
  for (u32 i = 0; i < Regions.size(); ++i)
    for (const Unit* u : TailFirst(Regions[i].units)) SendUnitCreated(i, *u);
  for (const Unit* u : TailFirst(TravelList)) {
    SendUnitCreated(u->region, *u);
    SendUnitMoved(u->region, u->region, u->day, u->id);
  }
  Player* mirrors[kCompanySlots + 1] = {&plrPlayer};
  for (u32 slot = 0; slot < kCompanySlots; ++slot) mirrors[slot + 1] = ComputerPlayers[slot];
  for (Player* p : mirrors) {
    const Company* c = p && p->index < kCompanySlots ? Companies[p->index] : nullptr;
    if (!c) continue;
    Unit** tail = &p->ownUnits;
    for (const Unit* u = c->units; u; u = u->nextInCompany) {
      Unit* copy = MirrorUnit(*p, u->id);
      if (!copy) continue;
      *tail = copy;
      tail = &copy->nextInCompany;
    }
    *tail = nullptr;
  }
}

// False when the world's map does not load: the Core is shut down then, as
// the restart has already ended the game before.
bool Commit(LoadState* s, bool paused) {
  linkStartup();
  for (u32 slot = 0; slot < kCompanySlots; ++slot) PlayerSlots[slot] = s->slots[slot];
  SendSlots();
  std::memcpy(ChosenWorldName, s->worldName, kWorldNameSize);
  CreateRegionMap();
  if (!CoreWorldMap || CoreWorldMap->RegionCount() + 1u != s->regions.size()) {
    // The map was read for the check but does not load now: no game can run.
    const std::string why =
        "the world's map " + std::string(s->worldName) + ".QMP does not load; the game has ended";
    NoteSaveRefusal(why.c_str());
    ShutdownServer(0);
    UninitializeCore();
    return false;
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (IsComputer(PlayerSlots[slot])) LinkComputerPlayer(slot);
  ApplyPlayer(&s->local, &plrPlayer);
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!s->computers[slot] || !ComputerLinks[slot]) continue;
    Player* mirror = Mirrors().CreateComputerMirror(slot, ComputerLinks[slot]);
    ComputerPlayers[slot] = mirror;
    if (mirror) ApplyPlayer(s->computers[slot].get(), mirror);
  }
  CorePaused = paused ? 1 : 0;
  SendLibraryName("qor2.kvl");

  if (Market) Market->bestTechScore = s->bestTechScore;
  ResearchIdCounter = s->researchIdCounter;
  NextUnitId = s->nextUnitId;
  GameCalendar = s->calendar;
  GameCalendar.nextStepTime = 0;
  GameCalendar.lastStepTime = 0;
  HistorySlot = s->historySlot;
  GameSpeed = s->gameSpeed;
  Difficulty = s->difficulty;
  StartDifficulty = s->startDifficulty;
  std::copy(std::begin(s->results), std::end(s->results), Results);

  // The map decides the region count; the parse checked that it matches.
  FreeAllUnits();
  std::swap(Regions, s->regions);
  RegionCount = static_cast<u32>(Regions.size() - 1);
  s->regions.clear();
  TravelList = s->travelling;
  s->travelling = nullptr;
  std::copy(std::begin(s->monthlyRevenue), std::end(s->monthlyRevenue), MonthlyRevenue);
  std::copy(std::begin(s->yearlyScores), std::end(s->yearlyScores), YearlyScores);
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    delete Companies[slot];
    Companies[slot] = s->companies[slot];
    s->companies[slot] = nullptr;
  }
  // What Company::Load would have sent while it read; the units so that the
  // mirrors' lists come out in the Core's order.
  SendLoadedUnits();
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    Company* c = Companies[slot];
    if (!c) continue;
    for (u32 h = 0; h < kHandSlots; ++h)
      if (c->hand[h]) SendCardDealt(1, slot, h, Cards().GetCardId(c->hand[h]));
    SendResources(slot);
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (IsActive(PlayerSlots[slot])) SendRegions(slot);

  std::memcpy(SavedScratch.record, s->scratch, sizeof SavedScratch.record);
  SavedScratch.set = true;
  WeekOfYear = s->weekOfYear;
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (IsActive(PlayerSlots[slot])) SendOfficeInfo(slot);

  ByteReader effects(s->effects.data(), s->effects.size());
  // The records passed the staging check above, so this does not fail.
  if (!Cards().LoadEffects(effects)) DebugError("the saved card effects did not load");
  ComputerPlayersSeam().AIInitialize();

  FirstVisitHints = s->hints;
  ApplyMarketBlock(s->market);
  for (u32 t = 0; t < kTechRecords; ++t) TechnologyTable[t] = s->techs[t];
  if (Market) {
    std::string cards = std::string(Market->name) + ".dim";
    if (Market->ReadCardFile(cards.c_str()) == 1) Market->ReadCardFile("default.dim");
    // The welcome window of a program's first game shows the text; the
    // product's level in the research and production panels is counted
    // by the ids, which a new process has not read yet.
    ReadMarketTechHead((std::string(Market->name) + ".tech").c_str());
  }
  SendMarketData();
  BeginGameMode(kCoreStateRunning);
  if (paused) SendPauseState();
  // The date displays show the loaded day before the first step.
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (CoreLinks[slot]) SendDate(slot);
  // Last: the game draws on where it was saved, whatever this process and
  // the load itself have drawn.
  if (s->hasGenerator) SharedRandom().Restore(s->generatorState, s->generatorDraws);
  return true;
}

// Parse, and a line for the refusals that did not name their reason.
bool ParseWhole(ByteReader& r, LoadState* s) {
  refusalNamed = false;
  lastRefusal.clear();
  if (Parse(r, s)) return true;
  if (!refusalNamed) NoteSaveRefusal(r.ok() ? "the file is damaged" : "the file is cut short");
  return false;
}

}  // namespace

const char* RunningGameFault() {
  const u32 count = Regions.empty() ? 0 : static_cast<u32>(Regions.size() - 1);
  for (const Region& r : Regions)
    if (const char* fault = RegionFault(r, count)) return fault;
  if (const char* fault = RegionIndexFault(Regions)) return fault;
  for (const Company* c : Companies)
    if (const char* fault = c ? CompanyFault(*c) : nullptr) return fault;
  const GameCalendarData& c = GameCalendar;
  if (c.month >= 12 || c.day < 1 || c.day > 31 || c.weekday >= 7 || c.year > kMaxYear ||
      HistorySlot >= kHistoryWeeks || WeekOfYear >= kWeeksPerYear)
    return "the calendar is out of range";
  ByteWriter w;
  Cards().SaveEffects(w);
  ByteReader r(w.bytes());
  const u32 n = r.U32();
  std::vector<SavedEffect> effects(n);
  for (SavedEffect& e : effects) {
    e.card = r.U32();
    e.a = r.U32();
    e.b = r.U32();
    e.weeks = r.U32();
    e.beneficiary = r.U32();
    if (e.card >= kCardKinds || !Cards().EffectFits(e.card, e.a, e.b))
      return "a card effect holds a value its card never stores";
  }
  if (const char* fault = DesireFault(Regions, PlayerSlots, effects)) return fault;
  for (const TechRecord& t : TechnologyTable)
    if (t.prerequisite1 >= kTechRecords || t.prerequisite2 >= kTechRecords)
      return "a technology's prerequisite is out of range";
  return nullptr;
}

bool ReadMarketMessage(ByteReader& r) {
  MarketBlock block;
  if (!ReadMarketBlock(r, &block)) return false;
  ApplyMarketBlock(block);
  return true;
}

void SetLoadLinkStartup(LoadLinkStartup startup) {
  linkStartup = startup ? startup : DefaultStartup;
}

u32 CoreSaveGame(ByteWriter& w) {
  for (const PlayerSlot& s : PlayerSlots) s.Write(w);
  w.Bytes(ChosenWorldName, kWorldNameSize);
  SavePlayer(w, plrPlayer);
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!IsComputer(PlayerSlots[slot])) continue;
    if (ComputerPlayers[slot]) {
      SavePlayer(w, *ComputerPlayers[slot]);
      continue;
    }
    // A computer slot without a mirror still takes its place in the file.
    auto blank = std::make_unique<Player>();
    blank->SetIndex(static_cast<u16>(slot));
    blank->aiCopy = static_cast<u16>(slot);
    SavePlayer(w, *blank);
  }
  w.U32(Market ? Market->bestTechScore : 0);
  w.U32(ResearchIdCounter);
  w.U32(NextUnitId);
  w.U16(GameCalendar.day);
  w.U16(GameCalendar.weekday);
  w.U16(GameCalendar.month);
  w.U16(GameCalendar.year);
  w.U16(GameCalendar.dayCounter);
  w.U32(GameCalendar.dateChanged);
  w.U32(GameCalendar.newWeek);
  w.U32(GameCalendar.newMonth);
  w.U32(HistorySlot);
  w.U16(GameSpeed);
  w.U16(Difficulty);
  w.U16(StartDifficulty);
  WriteResultsBlock(w);
  SaveRegions(w);
  for (u32 v : MonthlyRevenue) w.U32(v);
  for (u32 v : YearlyScores) w.U32(v);
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!IsActive(PlayerSlots[slot])) continue;
    if (Companies[slot]) {
      Companies[slot]->Save(w);
      continue;
    }
    Company blank(slot);
    blank.Save(w);
  }
  WriteScratch(w);
  w.U32(WeekOfYear);
  Cards().SaveEffects(w);
  w.U16(FirstVisitHints);
  WriteMarketBlock(w);
  for (const TechRecord& t : TechnologyTable) t.Write(w);
  w.Bytes(kGeneratorTag, sizeof kGeneratorTag);
  w.U32(SharedRandom().state());
  w.U64(SharedRandom().draws());
  return 0;
}

u32 CoreSaveGame(platform::File& file) {
  ByteWriter w;
  CoreSaveGame(w);
  return file.Write(w.data(), w.size()) == w.size() ? 0 : 1;
}

Outcome CoreLoadGame(std::span<const u8> bytes, std::size_t* used, bool paused) {
  auto state = std::make_unique<LoadState>();
  ByteReader r(bytes);
  if (!ParseWhole(r, state.get()) || !Commit(state.get(), paused))
    return Outcome::Failed(lastRefusal);
  if (used) *used = r.position();
  return Outcome::Ok();
}

Outcome CoreCheckSaveGame(std::span<const u8> bytes, std::size_t* used, u32* regionCount) {
  auto state = std::make_unique<LoadState>();
  ByteReader r(bytes);
  if (!ParseWhole(r, state.get())) return Outcome::Failed(lastRefusal);
  if (used) *used = r.position();
  if (regionCount) *regionCount = static_cast<u32>(state->regions.size() - 1);
  return Outcome::Ok();
}

Outcome CoreLoadGame(platform::File& file) {
  const std::int64_t start = file.Tell();
  const std::int64_t length = file.Length();
  if (start < 0 || length < start || length - start > kMaxSaveBytes) {
    NoteSaveRefusal("the file cannot be read");
    return Outcome::Failed(lastRefusal);
  }
  std::vector<u8> bytes(static_cast<std::size_t>(length - start));
  // Every seek below goes to a place inside the bytes just measured and read,
  // which a seek refuses only for an offset before the start.
  if (!bytes.empty() && file.Read(bytes.data(), bytes.size()) != bytes.size()) {
    (void)file.Seek(start);
    NoteSaveRefusal("the file cannot be read");
    return Outcome::Failed(lastRefusal);
  }
  std::size_t used = 0;
  Outcome loaded = CoreLoadGame(bytes, &used);
  if (loaded.failed()) {
    (void)file.Seek(start);
    return loaded;
  }
  (void)file.Seek(start + static_cast<std::int64_t>(used));
  return Outcome::Ok();
}
