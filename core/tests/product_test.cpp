/*
 * Checks the rules by which researched technologies become product figures. Attribute ranges and
 * ratios are set on a product type, finished projects are installed in a design, and the design's
 * tech score then feeds the companies' quality targets, toward which quality drifts step by step.
 * Other tests advance running projects and compute their weights. The code under test works
 * through the globals Market, ProductTypes and Companies, so the fixture must fill them before a
 * test runs and empty them afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "market/market.h"
#include "product/product_design.h"
#include "product/product_type.h"
#include "product/quality.h"
#include "testing/core_reset.h"
#include "world/company.h"

namespace {

// A market with one product type of five attributes and two companies.
class ProductTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    Market = &market;
    market.attributeCount = 5;
    market.typeCount = 1;
    type = new ProductType(0);
    ProductTypes[0] = type;
    // Empty slots let each test add just the companies it needs. TearDown deletes whatever stands
    // in the slots, so a test hands over what it creates with new.
    for (Company*& c : Companies) c = nullptr;
  }
  void TearDown() override {
    for (Company*& c : Companies) {
      delete c;
      c = nullptr;
    }
    delete ProductTypes[0];
    ProductTypes[0] = nullptr;
    Market = nullptr;
  }

  MarketDescription market;
  ProductType* type = nullptr;
};

TEST_F(ProductTest, RatiosAndAttributes) {
  type->SetAttribute(false, 3, 0, 20, 600);
  // The three equal bounds leave attribute 4 without a range, so it is flagged as inverted but not
  // as ranged. The ratio checks below build on this.
  type->SetAttribute(true, 4, 10, 10, 10);
  EXPECT_EQ(type->flags[3], kAttributeRanged);
  EXPECT_EQ(type->flags[4], kAttributeInverted);
  type->SetRatio(3, 3, 10);
  EXPECT_EQ(type->ratio[3][3], 10);
  type->SetRatio(3, 4, 10);  // range 0 over 600 gives 0, stored as 4
  EXPECT_EQ(type->ratio[3][4], 4);
  type->SetRatio(4, 3, 7);  // no range to divide by: the scale itself
  EXPECT_EQ(type->ratio[4][3], 7);
  type->SetAttribute(false, 9, 1, 2, 3);  // not an attribute: ignored
  type->ResetWeights();
  // Index 7 lies beyond the market's five attributes, so the reset covers the whole weight table.
  EXPECT_EQ(type->weight[7], 100);
}

TEST_F(ProductTest, TotalsSignsAndTechScore) {
  ProductDesign empty;
  RecomputeTotals(empty);
  for (u32 a : empty.attribute) EXPECT_EQ(a, 0u);
  EXPECT_EQ(empty.techScore, 0u);

  ResearchProject tech;
  tech.value[1] = 40;
  tech.value[2] = 1250;
  tech.value[3] = 30;
  tech.value[4] = 90;
  // Only a finished project is installed, so the flag has to be set before the call.
  tech.flags = ResearchFlag::kDone;
  type->SetAttribute(true, 1, 1, 20, 60);
  ProductDesign d;
  InstallInDesign(d, &tech);
  EXPECT_EQ(d.installedId, tech.id);
  EXPECT_EQ(d.attribute[1], 40u);                      // inverted: -40, then negated
  EXPECT_EQ(d.attribute[2], static_cast<u32>(-1250));  // not inverted: +1250, then negated
  EXPECT_EQ(d.techScore, 90u);
  // Installing also raises the market's best score, by which the quality targets are measured.
  EXPECT_EQ(market.bestTechScore, 90u);

  ResearchProject unfinished;
  unfinished.id = 9;
  InstallInDesign(d, &unfinished);  // not done: stays out
  EXPECT_EQ(d.installed, &tech);
}

TEST_F(ProductTest, QualityTargetsAndDrift) {
  market.maximumQuality = 500;
  market.bestTechScore = 200;
  Companies[0] = new Company(0);
  Companies[3] = new Company(3);
  Companies[0]->product.techScore = 200;
  Companies[3]->product.techScore = 100;
  ComputeMarketQualityTargets();
  EXPECT_EQ(Companies[0]->qualityTarget, 500u);
  EXPECT_EQ(Companies[3]->qualityTarget, 125u);  // 250, halved

  // With a best score of 0 there is nothing to divide by, and the target becomes the maximum, 500.
  market.bestTechScore = 0;  // no rated attribute anywhere
  Companies[3]->product.techScore = 0;
  ComputeMarketQualityTargets();
  EXPECT_EQ(Companies[3]->qualityTarget, 500u);

  // A step larger than the gap overshoots and comes straight back.
  Company& c = *Companies[0];
  // A maximum of 500 gives a step of 5, so 50 goes past 53 to 55 and then back to 50 within one
  // call, and both values are reported.
  c.quality = 50;
  c.qualityTarget = 53;
  std::vector<u32> sent;
  // Quality is read at the moment of the report, which is how the passing value 55 is caught.
  auto send = [&](u32 slot) { sent.push_back(Companies[slot]->product.quality); };
  delete Companies[3];
  // The slot is cleared so that TearDown does not delete the company twice.
  Companies[3] = nullptr;
  DriftProductQuality(market.maximumQuality, send);
  EXPECT_EQ(c.quality, 50u);
  EXPECT_EQ(sent, (std::vector<u32>{55, 50}));

  market.maximumQuality = 99;  // step 1
  sent.clear();
  // Three steps of 1 reach 53. The fourth week finds the target met and reports nothing.
  for (int week = 0; week < 4; ++week) DriftProductQuality(market.maximumQuality, send);
  EXPECT_EQ(c.quality, 53u);
  EXPECT_EQ(sent, (std::vector<u32>{51, 52, 53}));
}

TEST_F(ProductTest, ResearchStepFinishesProjects) {
  Companies[1] = new Company(1);
  Companies[2] = new Company(2);
  auto* p = new ResearchProject();
  p->id = 4;
  p->cost = 100;
  p->progress = 95;
  Companies[1]->research = p;
  Companies[1]->currentProject = p;
  std::vector<u32> progress;
  AdvanceResearch([](u32) { return 20u; }, [&](u32 slot) { progress.push_back(slot); });
  // 95 plus 20 points would be 115, but progress stops at the cost of 100.
  EXPECT_EQ(p->progress, 100u);
  EXPECT_TRUE(p->IsDone());
  EXPECT_NE(p->flags & ResearchFlag::kChanged, 0u);
  EXPECT_EQ(Companies[1]->currentProject, nullptr);
  // Company 2 has no project, yet it is reported as well.
  EXPECT_EQ(progress, (std::vector<u32>{1, 2}));

  // No points: nothing moves and nothing is marked.
  auto* q = new ResearchProject();
  q->cost = 10;
  q->next = p;
  Companies[1]->research = q;
  Companies[1]->currentProject = q;
  AdvanceResearch([](u32) { return 0u; }, nullptr);
  EXPECT_EQ(q->flags, 0u);
  EXPECT_EQ(Companies[1]->currentProject, q);
}

TEST_F(ProductTest, TemplateWeightsAndLookup) {
  type->SetAttribute(false, 3, 0, 20, 600);
  type->ratio[3][3] = 10;
  type->ratio[3][4] = 5;
  ResearchProject t;
  t.value[3] = 60;  // gain 40 over the base
  t.ComputeWeights();
  // The gain of 40 over the value of 60, times the ratio 10, gives about 6.67.
  EXPECT_FLOAT_EQ(t.weight[3], 40.0f / 60.0f * 10.0f);
  EXPECT_EQ(t.weight[4], 2000000000.0f);  // a gain with no value of its own
  EXPECT_EQ(t.weight[5], 0.0f);

  ResearchProject a, b;
  // The list holds a project with this very id, but searching for it must still find nothing.
  a.id = kNoResearchId;
  b.id = 7;
  a.next = &b;
  EXPECT_EQ(FindResearchProject(kNoResearchId, &a), nullptr);
  EXPECT_EQ(FindResearchProject(7, &a), &b);
  EXPECT_EQ(FindResearchProject(8, &a), nullptr);

  ResearchProject copy;
  copy.next = &a;
  copy.CopyFrom(&b);
  EXPECT_EQ(copy.id, 7u);
  // Copying takes over the contents but keeps the target's own link, so the list it stands in
  // stays whole.
  EXPECT_EQ(copy.next, &a);
}

}  // namespace
