#include "save/core_save.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "map/region_probe.h"
#include "market/market.h"
#include "memory/debug_log.h"
#include "messages/core_messages.h"
#include "messages/core_records.h"
#include "newworld/new_world.h"
#include "platform/file.h"
#include "player/player.h"
#include "product/product_type.h"
#include "save/player_save.h"
#include "seams/cards.h"
#include "seams/client.h"
#include "seams/computer_players.h"
#include "server/server.h"
#include "sim/calendar.h"
#include "sim/core_map.h"
#include "sim/mirrors.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

static_assert(kCompanySlots * kPlayerSlotSize == 288);
static_assert(kResearchScratchSize == kResearchProjectRecordSize);
static_assert(kRegionSavedSize == 2801);
static_assert(kTechRecords * kTechRecordSize == 59200);
static_assert(kCardEffectSize == 5 * 4);

namespace {

// The research template scratch record is carried through saved games as it
// stands; nothing reads it.
u8 templateScratch[kResearchScratchSize] = {};
bool templateScratchSet = false;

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

void Refuse(const char* why) {
  DebugError(FormatDebugText("Saved game refused: %s", why));
}

void WriteScratch(ByteWriter& w) {
  if (templateScratchSet) {
    w.Bytes(templateScratch, sizeof templateScratch);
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
    Refuse("more than one product type");
    return r.Fail();
  }
  r.Bytes(b->typeName, kTypeNameSize);
  for (auto& name : b->attributeName) r.Bytes(name, kNameSize);
  for (auto& unit : b->attributeUnit) r.Bytes(unit, kUnitTextSize);
  b->attributeCount = r.U16();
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
  u8 scratch[kResearchScratchSize] = {};
  u32 weekOfYear = 0;
  std::vector<u8> effects;  // u32 count and the records, as the cards read them
  u16 hints = 0;
  MarketBlock market;
  std::unique_ptr<TechRecord[]> techs{new (std::nothrow) TechRecord[kTechRecords]};

  LoadState() = default;
  LoadState(const LoadState&) = delete;
  LoadState& operator=(const LoadState&) = delete;
  ~LoadState() { FreeCompanies(); }

  // Companies link their offices and units into the region table they were
  // read against; both go together.
  void FreeCompanies() {
    for (Region& region : regions) {
      for (Unit* u = region.units; u;) {
        Unit* next = u->nextInRegion;
        delete u;
        u = next;
      }
      region.units = nullptr;
      region.offices = nullptr;
    }
    for (Company*& c : companies) {
      if (c) c->units = nullptr;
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
  std::swap(Regions, s->regions);
  u32 savedCount = RegionCount;
  RegionCount = s->regions.empty() ? 0 : static_cast<u32>(Regions.size() - 1);
  bool ok = true;
  for (u32 slot = 0; slot < kCompanySlots && ok; ++slot) {
    if (!IsActive(s->slots[slot])) continue;
    Company* c = new (std::nothrow) Company(slot);
    s->companies[slot] = c;
    ok = c && c->Load(r) && c->slot == slot;
  }
  std::swap(Regions, s->regions);
  RegionCount = savedCount;
  if (!ok) Refuse("a company record is damaged");
  return ok;
}

bool Parse(ByteReader& r, LoadState* s) {
  for (PlayerSlot& slot : s->slots) slot.Read(r);
  r.Bytes(s->worldName, kWorldNameSize);
  s->worldName[kWorldNameSize - 1] = 0;
  if (!r.ok()) return false;
  if (!ParsePlayer(r, &s->local)) {
    Refuse("the local player's record is damaged");
    return false;
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!IsComputer(s->slots[slot])) continue;
    s->computers[slot] = std::make_unique<SavedPlayer>();
    if (!ParsePlayer(r, s->computers[slot].get())) {
      Refuse("a computer player's record is damaged");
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
  if (c.month >= 12 || s->historySlot >= kHistoryWeeks || s->gameSpeed > kMaxGameSpeed) {
    Refuse("the calendar is out of range");
    return r.Fail();
  }

  const u32 count = r.U32();
  if (!r.ok()) return false;
  int mapCount = ProbeWorldRegionCount(s->worldName);
  if (mapCount < 0 && CoreWorldMap) mapCount = CoreWorldMap->RegionCount();
  if (count > kMaxRegions || static_cast<int>(count) != mapCount) {
    Refuse("the region count does not match the world's map");
    return r.Fail();
  }
  s->regions.resize(count + 1);
  for (Region& region : s->regions) {
    if (!region.Read(r)) {
      Refuse("a region record is damaged or holds figures no game reaches");
      return false;
    }
  }
  for (u32& v : s->monthlyRevenue) v = r.U32();
  for (u32& v : s->yearlyScores) v = r.U32();
  if (!r.ok() || !ParseCompanies(r, s)) return false;

  r.Bytes(s->scratch, sizeof s->scratch);
  s->weekOfYear = r.U32();
  const u32 effects = r.U32();
  if (!r.ok()) return false;
  if (effects > kMaxSavedCardEffects) {
    Refuse("too many card effects");
    return r.Fail();
  }
  if (s->weekOfYear >= kWeeksPerYear) {
    Refuse("the week of the year is out of range");
    return r.Fail();
  }
  ByteWriter e;
  e.U32(effects);
  std::span<const u8> records = r.View(effects * kCardEffectSize);
  if (!r.ok()) return false;
  for (std::size_t k = 0; k < records.size(); k += kCardEffectSize) {
    u32 card = records[k] | records[k + 1] << 8 | records[k + 2] << 16 | u32{records[k + 3]} << 24;
    if (card >= kCardKinds) {
      Refuse("a card effect names an unknown card");
      return r.Fail();
    }
    ByteReader values(records.subspan(k + 4, 8));
    u32 a = values.U32();
    u32 b = values.U32();
    if (!Cards().EffectFits(card, a, b)) {
      Refuse("a card effect holds a value its card never stores");
      return r.Fail();
    }
  }
  e.Bytes(records.data(), records.size());
  s->effects = e.Take();
  s->hints = r.U16();
  if (!r.ok() || !ReadMarketBlock(r, &s->market)) return false;
  if (!s->techs) return r.Fail();
  for (u32 t = 0; t < kTechRecords; ++t) s->techs[t].Read(r);
  return r.ok();
}

void Commit(LoadState* s, bool paused) {
  linkStartup();
  for (u32 slot = 0; slot < kCompanySlots; ++slot) PlayerSlots[slot] = s->slots[slot];
  SendSlots();
  std::memcpy(ChosenWorldName, s->worldName, kWorldNameSize);
  CreateRegionMap();
  if (!CoreWorldMap || CoreWorldMap->RegionCount() + 1u != s->regions.size()) {
    // The map was read for the check but does not load now: no game can run.
    Refuse("the world's map does not load");
    ShutdownServer(0);
    UninitializeCore();
    return;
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
  TravelList = nullptr;
  std::copy(std::begin(s->monthlyRevenue), std::end(s->monthlyRevenue), MonthlyRevenue);
  std::copy(std::begin(s->yearlyScores), std::end(s->yearlyScores), YearlyScores);
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    delete Companies[slot];
    Companies[slot] = s->companies[slot];
    s->companies[slot] = nullptr;
  }
  // What Company::Load would have sent while it read.
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    Company* c = Companies[slot];
    if (!c) continue;
    for (Unit* u = c->units; u; u = u->nextInCompany) SendUnitCreated(u->region, *u);
    for (u32 h = 0; h < kHandSlots; ++h)
      if (c->hand[h]) SendCardDealt(1, slot, h, Cards().GetCardId(c->hand[h]));
    SendResources(slot);
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (IsActive(PlayerSlots[slot])) SendRegions(slot);

  std::memcpy(templateScratch, s->scratch, sizeof templateScratch);
  templateScratchSet = true;
  WeekOfYear = s->weekOfYear;
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (IsActive(PlayerSlots[slot])) SendOfficeInfo(slot);

  ByteReader effects(s->effects.data(), s->effects.size());
  Cards().LoadEffects(effects);
  ComputerPlayersSeam().AIInitialize();

  FirstVisitHints = s->hints;
  ApplyMarketBlock(s->market);
  for (u32 t = 0; t < kTechRecords; ++t) TechnologyTable[t] = s->techs[t];
  if (Market) {
    std::string cards = std::string(Market->name) + ".dim";
    if (Market->ReadCardFile(cards.c_str()) == 1) Market->ReadCardFile("default.dim");
    // The welcome window of a program's first game shows it.
    ReadMarketIntroText((std::string(Market->name) + ".tech").c_str());
  }
  SendMarketData();
  BeginGameMode(kCoreStateRunning);
  if (paused) SendPauseState();
  // The date displays show the loaded day before the first step.
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (CoreLinks[slot]) SendDate(slot);
}

}  // namespace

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
  return 0;
}

u32 CoreSaveGame(platform::File& file) {
  ByteWriter w;
  CoreSaveGame(w);
  return file.Write(w.data(), w.size()) == w.size() ? 0 : 1;
}

u32 CoreLoadGame(std::span<const u8> bytes, std::size_t* used, bool paused) {
  auto state = std::make_unique<LoadState>();
  ByteReader r(bytes);
  if (!Parse(r, state.get())) {
    Refuse(r.ok() ? "the file is damaged" : "the file is cut short or damaged");
    return 1;
  }
  if (used) *used = r.position();
  Commit(state.get(), paused);
  return 0;
}

u32 CoreCheckSaveGame(std::span<const u8> bytes, std::size_t* used) {
  auto state = std::make_unique<LoadState>();
  ByteReader r(bytes);
  if (!Parse(r, state.get())) {
    Refuse(r.ok() ? "the file is damaged" : "the file is cut short or damaged");
    return 1;
  }
  if (used) *used = r.position();
  return 0;
}

u32 CoreLoadGame(platform::File& file) {
  const std::int64_t start = file.Tell();
  const std::int64_t length = file.Length();
  if (start < 0 || length < start || length - start > kMaxSaveBytes) {
    Refuse("the file cannot be read");
    return 1;
  }
  std::vector<u8> bytes(static_cast<std::size_t>(length - start));
  if (!bytes.empty() && file.Read(bytes.data(), bytes.size()) != bytes.size()) {
    file.Seek(start);
    Refuse("the file cannot be read");
    return 1;
  }
  std::size_t used = 0;
  if (CoreLoadGame(bytes, &used) != 0) {
    file.Seek(start);
    return 1;
  }
  file.Seek(start + static_cast<std::int64_t>(used));
  return 0;
}
