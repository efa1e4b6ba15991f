/*
 * Runs the steps that carry research into product quality: points finish projects, tech scores set
 * each company's target, and quality moves toward that target. Empty company slots are skipped
 * throughout.
 */
#include "product/quality.h"

#include "market/market.h"
#include "world/company.h"

void ComputeQualityTargets(u32 maximumQuality, u32 bestTechScore) {
  const u32 maxQuality = maximumQuality;
  const u32 best = bestTechScore;
  for (Company* c : Companies) {
    if (!c) continue;
    u32 score = c->product.techScore;
    // With maximum 200 and best score 400, a score of 400 gives 200, while 300 gives 150, halved
    // to 75.
    u32 target = best == 0 ? maxQuality : maxQuality * score / best;
    if (score != best) target = static_cast<u32>(static_cast<i32>(target) / 2);
    c->qualityTarget = target;
  }
}

void ComputeMarketQualityTargets() {
  if (Market) ComputeQualityTargets(Market->maximumQuality, Market->bestTechScore);
}

void DriftProductQuality(u32 maximumQuality, const std::function<void(u32 slot)>& sendProduct) {
  const i32 maxQuality = static_cast<i32>(maximumQuality);
  i32 step = maxQuality / 100;
  if (step < 1) step = 1;
  for (Company* c : Companies) {
    if (!c) continue;
    auto moved = [&] {
      i64 q = static_cast<i32>(c->quality);
      // Only the product's copy is clamped; the signed read above makes a step below zero show as
      // 0.
      c->product.quality = static_cast<u32>(q < 0 ? 0 : q > maxQuality ? maxQuality : q);
      if (sendProduct) sendProduct(c->slot);
    };
    if (c->quality < c->qualityTarget) {
      c->quality += static_cast<u32>(step);
      moved();
    }
    // Tests the value just raised: at maximum 250 the step is 2, so 49 with target 50 goes to 51
    // and back to 49, sending twice.
    if (c->quality > c->qualityTarget) {
      c->quality -= static_cast<u32>(step);
      moved();
    }
  }
}

void AdvanceResearch(const std::function<u32(u32 slot)>& researchPoints,
                     const std::function<void(u32 slot)>& sendProgress) {
  for (Company* c : Companies) {
    if (!c || !c->currentProject) continue;
    u32 points = researchPoints ? researchPoints(c->slot) : 0;
    if (points == 0) continue;
    ResearchProject* project = c->currentProject;
    // The local pointer is still needed after this, as a finished project must be marked changed
    // too.
    if (project->AddPoints(points)) c->currentProject = nullptr;
    project->flags |= ResearchFlag::kChanged;
  }
  if (!sendProgress) return;
  for (Company* c : Companies)
    if (c) sendProgress(c->slot);
}
