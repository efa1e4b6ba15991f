// Presence in the regions: awareness spread by offices and sales executives,
// coverage kept up near them, the region leaders and their leadership shares,
// region research, and the two random events (the weekly world-event roll
// and the July product standard).
#pragma once

#include "base/types.h"

struct Office;
struct Unit;

// Adds (add 1) or takes away (add 0) the awareness of a source with range r
// (1 or more) around the centre region for the company.
void ApplyAwareness(u8 centre, u8 company, u8 range, u8 add);
// A sales executive's awareness (range 3) around the region it stands in.
void UnitAddAwareness(const Unit* unit);
void UnitRemoveAwareness(const Unit* unit);
// An office's awareness, range its SalesOffice level, while its awareness
// flag is set.
void OfficeAddAwareness(const Office* office);
void OfficeRemoveAwareness(const Office* office);

void ChangeRegionLeader(u32 region, u32 oldLeader, u32 newLeader);

// Weekly steps.
void UpdateSalesCoverage();
void UpdateRegionLeaders();
void AdvanceSurveys();
void RollWorldEvent();
// The world event RollWorldEvent strikes with, drawn and triggered now.
void StrikeWorldEvent();
// Monthly step, July of every year above 30.
void ProductStandardEvent();

constexpr u32 kCoverageStep = 40;
constexpr u32 kCoverageCap = 10000;
constexpr u8 kSalesExecRange = 3;
