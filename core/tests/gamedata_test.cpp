// The game's own data files (markets, technology files, card file, credits)
// as built into the data folder, read back with the game's readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "market/market.h"
#include "market/text_lines.h"
#include "platform/path.h"
#include "product/product_type.h"
#include "seams/cards.h"
#include "sim/offices.h"
#include "sim_world.h"
#include "testing/core_reset.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 kMinResearchCost = 501;  // the research screen sends nothing cheaper
constexpr u32 kTechLinesPerRecord = 12;
constexpr u32 kTechHeadLines = 1 + kTechLevelIdCount;
constexpr u32 kCardLinesPerRecord = 10;

fs::path DataPath(const std::string& name) {
  return fs::path(VENDARIA_DATA_DIR) / name;
}

std::vector<u8> FileBytes(const std::string& name) {
  std::ifstream in(DataPath(name), std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// Every line the game's line reader hands to a reader, in order.
std::vector<std::string> ValueLines(const std::string& name) {
  std::vector<u8> bytes = FileBytes(name);
  LineReader reader(bytes);
  std::vector<std::string> lines;
  while (char* line = reader.ReadNextValueLine()) lines.emplace_back(line);
  return lines;
}

// The market names, from the "*.qmr" files of the data folder.
std::vector<std::string> MarketNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(VENDARIA_DATA_DIR))
    if (e.path().extension() == ".qmr") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

i32 Change(const TechRecord& t, u32 attribute) {
  return static_cast<i32>(t.ratingChange[attribute - 1]);
}

class GameData : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    if (!fs::exists(DataPath("comp.mar"))) GTEST_SKIP() << "the data folder has not been built";
    platform::SetDataFolder(VENDARIA_DATA_DIR);
  }
  // The readers fill globals; leave them as a fresh process has them.
  void TearDown() override {
    platform::SetDataFolder("");
    for (TechRecord& t : TechnologyTable) t = TechRecord{};
    for (ProductType*& t : ProductTypes) {
      delete t;
      t = nullptr;
    }
  }
};

TEST_F(GameData, LineFilesHaveNoEmptyLineNoCommentAndEndInLineFeed) {
  std::vector<std::string> files{"comp.mar", "default.dim"};
  for (const std::string& m : MarketNames()) {
    files.push_back(m + ".qmr");
    files.push_back(m + ".tech");
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::vector<u8> bytes = FileBytes(file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n') << "a last line without LF is never read";
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find(';'), std::string::npos) << "the reader would cut the line there";
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "empty line";
    EXPECT_NE(text[0], '\n');
  }
}

TEST_F(GameData, EveryMarketReadsAndStartsWithAPlayableProduct) {
  std::vector<std::string> markets = MarketNames();
  ASSERT_GE(markets.size(), 2u);
  std::vector<std::string> files{"comp.mar"};
  for (const std::string& m : markets) files.push_back(m + ".qmr");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    MarketDescription market;
    ASSERT_EQ(market.ReadMarket(file.c_str()), 0u);
    std::string name = market.name;
    EXPECT_LE(name.size(), 11u) << "the wire carries 12 bytes";
    if (file != "comp.mar") {
      EXPECT_TRUE(SameIgnoringCase(name, fs::path(file).stem().string()))
          << "clients load the technology file by the market's name";
    }
    EXPECT_TRUE(fs::exists(DataPath(name + ".tech")));
    EXPECT_TRUE(market.attributeCount == 7 || market.attributeCount == 8);
    ASSERT_EQ(market.typeCount, 1);
    const ProductType& type = *ProductTypes[0];
    EXPECT_TRUE(type.IsInverted(1));
    EXPECT_TRUE(type.IsInverted(2));
    for (u32 a = 1; a < market.attributeCount; ++a) {
      EXPECT_NE(market.attributeName[a][0], '\0') << a;
      EXPECT_LT(type.minimum[a], type.maximum[a]) << a;
      EXPECT_LE(type.minimum[a], type.base[a]) << a;
      EXPECT_LE(type.base[a], type.maximum[a]) << a;
    }
    EXPECT_GT(market.maximumQuality, 0);

    const ProductDesign& design = market.initialDesign[0];
    ASSERT_NE(design.installed, nullptr) << "the initial product names no template";
    EXPECT_NE(design.name[0], '\0');
    EXPECT_GT(design.attribute[1], 0u);
    EXPECT_GT(design.attribute[2], 0u);
    EXPECT_GT(design.techScore, 0u);
    // The starting price is 1.6 x the unit cost; it should sit near the
    // reference price, or the price rating punishes the first weeks.
    EXPECT_GE(design.price, market.marketBaseValue * 8 / 10);
    EXPECT_LE(design.price, market.marketBaseValue * 12 / 10);

    ASSERT_EQ(market.ReadTechnologies((name + ".tech").c_str()), 0u);
    for (ResearchProject* t = market.templates; t; t = t->next) {
      ASSERT_GE(t->id, 1u);
      ASSERT_LT(t->id, kTechRecords);
      EXPECT_STREQ(TechnologyTable[t->id].name, t->name) << "template " << t->id;
    }
  }
}

// Fills the technology table with a market's file and gives the number of
// records it holds.
u32 ReadTechFile(MarketDescription& market, const std::string& name) {
  for (TechRecord& t : TechnologyTable) t = TechRecord{};
  EXPECT_EQ(market.ReadTechnologies((name + ".tech").c_str()), 0u);
  u32 count = 0;
  for (u32 id = 1; id < kTechRecords; ++id)
    if (TechnologyTable[id].name[0]) count = id;
  return count;
}

TEST_F(GameData, TechnologyFilesAreReadWholeAndUncut) {
  for (const std::string& m : MarketNames()) {
    SCOPED_TRACE(m);
    MarketDescription market;
    u32 count = ReadTechFile(market, m);
    EXPECT_GE(count, 30u);
    EXPECT_LE(count, 60u);
    std::vector<std::string> lines = ValueLines(m + ".tech");
    ASSERT_EQ(lines.size(), kTechHeadLines + kTechLinesPerRecord * count)
        << "a record is incomplete";
    EXPECT_EQ(MarketIntroText, lines[0]);
    std::set<std::string> names;
    for (u32 id = 1; id <= count; ++id) {
      const TechRecord& t = TechnologyTable[id];
      std::size_t at = kTechHeadLines + kTechLinesPerRecord * (id - 1);
      EXPECT_EQ(t.name, lines[at]) << "name cut, technology " << id;
      EXPECT_EQ(t.description, lines[at + 1]) << "description cut, technology " << id;
      EXPECT_TRUE(names.insert(t.name).second) << "two technologies called " << t.name;
    }
  }
}

TEST_F(GameData, TechnologyTreesCanBeResearchedToTheEnd) {
  for (const std::string& m : MarketNames()) {
    SCOPED_TRACE(m);
    MarketDescription market;
    ASSERT_EQ(market.ReadMarket((m + ".qmr").c_str()), 0u);
    u32 count = ReadTechFile(market, m);
    std::set<u32> templates;
    for (ResearchProject* t = market.templates; t; t = t->next) templates.insert(t->id);

    for (u32 id = 1; id <= count; ++id) {
      const TechRecord& t = TechnologyTable[id];
      for (u8 p : {t.prerequisite1, t.prerequisite2})
        EXPECT_TRUE(p == 0 || (p <= count && TechnologyTable[p].name[0]))
            << id << " needs " << int(p);
      if (templates.count(id))
        EXPECT_EQ(t.researchCost, 0u) << "the starting design is never offered";
      else
        EXPECT_GE(t.researchCost, kMinResearchCost) << id;
    }

    // Research as the research screen offers it: a technology whose two
    // prerequisites are known and whose cost is not 0. Everything but the
    // starting design must become known, and researching it all must leave
    // a product that can still be built.
    std::vector<bool> known(kTechRecords, false);
    known[0] = true;
    auto isKnown = [&](u32 id) { return id < kTechRecords && known[id]; };
    i64 total[kAttributes] = {};
    for (u32 a = 0; a < market.attributeCount; ++a) total[a] = market.initialDesign[0].attribute[a];
    for (bool grew = true; grew;) {
      grew = false;
      for (u32 id = 1; id <= count; ++id) {
        const TechRecord& t = TechnologyTable[id];
        if (known[id] || t.researchCost == 0 || !isKnown(t.prerequisite1) ||
            !isKnown(t.prerequisite2))
          continue;
        known[id] = grew = true;
        for (u32 a = 1; a <= 6 && a < market.attributeCount; ++a) total[a] += Change(t, a);
      }
    }
    for (u32 id = 1; id <= count; ++id)
      EXPECT_EQ(known[id], !templates.count(id)) << "technology " << id;
    EXPECT_GE(total[1], 1) << "production points per unit";
    EXPECT_GE(total[2], market.marketBaseValue / 20) << "unit cost";

    // Computer players look for a technology that improves the attribute a
    // region wishes for: every rated attribute and the two costs need one.
    for (u32 a = 1; a < market.attributeCount && a <= 6; ++a) {
      bool improved = false;
      for (u32 id = 1; id <= count; ++id) {
        i32 d = Change(TechnologyTable[id], a);
        improved |= (a <= 2) ? d < 0 : d > 0;
      }
      EXPECT_TRUE(improved) << "no technology improves attribute " << a;
    }

    std::set<u8> ladder;
    for (u8 id : TechLevelIds) {
      EXPECT_TRUE(id >= 1 && id <= count && isKnown(id)) << "level technology " << int(id);
      EXPECT_TRUE(ladder.insert(id).second) << "level technology twice: " << int(id);
    }
  }
}

// Research at the pace of the Core's own figures: one office whose laboratory
// is built at the start and raised a level whenever the last level stands,
// every level staffed to its capacity. Along the way the company researches
// the cheapest technology of the first tier, then everything the cheapest
// technology of the last tier needs, in file order. Points a week come from
// the Core's office output.
struct Pace {
  u32 firstWeek = 0;  // the first technology finished
  u32 lastWeek = 0;   // the last tier reached and finished
};

Pace ResearchPace(const std::string& marketName) {
  // The world comes first: making it clears the technology table.
  SimWorld world(GraphMap::Chain(1));
  MarketDescription market;
  const u32 count = ReadTechFile(market, marketName);
  world.AddCompany(0);
  Office* office = world.AddOffice(0, 1);
  u32 cheapestFirst = 0, cheapestLast = 0, lastTier = 0;
  for (u32 id = 1; id <= count; ++id) {
    const TechRecord& t = TechnologyTable[id];
    if (t.researchCost == 0) continue;
    if (t.thirdValue == 1 &&
        (!cheapestFirst || t.researchCost < TechnologyTable[cheapestFirst].researchCost))
      cheapestFirst = id;
    if (t.thirdValue > lastTier ||
        (t.thirdValue == lastTier && t.researchCost < TechnologyTable[cheapestLast].researchCost)) {
      lastTier = t.thirdValue;
      cheapestLast = id;
    }
  }
  // The last technology with every prerequisite it needs, in file order
  // (prerequisites come earlier), after the first one.
  std::vector<bool> wanted(count + 1, false);
  wanted[cheapestLast] = true;
  for (u32 id = cheapestLast; id >= 1; --id)
    if (wanted[id])
      for (u8 p : {TechnologyTable[id].prerequisite1, TechnologyTable[id].prerequisite2})
        if (p && TechnologyTable[p].researchCost) wanted[p] = true;
  std::vector<u32> order{cheapestFirst};
  for (u32 id = 1; id <= count; ++id)
    if (wanted[id] && id != cheapestFirst) order.push_back(id);

  Pace pace;
  u32 level = 0, building = 0;
  u32 progress = 0;
  std::size_t at = 0;
  for (u32 week = 1; week <= 2000 && at < order.size(); ++week) {
    const u32 entry = BuildingEntry(BuildingKind::kLab, level + 1);
    if (level + 1 < kBuildingLevels && BuildingTable.staffCapacity[entry]) {
      if (!building) building = BuildingTable.buildWeeks[entry];
      if (--building == 0) {
        ++level;
        office->level[BuildingKind::kLab] = static_cast<u8>(level);
        office->staff.count[StaffKind::kEngineers] =
            BuildingTable.staffCapacity[BuildingEntry(BuildingKind::kLab, level)];
        office->staff.Recompute();
      }
    }
    progress += OfficeOutput(0, StaffKind::kEngineers);
    while (at < order.size() && progress >= TechnologyTable[order[at]].researchCost) {
      progress -= TechnologyTable[order[at]].researchCost;
      if (at == 0) pace.firstWeek = week;
      if (++at == order.size()) pace.lastWeek = week;
    }
  }
  return pace;
}

TEST_F(GameData, ResearchReachesTheLastTierWithinATenYearGame) {
  for (const std::string& m : MarketNames()) {
    SCOPED_TRACE(m);
    const Pace pace = ResearchPace(m);
    std::printf("%s: first technology in week %u, the last tier in week %u\n", m.c_str(),
                pace.firstWeek, pace.lastWeek);
    EXPECT_GE(pace.firstWeek, 1u);
    EXPECT_LE(pace.firstWeek, 52u) << "the first technology within the first game year";
    EXPECT_GE(pace.lastWeek, 3 * 52u) << "the last tier should stay a goal for years";
    EXPECT_LE(pace.lastWeek, 10 * 52u) << "the last tier within ten game years";
  }
}

TEST_F(GameData, CardFileSetsAllEightyFourCardsUncut) {
  MarketDescription market;
  ASSERT_EQ(market.ReadCardFile("default.dim"), 0u);
  EXPECT_EQ(market.cardCount, kCardKinds);
  std::vector<std::string> lines = ValueLines("default.dim");
  ASSERT_EQ(lines.size(), 1 + kCardLinesPerRecord * kCardKinds);
  for (u32 id = 0; id < kCardKinds; ++id) {
    SCOPED_TRACE(id);
    const CardValues& card = *Cards().GetCardValues(id);
    std::size_t at = 1 + kCardLinesPerRecord * id;
    EXPECT_EQ(card.name, lines[at]);
    EXPECT_EQ(card.rules, lines[at + 1]);
    EXPECT_EQ(card.firstNews, lines[at + 7]);
    EXPECT_EQ(card.secondNews, lines[at + 8]);
    // Above 5 the deck's progress bonus would turn negative.
    EXPECT_LE(card.baseWeight, 5);
  }
}

TEST_F(GameData, CardAmountsThatTheCardsDivideOrCountBy) {
  MarketDescription market;
  ASSERT_EQ(market.ReadCardFile("default.dim"), 0u);
  struct Case {
    u32 id;
    u32 minimum;
    const char* why;
  };
  const Case cases[] = {
      {0, 1, "grant in dollars"},
      {1, 1, "grant in dollars"},
      {18, 1, "morale bonus"},
      {19, 1, "strike weeks"},
      {20, 1, "boycott years"},
      {21, 1, "standardization weeks"},
      {25, 100, "desire factor x 100: below 100 wipes the desire out"},
      {26, 100, "desire factor x 100: below 100 wipes the desire out"},
      {27, 1, "divisor of the leader's cash"},
      {36, 1, "resource points"},
      {39, 1, "strike weeks"},
      {40, 1, "boycott weeks"},
      {63, 1, "stock threshold"},
      {64, 1, "stock threshold"},
      {65, 1, "price in dollars"},
      {66, 1, "price in dollars"},
      {67, 1, "price in dollars"},
  };
  for (const Case& c : cases)
    EXPECT_GE(Cards().GetCardValues(c.id)->amount, c.minimum) << c.id << ": " << c.why;
}

// A market's stock grows with the units its production points build: the
// stock thresholds of the dumping cards, counted in production points of the
// starting design, must be the same in every market. The Core reads the
// market's own card file and falls back on the shared one.
TEST_F(GameData, DumpingThresholdsFollowEachMarketsProductionPoints) {
  std::vector<u64> points63, points64;
  for (const std::string& m : MarketNames()) {
    SCOPED_TRACE(m);
    MarketDescription market;
    ASSERT_EQ(market.ReadMarket((m + ".qmr").c_str()), 0u);
    const std::string own = m + ".dim";
    ASSERT_EQ(market.ReadCardFile(fs::exists(DataPath(own)) ? own.c_str() : "default.dim"), 0u);
    const u64 perUnit = market.initialDesign[0].attribute[1];
    ASSERT_GT(perUnit, 0u);
    points63.push_back(perUnit * Cards().GetCardValues(63)->amount);
    points64.push_back(perUnit * Cards().GetCardValues(64)->amount);
    EXPECT_STREQ(Cards().GetCardValues(63)->name, "AntiDumping");
  }
  for (std::size_t i = 1; i < points63.size(); ++i) {
    EXPECT_EQ(points63[i], points63[0]) << MarketNames()[i];
    EXPECT_EQ(points64[i], points64[0]) << MarketNames()[i];
  }
}

TEST_F(GameData, CreditLinesFitTheCreditsWindow) {
  std::vector<u8> bytes = FileBytes("base.qrg");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\n');
  std::size_t length = 0;
  for (u8 c : bytes) {
    if (c == '\n') {
      length = 0;
      continue;
    }
    EXPECT_GE(c, 0x20);
    EXPECT_LE(++length, 59u) << "the window cuts a line at 59 characters";
  }
}

}  // namespace
