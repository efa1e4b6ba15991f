/*
 * Feeds sample texts to the market, card and technology readers and checks what they leave behind.
 * Market data lands in a MarketDescription, but product types, card values, technology records and
 * level ids land in global tables, so the tests that read market texts share a fixture that frees
 * the product types afterwards. The texts come from the builders in the fixtures header, edited to
 * give short, oversized or out-of-range input. The line and number helpers are tested on their
 * own, and a last test asks for files that do not exist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "market/market.h"
#include "market/research_ids.h"
#include "market/text_lines.h"
#include "market_fixtures.h"
#include "memory/debug_log.h"
#include "product/product_type.h"
#include "seams/cards.h"
#include "testing/core_reset.h"

namespace {

// Market points at this fixture's own object, so TearDown clears it before that object dies. The
// product types live in a global table and outlast the MarketDescription; without the delete they
// would carry over into the next test.
class MarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    Market = &market;
  }
  void TearDown() override {
    Market = nullptr;
    for (ProductType*& t : ProductTypes) {
      delete t;
      t = nullptr;
    }
  }
  MarketDescription market;
};

TEST(MarketLines, StringFunctions) {
  char text[] = " \t value ; comment  ";
  char* s = StripLeadingBlanks(text);
  EXPECT_STREQ(s, "value ; comment  ");
  EXPECT_STREQ(StripTrailingBlanks(StripComments(s)), "value");
  char onlyComment[] = "; all of it";
  EXPECT_STREQ(StripComments(onlyComment), "");

  // The output starts as 9, 9, 9 to show which entries stay untouched. With two or more numbers,
  // last is the final one found; otherwise it is out[2]. For "5 x 6" parsing stops at the x, so
  // only 5 is found and out[2] is still 9. A -1 wraps to the largest unsigned long.
  const struct {
    const char* text;
    int found;
    unsigned long first, last;
  } lists[] = {{"1 2 3", 3, 1, 3}, {"10,20 , 30", 3, 10, 30}, {"  7", 1, 7, 9}, {"5 x 6", 1, 5, 9},
               {"", 0, 9, 9},      {"-1 4", 2, 0ul - 1, 4}};
  for (const auto& l : lists) {
    unsigned long out[3] = {9, 9, 9};
    char buf[32];
    std::strcpy(buf, l.text);
    EXPECT_EQ(ParseNumberList(buf, out, 3), l.found) << l.text;
    EXPECT_EQ(out[0], l.first) << l.text;
    EXPECT_EQ(out[l.found > 1 ? l.found - 1 : 2], l.last) << l.text;
  }
  EXPECT_EQ(LeadingNumber(" 42abc"), 42);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  // Too large for an int: the result is held at the maximum instead of wrapping.
  EXPECT_EQ(LeadingNumber("99999999999"), 2147483647);

  std::string raw = "one\r\ntwo\n\nthree";
  LineReader lines(Bytes(raw));
  char line[kLineSize];
  EXPECT_EQ(lines.ReadRawLine(line), 1u);
  EXPECT_STREQ(line, "one");
  EXPECT_EQ(lines.ReadRawLine(line), 1u);
  EXPECT_STREQ(line, "two");
  LineReader values(Bytes(raw));
  EXPECT_STREQ(values.ReadNextValueLine(), "one");
  EXPECT_STREQ(values.ReadNextValueLine(), "two");
  EXPECT_EQ(values.ReadNextValueLine(), nullptr);  // "three" has no line end

  // The length is given because the literal holds a NUL, at which the plain constructor would
  // stop. The reader ends at that NUL too: b has no line feed before it and is not returned.
  std::string nul("a\nb\0c\n", 6);
  LineReader stops(Bytes(nul));
  EXPECT_STREQ(stops.ReadNextValueLine(), "a");
  EXPECT_EQ(stops.ReadNextValueLine(), nullptr);
}

TEST_F(MarketTest, ReadsTheSampleMarket) {
  ASSERT_EQ(market.ReadMarketText(Bytes(kSampleMarket)), 0u);
  EXPECT_STREQ(market.name, "Fahrräder");
  EXPECT_EQ(market.marketBaseValue, 2000u);
  EXPECT_EQ(market.attributeCount, 5);
  EXPECT_STREQ(market.attributeName[2], "Stückkosten");
  EXPECT_STREQ(market.attributeName[4], "Schaltung");
  // "Std" stands nowhere in the sample, so the reader supplies this unit itself; units read from
  // the text start with attribute 3.
  EXPECT_STREQ(market.attributeUnit[1], "Std");
  EXPECT_STREQ(market.attributeUnit[3], "kg");
  // The text NULL stands for no unit.
  EXPECT_STREQ(market.attributeUnit[4], "");
  EXPECT_EQ(market.typeCount, 1);
  EXPECT_STREQ(market.typeName, "Stadtrad");
  ProductType* t = ProductTypes[0];
  ASSERT_NE(t, nullptr);
  // The section's numbers 1 2 3 4 fill parameters 0, 2, 1, 3 in that order.
  EXPECT_EQ(t->parameter[0], 1);
  EXPECT_EQ(t->parameter[2], 2);
  EXPECT_EQ(t->parameter[1], 3);
  EXPECT_EQ(t->parameter[3], 4);
  EXPECT_EQ(t->maximum[2], 4000);
  EXPECT_TRUE(t->IsInverted(3));
  EXPECT_EQ(t->ratio[4][4], 10);
  EXPECT_EQ(t->weight[0], 100);

  // Templates stand in reverse file order.
  ASSERT_NE(market.templates, nullptr);
  EXPECT_STREQ(market.templates->name, "Kette");
  EXPECT_EQ(market.templates->id, 7u);
  ASSERT_NE(market.templates->next, nullptr);
  EXPECT_STREQ(market.templates->next->name, "Nabe");
  EXPECT_EQ(market.templates->next->next, nullptr);
  EXPECT_EQ(market.templates->flags, 22u);
  EXPECT_EQ(market.templates->cost, 5u);
  EXPECT_EQ(market.templates->clientWord2, 8);
  EXPECT_EQ(market.templates->value[4], 120u);

  const ProductDesign& d = market.initialDesign[0];
  EXPECT_STREQ(d.name, "Erstes Rad");
  // The 3 under the product's name picks template 3, Nabe, whose values 30 and 900 become the
  // design's. The price is 1.6 times the unit cost: 900 gives 1440.
  EXPECT_EQ(d.installedId, 3u);
  EXPECT_EQ(d.attribute[1], 30u);
  EXPECT_EQ(d.attribute[2], 900u);
  EXPECT_EQ(d.price, 1440u);
  EXPECT_EQ(d.designWord, 8);
  EXPECT_EQ(d.flags, 20u);
  // No research id of the Core's: each company's copy takes its own.
  EXPECT_EQ(d.designId, 0u);
  EXPECT_EQ(ResearchIdCounter, 1u);
  // Attribute 3 is inverted (-0), attribute 4 counts its maximum: 300.
  EXPECT_EQ(market.maximumQuality, 300);
  EXPECT_EQ(market.baseSum, 5u);
}

TEST_F(MarketTest, LaterDesignIdReplacesTheEarlier) {
  std::string text = kSampleMarket;
  ASSERT_EQ(market.ReadMarketText(Bytes(text)), 0u);
  // Template 7 is Kette, with a unit cost of 1100 in place of Nabe's 900.
  market.initialDesignIds[0] = 7;
  market.InstallDesignTechnologies(1);
  EXPECT_EQ(market.initialDesign[0].installedId, 7u);
  EXPECT_EQ(market.initialDesign[0].attribute[2], 1100u);
  market.initialDesignIds[0] = 55;  // no such template: nothing installed
  market.InstallDesignTechnologies(1);
  EXPECT_EQ(market.initialDesign[0].installed, nullptr);
}

TEST_F(MarketTest, MalformedMarketsAreRefusedOrCut) {
  // Works on a copy and changes the first match only. If the piece is missing from the sample,
  // find gives npos and replace throws, so a case cannot silently run on unedited text.
  auto replace = [](std::string s, const std::string& from, const std::string& to) {
    return s.replace(s.find(from), from.size(), to);
  };
  std::string sample = kSampleMarket;
  std::string longName(5000, 'x');
  std::string noHash = sample;
  // Each section mark now starts a comment, so the reader finds no section at all.
  for (char& ch : noHash)
    if (ch == '#') ch = ';';
  // The attribute count is compared only when the text is accepted; the template count is checked
  // either way. The count line is held in range: 40 gives 8 attributes, -7 leaves the 3 fixed
  // ones. A template id of 100 loses just that template, so one of two remains.
  const struct {
    const char* what;
    std::string text;
    u32 result;
    u16 attributes;
    u32 templates;
  } cases[] = {
      {"empty", "", 1, 0, 0},
      {"ends before the count", "Name\n1\na\nb\nc\n", 1, 0, 0},
      {"ends before the last unit", sample.substr(0, sample.find("NULL\n")), 1, 5, 0},
      {"too many attributes", replace(sample, "\n2\n", "\n40\n"), 0, 8, 0},
      {"negative attribute count", replace(sample, "\n2\n", "\n-7\n"), 0, 3, 2},
      {"template id of 100", replace(sample, "# Kette\n7\n", "# Kette\n100\n"), 0, 5, 1},
      {"second type section",
       replace(sample, "#PRODUCTS",
               "# Zweitrad\n1 1 1 1\n#\n0 9 1 1 1\n#\n#T\n9\n1\n##\n#PRODUCTS"),
       0, 5, 2},
      {"long lines", replace(sample, "Stadtrad", longName) + longName + "\n", 0, 5, 2},
      {"attribute and ratio indexes past the table",
       replace(sample, "3 3 10", "9 200 10\n65535 3 1"), 0, 5, 2},
      {"no sections", noHash, 0, 5, 0},
  };
  for (const auto& c : cases) {
    MarketDescription m;
    Market = &m;
    EXPECT_EQ(m.ReadMarketText(Bytes(c.text)), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(m.attributeCount, c.attributes) << c.what;
    }
    u32 n = 0;
    for (ResearchProject* p = m.templates; p; p = p->next) ++n;
    EXPECT_EQ(n, c.templates) << c.what;
    // The type name of 5000 characters must be cut with room for its terminator.
    EXPECT_LT(std::strlen(m.typeName), sizeof m.typeName) << c.what;
    Market = &market;
  }

  // Every cut of the sample reads without touching memory outside its tables.
  for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
    MarketDescription m;
    Market = &m;
    // Cut anywhere, the text may be refused: the test is that it stays inside.
    (void)m.ReadMarketText(Bytes(sample.substr(0, cut)));
  }
  // The last m is gone by now, so the global returns to the fixture's market.
  Market = &market;
}

TEST(MarketCards, RecordsReplaceOnlyTheCardsTheyHold) {
  CardValues* card3 = Cards().GetCardValues(3);
  ASSERT_NE(card3, nullptr);
  // Card 3 lies just past records 0 to 2, so this name must survive the first read.
  CopyName(card3->name, sizeof card3->name, "Built in");
  MarketDescription m;
  std::string three = SampleCards(3);
  ASSERT_EQ(m.ReadCardText(Bytes(three)), 0u);
  EXPECT_EQ(m.cardCount, 3);
  EXPECT_STREQ(Cards().GetCardValues(0)->name, "Card 0");
  EXPECT_STREQ(Cards().GetCardValues(2)->secondNews, "More news 2");
  EXPECT_EQ(Cards().GetCardValues(2)->amount, 1002u);
  EXPECT_EQ(Cards().GetCardValues(2)->eventPicture, 3u);
  EXPECT_EQ(Cards().GetCardValues(2)->newsKind, 2);
  EXPECT_STREQ(card3->name, "Built in");

  // More than 84 records: the rest are not read; overlong texts are cut.
  std::string many = SampleCards(90);
  // Card 83 is the last of the 84, so it is still read, and its 80 letters are cut to 49.
  many.replace(many.find("Card 83\n"), 8, std::string(80, 'n') + "\n");
  ASSERT_EQ(m.ReadCardText(Bytes(many)), 0u);
  EXPECT_EQ(std::strlen(Cards().GetCardValues(83)->name), 49u);
  EXPECT_EQ(Cards().GetCardValues(84), nullptr);
}

TEST(MarketTechnologies, RecordsPrerequisitesAndTheLastLine) {
  MarketDescription m;
  // Record 50 is not in the three-record text. The values set here show that a read resets its
  // prerequisite but keeps its name.
  TechnologyTable[50].prerequisite1 = 7;
  CopyName(TechnologyTable[50].name, kNameSize, "Old");
  std::string text = SampleTechnologies(3);
  // The line reader returns only lines that end in a line feed, so 300 is not read, while the
  // rating changes above it are.
  text.pop_back();  // the research cost of record 3 loses its line end
  ASSERT_EQ(m.ReadTechnologyText(Bytes(text)), 0u);
  EXPECT_STREQ(MarketIntroText, "Welcome to the bicycle market.");
  EXPECT_EQ(TechLevelIds[0], 1);
  EXPECT_EQ(TechLevelIds[13], 14);
  EXPECT_STREQ(TechnologyTable[2].name, "Tech 2");
  EXPECT_STREQ(TechnologyTable[2].description, "About tech 2");
  EXPECT_EQ(TechnologyTable[2].prerequisite1, 1);
  EXPECT_EQ(TechnologyTable[2].ratingChange[5], 6u);
  EXPECT_EQ(TechnologyTable[2].researchCost, 200u);
  EXPECT_EQ(TechnologyTable[3].ratingChange[5], 6u);
  EXPECT_NE(TechnologyTable[3].researchCost, 300u);  // its line had no end
  EXPECT_EQ(TechnologyTable[50].prerequisite1, 99);  // reset before the records
  EXPECT_STREQ(TechnologyTable[50].name, "Old");     // otherwise kept

  // Ids past the table are read as 99, the unset prerequisite.
  std::string wide = SampleTechnologies(1);
  // The first "\n14\n" is the last of the 14 level ids.
  wide.replace(wide.find("\n14\n"), 4, "\n250\n");
  // 100 is the first id past a table that runs from 0 to 99.
  wide.replace(wide.find("About tech 1\n0\n"), 15, "About tech 1\n100\n");
  ASSERT_EQ(m.ReadTechnologyText(Bytes(wide)), 0u);
  EXPECT_EQ(TechLevelIds[13], 99);
  EXPECT_EQ(TechnologyTable[1].prerequisite1, 99);

  // Records take ids from 1 up, so the table is full after 99 and the other 21 are left out.
  std::string many = SampleTechnologies(120);
  ASSERT_EQ(m.ReadTechnologyText(Bytes(many)), 0u);
  EXPECT_STREQ(TechnologyTable[99].name, "Tech 99");
  EXPECT_EQ(TechnologyTable[0].name[0], '\0');  // record 0 is never written
}

}  // namespace

namespace {

// Kept at namespace scope because the observer lambda captures nothing and so cannot reach a local
// of the test.
std::vector<std::string> debugSeen;

TEST(MarketFiles, MissingFilesAreNotRead) {
  SetDebugObserver([](const char* text) { debugSeen.emplace_back(text); });
  MarketDescription m;
  EXPECT_EQ(m.ReadMarket("no_such_market.qmr"), 1u);
  EXPECT_EQ(m.ReadCardFile("no_such_cards.dim"), 1u);
  // A null path gives the same result as a missing file.
  EXPECT_EQ(m.ReadTechnologies(nullptr), 1u);
  // Taken off before the remaining checks, so a failed ASSERT cannot leave it installed for later
  // tests.
  SetDebugObserver(nullptr);
  EXPECT_EQ(m.marketBaseValue, kDefaultMarketBaseValue);
  ASSERT_FALSE(debugSeen.empty());
  EXPECT_EQ(debugSeen[0], "ReadMarket file does not exist");
}

}  // namespace
