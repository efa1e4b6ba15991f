// Market file layout (one value a line; blank lines and comments skipped):
//   market name
//   N                    market base value = N + 3
//   names of attributes 0, 1, 2
//   M                    attribute count = M + 3 (at most 8)
//   per extra attribute: its name, then its unit text ("NULL" for none)
//   ...                  skipped up to the first '#' line
//   # type name          one product type section (a second one is skipped)
//   p0 p2 p1 p3          the type's four parameters
//   ...                  skipped up to and including a '#' separator
//   inverted attribute minimum base maximum     (lines up to a '#')
//   a b scale                                   (ratio lines up to a '#')
//   # template name      templates, each: name line, id line, values line;
//   id                   other lines skipped up to the next '#' line; a line
//   v0 v1 ...            beginning with "##" ends them
//   ...                  skipped up to "#PRODUCTS" (ends the sections)
//   # design name        the initial product
//   id ...               one technology id per type
#include "market/market.h"

#include <cstring>
#include <new>
#include <vector>

#include "base/numeric.h"
#include "files/disk_data.h"
#include "market/text_lines.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "platform/file.h"
#include "product/product_type.h"
#include "seams/cards.h"

CoreMarketState CoreMarket;
MarketDescription*& Market = CoreMarket.Market;
TechRecord (&TechnologyTable)[kTechRecords] = CoreMarket.TechnologyTable;
u8 (&TechLevelIds)[kTechLevelIdCount] = CoreMarket.TechLevelIds;
u8& TechBookIndex = CoreMarket.TechBookIndex;
char (&MarketIntroText)[kMarketIntroSize] = CoreMarket.MarketIntroText;

namespace {
BestTechScoreFollower bestScoreFollower = nullptr;
}  // namespace

void ResetCoreMarket() {
  CoreMarket = CoreMarketState{};
}

void SetBestTechScoreFollower(BestTechScoreFollower follower) {
  bestScoreFollower = follower;
}

void RecomputeTotals(ProductDesign& design) {
  // One product type, so the one installed technology belongs to type 0.
  const ProductType* type = Market && Market->typeCount > 0 ? ProductTypes[0] : nullptr;
  design.SumTotals(Market ? Market->attributeCount : 0, type);
  if (Market && design.techScore >= Market->bestTechScore) {
    Market->bestTechScore = design.techScore;
    if (bestScoreFollower) bestScoreFollower();
  }
}

void InstallInDesign(ProductDesign& design, ResearchProject* project) {
  design.Install(project);
  RecomputeTotals(design);
}

namespace {

constexpr u32 kMaxCardRecords = kCardKinds;
constexpr u32 kMaxTechRecordsInFile = kTechRecords - 1;
constexpr u32 kNumberSlots = 16;

TechBookLoader techBookLoader = nullptr;

bool IsHash(const char* line) {
  return line && line[0] == '#';
}

// The text after '#' without its leading blanks.
char* HeaderText(char* line) {
  return StripLeadingBlanks(line + 1);
}

// Makes a description the global Market while one of its readers runs.
class MarketScope {
 public:
  explicit MarketScope(MarketDescription* market) : saved_(Market) { Market = market; }
  ~MarketScope() { Market = saved_; }

 private:
  MarketDescription* saved_;
};

DiskData* fileAccess = nullptr;

DiskData& Disk() {
  if (fileAccess) return *fileAccess;
  static MemManager memory("Market");
  static DiskData own(&memory);
  return own;
}

// Loads a whole file; false when it cannot be opened or read.
bool LoadWholeFile(const char* path, std::vector<u8>* out) {
  DiskData& disk = Disk();
  platform::File* file = nullptr;
  if (!path || disk.OpenFileR(path, &file) != kOk) {
    DebugMessage("ReadMarket file does not exist");
    return false;
  }
  DebugMessage("ReadMarket file exists");
  u8 first = 0;
  std::int64_t length = file->Length();
  if (file->Read(&first, 1) != 1 || length <= 0 || length > (std::int64_t{1} << 30)) {
    DebugMessage(FormatDebugText("File Access check: fread error %d", 0));
    (void)disk.CloseFile(&file);  // only read
    return false;
  }
  out->resize(static_cast<std::size_t>(length));
  (*out)[0] = first;
  bool whole = file->Read(out->data() + 1, out->size() - 1) == out->size() - 1;
  (void)disk.CloseFile(&file);  // only read
  if (!whole) DebugMessage("File read error in ReadMarket");
  return whole;
}

}  // namespace

void SetMarketFileAccess(DiskData* disk) {
  fileAccess = disk;
}

void SetTechBookLoader(TechBookLoader loader) {
  techBookLoader = loader;
}

MarketDescription::MarketDescription() {
  std::memset(name, 0, sizeof name);
  typeCount = 0;
  std::memset(typeName, 0, sizeof typeName);
  std::memset(attributeName, 0, sizeof attributeName);
  std::memset(attributeUnit, 0, sizeof attributeUnit);
  std::memset(reserved, 0, sizeof reserved);
  attributeCount = 0;
  maximumQuality = 0;
  baseSum = 0;
  templates = nullptr;
  CopyName(defaultComponentName, sizeof defaultComponentName, "Prestige");
  bestTechScore = 0;
  marketBaseValue = kDefaultMarketBaseValue;
  cardCount = 0;
  for (u32& id : initialDesignIds) id = 0;
}

MarketDescription::~MarketDescription() {
  for (ProductDesign& d : initialDesign) d.installed = nullptr;
  FreeTemplates();
}

void MarketDescription::FreeTemplates() {
  for (ProductDesign& d : initialDesign)
    if (d.installed) d.installed = nullptr;
  FreeResearchList(templates);
}

ResearchProject* MarketDescription::FindTemplate(u32 id) const {
  for (ResearchProject* p = templates; p; p = p->next)
    if (p->id == id) return p;
  return nullptr;
}

u32 MarketDescription::ReadMarket(const char* path) {
  std::vector<u8> text;
  if (!LoadWholeFile(path, &text)) return 1;
  return ReadMarketText(text);
}

u32 MarketDescription::ReadMarketText(std::span<const u8> text) {
  MarketScope scope(this);
  FreeTemplates();
  LineReader lines(text);
  unsigned long numbers[kNumberSlots] = {};

  char* line = lines.ReadNextValueLine();
  if (!line) return 1;
  CopyName(name, sizeof name, line);

  if (!(line = lines.ReadNextValueLine())) return 1;
  marketBaseValue = static_cast<u32>(LeadingNumber(line)) + 3;
  maximumQuality = 0;
  bestTechScore = 0;

  for (u32 a = 0; a < 3; ++a) {
    if (!(line = lines.ReadNextValueLine())) return 1;
    CopyName(attributeName[a], kNameSize, line);
    std::memset(attributeUnit[a], 0, kUnitTextSize);
  }
  CopyName(attributeUnit[1], kUnitTextSize, "Std");

  if (!(line = lines.ReadNextValueLine())) return 1;
  i64 count = i64{LeadingNumber(line)} + 3;
  // More attributes than a product has are cut; their lines are skipped
  // with the other lines before the first section.
  attributeCount = static_cast<u16>(count < 3 ? 3 : count > kAttributes ? kAttributes : count);
  for (u32 a = 3; a < attributeCount; ++a) {
    if (!(line = lines.ReadNextValueLine())) return 1;
    CopyName(attributeName[a], kNameSize, line);
    if (!(line = lines.ReadNextValueLine())) return 1;
    if (std::strcmp(line, "NULL") == 0)
      std::memset(attributeUnit[a], 0, kUnitTextSize);
    else
      CopyName(attributeUnit[a], kUnitTextSize, line);
  }

  for (ProductType*& t : ProductTypes) {
    delete t;
    t = nullptr;
  }
  u32 sections = 0;
  do line = lines.ReadNextValueLine();
  while (line && !IsHash(line));

  // One pass per section header; `line` holds the header on entry.
  while (line) {
    if (sections >= kMaxProductTypes) {
      // No room for a second type: skip it whole.
      while ((line = lines.ReadNextValueLine()) && std::strncmp(line, "#PRODUCTS", 9) != 0) {
      }
      break;
    }
    u16 slot = static_cast<u16>(sections);
    ProductType* type = new (std::nothrow) ProductType(slot);
    if (!type) return 1;
    ProductTypes[slot] = type;
    ++sections;
    CopyName(type->name, kNameSize, HeaderText(line));
    CopyName(typeName, kTypeNameSize, HeaderText(line));

    if (!(line = lines.ReadNextValueLine())) break;
    ParseNumberList(line, numbers, 4);
    type->parameter[0] = static_cast<u16>(numbers[0]);
    type->parameter[2] = static_cast<u16>(numbers[1]);
    type->parameter[1] = static_cast<u16>(numbers[2]);
    type->parameter[3] = static_cast<u16>(numbers[3]);

    do line = lines.ReadNextValueLine();
    while (line && !IsHash(line));
    if (!line) break;

    while ((line = lines.ReadNextValueLine()) && !IsHash(line)) {
      ParseNumberList(line, numbers, 5);
      type->SetAttribute(numbers[0] != 0, static_cast<u16>(numbers[1]),
                         static_cast<u16>(numbers[2]), static_cast<u16>(numbers[3]),
                         static_cast<u16>(numbers[4]));
    }
    if (!line) break;

    while ((line = lines.ReadNextValueLine()) && !IsHash(line)) {
      ParseNumberList(line, numbers, 3);
      type->SetRatio(static_cast<u16>(numbers[0]), static_cast<u16>(numbers[1]),
                     static_cast<u16>(numbers[2]));
    }
    if (!line) break;

    // Templates: `line` is the '#' line that ended the ratios.
    while (line && line[1] != '#') {
      ResearchProject base;
      base.cost = 5;
      base.progress = 5;
      base.flags = ResearchFlag::kNew | ResearchFlag::kTemplate | ResearchFlag::kDone;
      base.clientWord2 = 8;
      for (float& w : base.weight) w = 0.0f;
      base.typeSlot = slot;
      CopyName(base.name, kNameSize, HeaderText(line));
      if (!(line = lines.ReadNextValueLine())) break;
      i32 id = LeadingNumber(line);
      if (!(line = lines.ReadNextValueLine())) break;
      ParseNumberList(line, numbers, attributeCount);
      // Technology ids index the technology table; others are refused.
      if (id >= 0 && static_cast<u32>(id) < kTechRecords) {
        base.id = static_cast<u32>(id);
        for (u32 a = 0; a < attributeCount; ++a) base.value[a] = static_cast<u32>(numbers[a]);
        base.ComputeWeights();
        ResearchProject* project = new (std::nothrow) ResearchProject(base);
        if (!project) return 1;
        project->next = templates;
        templates = project;
      }
      do line = lines.ReadNextValueLine();
      while (line && !IsHash(line));
    }
    if (!line) break;

    do line = lines.ReadNextValueLine();
    while (line && !IsHash(line));
    if (line && std::strncmp(line, "#PRODUCTS", 9) == 0) break;
  }

  typeCount = static_cast<u16>(sections);
  for (u32 t = 0; t < sections; ++t) ProductTypes[t]->ResetWeights();

  ProductDesign& design = initialDesign[0];
  design.installed = nullptr;
  design.installedId = kNoResearchId;
  u32 designIds[kMaxProductTypes] = {};
  u32 idCount = 0;
  do line = lines.ReadNextValueLine();
  while (line && !IsHash(line));
  if (line) {
    design.SetName(HeaderText(line));
    if ((line = lines.ReadNextValueLine())) {
      ParseNumberList(line, numbers, typeCount);
      for (u32 t = 0; t < typeCount; ++t) designIds[t] = static_cast<u32>(numbers[t]);
      idCount = typeCount;
    }
  }
  for (u32 t = 0; t < kMaxProductTypes; ++t) initialDesignIds[t] = t < idCount ? designIds[t] : 0;
  InstallDesignTechnologies(static_cast<u8>(idCount));
  ComputeMaxQuality();
  ComputeBaseSum();
  return 0;
}

void MarketDescription::InstallDesignTechnologies(u8 types) {
  MarketScope scope(this);
  ProductDesign& design = initialDesign[0];
  design.installed = nullptr;
  design.installedId = kNoResearchId;
  u32 n = types < kMaxProductTypes ? types : kMaxProductTypes;
  for (u32 t = 0; t < n; ++t) {
    ResearchProject* project = FindTemplate(initialDesignIds[t]);
    if (project) InstallInDesign(design, project);
  }
  design.designWord = 8;
  design.flags = kDesignCompanyFlags;
  RecomputeTotals(design);
  design.price = SaturatingCast<u32>(static_cast<double>(design.attribute[2]) * 1.6);
  // The Core gives each company's copy a design id of its own
  // (InitializeCore); a read, a joiner's too, takes none of the Core's ids.
  design.designId = 0;
}

void MarketDescription::ComputeMaxQuality() {
  u16 best = 0;
  for (u32 a = 3; a < attributeCount && a < kAttributes; ++a) {
    u16 sum = 0;
    for (u32 t = 0; t < typeCount && t < kMaxProductTypes; ++t) {
      const ProductType* type = ProductTypes[t];
      if (!type) continue;
      sum = static_cast<u16>(type->IsInverted(a) ? sum - type->minimum[a] : sum + type->maximum[a]);
    }
    if (a == 3 || sum > best) best = sum;
  }
  maximumQuality = best;
}

void MarketDescription::ComputeBaseSum() {
  i32 sum = 0;
  for (u32 t = 0; t < typeCount && t < kMaxProductTypes; ++t) {
    const ProductType* type = ProductTypes[t];
    if (type && !type->IsInverted(0)) sum += static_cast<i16>(type->maximum[0]);
  }
  baseSum = static_cast<u32>(sum);
}

u32 MarketDescription::ReadCardFile(const char* path) {
  std::vector<u8> text;
  if (!LoadWholeFile(path, &text)) return 1;
  return ReadCardText(text);
}

u32 MarketDescription::ReadCardText(std::span<const u8> text) {
  LineReader lines(text);
  char* line = lines.ReadNextValueLine();
  if (!line) return 0;
  cardCount = static_cast<u8>(LeadingNumber(line));
  // Each value replaces the card's own as it is read, so a record cut short
  // by the end of the file changes the fields it holds.
  for (u32 id = 0; id < kMaxCardRecords; ++id) {
    CardValues* card = Cards().GetCardValues(id);
    CardValues scratch;
    if (!card) card = &scratch;
    if (!(line = lines.ReadNextValueLine())) break;
    CopyName(card->name, sizeof card->name, line);
    if (!(line = lines.ReadNextValueLine())) break;
    CopyName(card->rules, sizeof card->rules, line);
    if (!(line = lines.ReadNextValueLine())) break;
    card->amount = static_cast<u32>(LeadingNumber(line));
    if (!(line = lines.ReadNextValueLine())) break;
    card->playPicture = static_cast<u32>(LeadingNumber(line));
    if (!(line = lines.ReadNextValueLine())) break;
    card->eventPicture = static_cast<u32>(LeadingNumber(line));
    if (!(line = lines.ReadNextValueLine())) break;
    card->baseWeight = static_cast<u8>(LeadingNumber(line));
    if (!(line = lines.ReadNextValueLine())) break;
    card->eventWeight = static_cast<u8>(LeadingNumber(line));
    if (!(line = lines.ReadNextValueLine())) break;
    CopyName(card->firstNews, sizeof card->firstNews, line);
    if (!(line = lines.ReadNextValueLine())) break;
    CopyName(card->secondNews, sizeof card->secondNews, line);
    if (!(line = lines.ReadNextValueLine())) break;
    card->newsKind = static_cast<u8>(LeadingNumber(line));
  }
  return 0;
}

// A technology id read from the technology file: ids index the technology
// table, so one past it becomes 99 (the unset prerequisite).
static u8 TechId(const char* line) {
  i32 id = LeadingNumber(line);
  return static_cast<u8>(id >= 0 && id < static_cast<i32>(kTechRecords) ? id : kTechRecords - 1);
}

void ReadMarketTechHead(const char* path) {
  std::vector<u8> text;
  if (!LoadWholeFile(path, &text)) return;
  LineReader lines(text);
  char* line = lines.ReadNextValueLine();
  if (line) CopyName(MarketIntroText, sizeof MarketIntroText, line);
  for (u32 i = 0; line && i < kTechLevelIdCount; ++i)
    if ((line = lines.ReadNextValueLine())) TechLevelIds[i] = TechId(line);
}

u32 MarketDescription::ReadTechnologies(const char* path) {
  std::vector<u8> text;
  if (!LoadWholeFile(path, &text)) return 1;
  return ReadTechnologyText(text);
}

u32 MarketDescription::ReadTechnologyText(std::span<const u8> text) {
  LineReader lines(text);
  char* line = lines.ReadNextValueLine();
  if (line) CopyName(MarketIntroText, sizeof MarketIntroText, line);
  for (u32 i = 0; line && i < kTechLevelIdCount; ++i)
    if ((line = lines.ReadNextValueLine())) TechLevelIds[i] = TechId(line);
  if (line) {
    for (u32 id = 1; id < kTechRecords; ++id) {
      TechnologyTable[id].prerequisite1 = 99;
      TechnologyTable[id].prerequisite2 = 99;
    }
  }
  for (u32 id = 1; line && id <= kMaxTechRecordsInFile; ++id) {
    TechRecord& t = TechnologyTable[id];
    if (!(line = lines.ReadNextValueLine())) break;
    CopyName(t.name, sizeof t.name, line);
    if (!(line = lines.ReadNextValueLine())) break;
    CopyName(t.description, sizeof t.description, line);
    if (!(line = lines.ReadNextValueLine())) break;
    t.prerequisite1 = TechId(line);
    if (!(line = lines.ReadNextValueLine())) break;
    t.prerequisite2 = TechId(line);
    if (!(line = lines.ReadNextValueLine())) break;
    t.thirdValue = static_cast<u8>(LeadingNumber(line));
    for (u32 j = 0; line && j < 6; ++j)
      if ((line = lines.ReadNextValueLine()))
        t.ratingChange[j] = static_cast<u32>(LeadingNumber(line));
    if (!line) break;
    if (!(line = lines.ReadNextValueLine())) break;
    t.researchCost = static_cast<u32>(LeadingNumber(line));
  }
  for (u32 j = 0; j < 6; ++j) {
    u32 sum = 0;
    for (const TechRecord& t : TechnologyTable) sum += t.ratingChange[j];
    DebugMessage(FormatDebugText("Rating %u changes %u", j + 1, sum));
  }
  if (techBookLoader) TechBookIndex = techBookLoader(name);
  return 0;
}

void TechRecord::Write(ByteWriter& w) const {
  w.Bytes(name, kNameSize);
  w.Bytes(description, sizeof description);
  w.U8(prerequisite1);
  w.U8(prerequisite2);
  w.U8(thirdValue);
  w.Bytes(unused547, sizeof unused547);
  for (u32 v : ratingChange) w.U32(v);
  w.Bytes(unused580, sizeof unused580);
  w.U32(researchCost);
  w.Bytes(unused588, sizeof unused588);
}

bool TechRecord::Read(ByteReader& r) {
  ReadFixedString(r, name, kNameSize);
  ReadFixedString(r, description, sizeof description);
  prerequisite1 = r.U8();
  prerequisite2 = r.U8();
  thirdValue = r.U8();
  r.Bytes(unused547, sizeof unused547);
  for (u32& v : ratingChange) v = r.U32();
  r.Bytes(unused580, sizeof unused580);
  researchCost = r.U32();
  r.Bytes(unused588, sizeof unused588);
  // The technology file's reader keeps prerequisites inside the table.
  return r.ok() && prerequisite1 < kTechRecords && prerequisite2 < kTechRecords;
}
