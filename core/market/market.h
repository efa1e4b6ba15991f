// The market: attribute names, the product type, technology templates, the
// initial product and the reference price, read from the market file; the
// technology table read from the technology file; and the card file's values.
//
// Every reader parses a text held in memory (the *Text functions); the path
// versions load the whole file first. The readers work on the global product
// types and, while they run, make this description the global Market (the
// product totals read it). A
// reader that fails leaves what it had already read (the template list is
// cleared at the start of a market read).
#pragma once

#include <span>

#include "base/bytes.h"
#include "product/product_design.h"
#include "product/product_type.h"
#include "product/research_project.h"
#include "world/world.h"

constexpr u32 kTypeNameSize = 40;
constexpr u32 kUnitTextSize = 15;
constexpr u32 kInitialDesigns = 5;
constexpr u32 kComponentNameSize = 10;
constexpr u32 kDefaultMarketBaseValue = 2000;

struct MarketDescription {
  char name[kNameSize];
  u16 typeCount;
  char typeName[kTypeNameSize];
  char attributeName[kAttributes][kNameSize];
  char attributeUnit[kAttributes][kUnitTextSize];
  u8 reserved[32];  // not set by the reader; 16 of them go to clients
  u16 attributeCount;
  u16 maximumQuality;
  u32 baseSum;
  ResearchProject* templates;  // reverse file order
  ProductDesign initialDesign[kInitialDesigns];
  char defaultComponentName[kComponentNameSize];
  u32 bestTechScore;
  u32 marketBaseValue;  // dollars
  u8 cardCount;
  // The initial design's technology ids as the market file lists them.
  u32 initialDesignIds[kMaxProductTypes];

  MarketDescription();
  ~MarketDescription();
  MarketDescription(const MarketDescription&) = delete;
  MarketDescription& operator=(const MarketDescription&) = delete;

  // 0 read, 1 not read.
  [[nodiscard]] u32 ReadMarket(const char* path);
  [[nodiscard]] u32 ReadMarketText(std::span<const u8> text);
  // 0 read, 1 when the file cannot be opened or read.
  u32 ReadCardFile(const char* path);
  [[nodiscard]] u32 ReadCardText(std::span<const u8> text);
  [[nodiscard]] u32 ReadTechnologies(const char* path);
  [[nodiscard]] u32 ReadTechnologyText(std::span<const u8> text);

  // Installs the listed ids' templates in initial design 0 and sets its
  // price (attribute 2 x 1.6); its design id is 0.
  void InstallDesignTechnologies(u8 types);
  void ComputeMaxQuality();
  void ComputeBaseSum();
  // The template with that id, or null.
  ResearchProject* FindTemplate(u32 id) const;
  void FreeTemplates();
};

// The one market description (null before GameInitialize reads "comp.mar");
// in CoreMarket below.
extern MarketDescription*& Market;

// A design's totals over the market's attributes (none without a market),
// and the market's best tech score: a design that reaches it raises it and
// calls the best score's follower.
void RecomputeTotals(ProductDesign& design);
// Installs a done project in the design (pointer and id); the totals follow
// in any case.
void InstallInDesign(ProductDesign& design, ResearchProject* project);
// What follows the market's best tech score: the Core's companies' quality
// targets (product/quality.h), set by world/world_state.cpp in every program
// that holds the Core's companies; none in one without them.
using BestTechScoreFollower = void (*)();
void SetBestTechScoreFollower(BestTechScoreFollower follower);

// One technology description, indexed by technology id.
struct TechRecord {
  char name[kNameSize];
  char description[512];
  u8 prerequisite1;
  u8 prerequisite2;
  u8 thirdValue;
  u8 unused547[9];
  u32 ratingChange[6];  // attributes 1..6
  u8 unused580[4];
  u32 researchCost;
  u8 unused588[4];

  void Write(ByteWriter& w) const;
  // False on a short stream or a prerequisite outside the table (the
  // stream stays good then).
  bool Read(ByteReader& r);
  bool operator==(const TechRecord&) const = default;
};
constexpr std::size_t kTechRecordSize = kNameSize + 512 + 3 + 9 + 24 + 4 + 4 + 4;
static_assert(kTechRecordSize == 592);

constexpr u32 kTechLevelIdCount = 14;
constexpr u32 kMarketIntroSize = 1024;

// What the market's files put in the process, as a fresh one has it: no
// description and empty technologies. The files fill it before a game; the
// tests start from ResetCoreMarket. The description is the reader's, not
// deleted here.
struct CoreMarketState {
  MarketDescription* Market = nullptr;
  TechRecord TechnologyTable[kTechRecords] = {};
  u8 TechLevelIds[kTechLevelIdCount] = {};
  u8 TechBookIndex = 0;
  char MarketIntroText[kMarketIntroSize] = {};

  bool operator==(const CoreMarketState&) const = default;
};
extern CoreMarketState CoreMarket;
void ResetCoreMarket();

extern TechRecord (&TechnologyTable)[kTechRecords];
extern u8 (&TechLevelIds)[kTechLevelIdCount];
extern u8& TechBookIndex;
extern char (&MarketIntroText)[kMarketIntroSize];
// Reads only the head of a ".tech" file, its introduction line and the ids
// of the product's technology levels, which a saved game does not hold (it
// keeps its own technologies); both stay as they were when the file is
// missing.
void ReadMarketTechHead(const char* path);

// The file access the path readers open files through; null (the default)
// uses one of the market module's own.
class DiskData;
void SetMarketFileAccess(DiskData* disk);

// Reloads the market's picture library and its "techs" book after the
// technology file was read, returning the book's index (TechBookIndex). The
// default (none installed) leaves TechBookIndex as it is.
using TechBookLoader = u8 (*)(const char* marketName);
void SetTechBookLoader(TechBookLoader loader);
