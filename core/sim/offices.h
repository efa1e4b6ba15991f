// The output of a company's offices per output kind, the weekly upkeep,
// salaries, morale and construction steps, and the company-wide output
// figures that clients show. Money in dollars unless said otherwise.
#pragma once

#include "base/types.h"

struct Office;

// Output points of a company's offices for an output kind (0 production,
// 1 marketing, 2 research) less what is reserved; 0 without a company.
u32 OfficeOutput(u16 slot, u16 kind);
// The output a full staff would give, plus the last office's term once more.
u32 FullStaffOutput(u16 slot, u16 kind);
// The average output factor over the offices, plus the last office's term
// once more; 0 without a company or without offices.
u32 AverageOutputFactor(u16 slot, u16 kind);

u32 OfficeWeeklyUpkeep(const Office* office);
u32 OfficeWeeklySalaries(const Office* office);

// Weekly steps, in the order the week runs them.
void PayUpkeep();
void AdvanceConstruction();
void ApplyCashMoraleModifier();
void UpdateOfficeMorale();
void PaySalaries();
