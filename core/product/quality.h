// The weekly product steps: research progress, quality drift toward the
// target, and the targets that follow from the tech scores.
//
// The steps report through the functions they are given, so they run without
// links (the Core passes its output query and its senders).
#pragma once

#include <functional>

#include "base/types.h"

// Per company: target = maximum quality x tech score / best tech score,
// halved when the tech score is not the best. With a best score of 0 every
// score equals the best, so the target is the maximum quality.
void ComputeQualityTargets(u32 maximumQuality, u32 bestTechScore);
// The same against the market's figures (none without a market): what
// follows the market's best tech score (market.h, SetBestTechScoreFollower).
void ComputeMarketQualityTargets();

// Moves each company's quality one step (a hundredth of the market's maximum
// quality, at least 1) toward its target (up, then down with the new value;
// a step larger than the gap overshoots and comes back), within 0 and the
// maximum. Each move sets the product's quality and calls sendProduct(slot).
void DriftProductQuality(u32 maximumQuality, const std::function<void(u32 slot)>& sendProduct);

// Adds researchPoints(slot) to each company's current project; a finished
// one stops being current; the project is marked changed. Then
// sendProgress(slot) for every company.
void AdvanceResearch(const std::function<u32(u32 slot)>& researchPoints,
                     const std::function<void(u32 slot)>& sendProgress);
