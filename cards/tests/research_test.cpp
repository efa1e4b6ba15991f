/*
 * Plays the research cards on a small map of two islands and checks which regions become
 * researched, which region the news points to, and how long a data effect lasts. The map is fixed
 * by the fixture's constructor, so the expected masks follow from distances along the chain 1 to
 * 5, with region 6 out of reach.
 */
#include <gtest/gtest.h>

#include "card_fixture.h"

namespace {

class ResearchTest : public CardTest {
 protected:
  // Regions 1-2-3-4-5 on one island, 6 alone.
  ResearchTest() : CardTest(Map()) {}
  static GraphMap Map() {
    const u8 sizes[2] = {5, 1};
    return GraphMap::Islands(sizes);
  }
  // Packs one company's bit of researchedBy into a mask, region r at bit r - 1: regions 1 to 3
  // give 0b000111.
  static u8 Researched(u32 company) {
    u8 mask = 0;
    for (u32 r = 1; r <= 6; ++r) mask |= ((Regions[r].researchedBy >> company) & 1) << (r - 1);
    return mask;
  }
};

TEST_F(ResearchTest, ResearchReachesTheContinentOrOneRingPerMediaCentre) {
  struct Case {
    u32 card, region, mediaCentres;
    u8 researched;  // bit r - 1
  };
  const Case cases[] = {
      {7, 3, 0, 0b000100}, {7, 3, 2, 0b011111}, {7, 1, 2, 0b000111},
      {6, 6, 0, 0b100000}, {6, 2, 0, 0b011111},
  };
  Add(0, 1);
  for (const Case& c : cases) {
    for (u32 r = 1; r <= 6; ++r) {
      Regions[r].researchedBy = 0;
      Regions[r].flags &= ~RegionFlag::kResourceCentreMask;
      // Leader 8 is past the company slots 0 to 7, so no centre of an earlier case still counts
      // for company 0.
      Regions[r].leader = 8;
    }
    for (u32 k = 0; k < c.mediaCentres; ++k) {
      Regions[4 + k].flags |= RegionFlag::kResourceCentre0 << 4;
      Regions[4 + k].leader = 0;
    }
    CardOf(c.card)->Play(0, 0, c.region, 0);
    EXPECT_EQ(Researched(0), c.researched) << c.card << " " << c.region;
  }
}

TEST_F(ResearchTest, ElDoradoNamesTheRichestUnresearchedRegionAndNothingInAnEmptyWorld) {
  Add(0, 1);
  for (u32 r = 1; r <= 6; ++r) Regions[r].population = 100 * r;
  // Region 6 has the most people, 600, but is already researched, so the news must name region 5
  // with 500. Once all are researched the choice falls back to region 6.
  Regions[6].researchedBy = 1;
  CardOf(38)->Play(0, 0, 0, 0);
  EXPECT_EQ(NewsTo(0).back().gotoRegion, 5);
  for (u32 r = 1; r <= 6; ++r) Regions[r].researchedBy = 1;
  CardOf(38)->Play(0, 0, 0, 0);
  EXPECT_EQ(NewsTo(0).back().gotoRegion, 6);
  EXPECT_NE(NewsTo(0).back().text.find("richest region in the world"), std::string::npos);
  for (u32 r = 1; r <= 6; ++r) Regions[r].population = 0;
  SentMessages().clear();
  CardOf(38)->Play(0, 0, 0, 0);
  EXPECT_TRUE(NewsTo(0).empty());
}

TEST_F(ResearchTest, ProjectsGainOrLoseWeeksOfResearchOutput) {
  Company* c = Add(0, 1);
  ResearchProject project;
  project.cost = 1000;
  project.progress = 10;
  CardOf(8)->Play(0, 0, 0, 0);  // no project: only the news
  EXPECT_EQ(NewsTo(0).size(), 1u);
  c->currentProject = &project;
  CardOf(44)->Play(0, 0, 0, 0);  // no research output: nothing lost
  EXPECT_EQ(project.cost, 1000u);
  // The project lives on this test's stack, so the company must let go of it before the function
  // returns.
  c->currentProject = nullptr;
}

TEST_F(ResearchTest, FreeRegionDataRunsAYearAndSaysGoodbyeToItsCompanyAlone) {
  Add(0, 1);
  Add(1, 2);
  CardOf(30)->Play(0, 0, 0, 0);
  ASSERT_EQ(CardEffects.Count(), 1u);
  EXPECT_EQ(CardEffects.At(0).weeksLeft, 52u);
  for (int i = 0; i < 52; ++i) CardEffects.Tick();
  EXPECT_EQ(CardEffects.Count(), 0u);
  EXPECT_EQ(NewsTo(0).back().kind, 184);
  for (const News& n : NewsTo(1))
    EXPECT_EQ(n.text.find("no more regional data"), std::string::npos);
}

}  // namespace
