/*
 * Works out what a company's offices produce and cost, and runs their weekly steps. The output
 * figures walk the company's office list and build each office's term from region quality,
 * building factor, morale and training, then apply company-wide bonuses. The weekly steps go
 * through the Companies table, skip empty slots and change offices and cash in place. Upkeep and
 * salaries are reported to clients only when the stored figure changes, construction after each
 * week of building.
 */
#include "sim/offices.h"

#include "base/numeric.h"
#include "messages/core_messages.h"
#include "server/core_links.h"
#include "sim/buildings.h"
#include "sim/cash.h"
#include "sim/presence.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

struct OfficeTermInputs {
  u32 eff;     // the department's quality in the region, per cent
  u32 level;   // of the kind's building
  u32 factor;  // output factor of that building
  u32 morale;
  // A building level, not a percentage like the fields above except level; TrainingTerm adds a
  // quarter per level.
  u32 training;
};

// Indexes the staff tables with kind unchecked, so callers must first reject kind >= kOutputKinds.
// An office without a valid region gets quality 0 and so adds no output.
OfficeTermInputs InputsFor(const Office* o, u16 kind) {
  OfficeTermInputs in{};
  const Region* region = RegionAt(o->region);
  in.eff = region ? region->staffQuality[kStaffDepartment[kind]] : 0;
  in.level = o->level[kStaffBuilding[kind]];
  // Keeps the table lookup below inside the building's own row.
  if (in.level >= kBuildingLevels) in.level = kBuildingLevels - 1;
  in.factor = BuildingTable.outputFactor[BuildingEntry(kStaffBuilding[kind], in.level)];
  in.morale = o->morale;
  in.training = o->level[BuildingKind::kTraining];
  return in;
}

u32 TrainingTerm(u32 x, u32 training) {
  return SaturatingCast<u32>(static_cast<double>(x) * (1.0 + 0.25 * training));
}

// One office's term of the output sum from a head count.
u32 OutputTerm(const Office* o, u16 kind, u32 heads) {
  // Each division drops its remainder before the next factor, so the order matters. With 10 heads,
  // quality 80, factor 150, morale 50 and training 2: 8, 12, 6, then 6 * 1.5 = 9.
  OfficeTermInputs in = InputsFor(o, kind);
  u32 x = heads * in.eff / 100;
  x = x * in.factor / 100;
  x = x * in.morale / 100;
  return TrainingTerm(x, in.training);
}

// The same chain as OutputTerm for a fixed 1000 heads, so the result is output per thousand staff,
// whatever the office employs. Quality 80, factor 150 and morale 50 give 800, 1200, 600.
u32 FactorTerm(const Office* o, u16 kind) {
  OfficeTermInputs in = InputsFor(o, kind);
  u32 x = in.eff * 1000 / 100 * in.factor / 100 * in.morale / 100;
  return TrainingTerm(x, in.training);
}

bool Specialised(u16 slot, u16 kind) {
  return PlayerSlots[slot].specialisation == kind;
}

const Company* CompanyOf(u16 slot) {
  return slot < kCompanySlots ? Companies[slot] : nullptr;
}

}  // namespace

u32 OfficeOutput(u16 slot, u16 kind) {
  const Company* c = CompanyOf(slot);
  if (!c || kind >= kOutputKinds) return 0;
  u32 sum = 0;
  for (const Office* o = c->offices; o; o = o->nextInCompany)
    sum += OutputTerm(o, kind, o->staff.Output(kind));
  // The bonuses come before the reservation, so reserved points are taken from the raised sum. A
  // specialised worker sum of 101 becomes 151, then 302.
  if (Specialised(slot, kind)) sum = sum * 150 / 100;
  if (kind == StaffKind::kWorkers) sum *= 2;
  u32 reserved = c->reservedPoints[kind];
  // The sum is unsigned; without this test a reservation above it would wrap to a huge output.
  return reserved > sum ? 0 : sum - reserved;
}

u32 FullStaffOutput(u16 slot, u16 kind) {
  const Company* c = CompanyOf(slot);
  if (!c || kind >= kOutputKinds) return 0;
  u32 sum = 0;
  u32 last = 0;
  for (const Office* o = c->offices; o; o = o->nextInCompany) {
    OfficeTermInputs in = InputsFor(o, kind);
    // Uses the capacity of the building's present level in place of the hired heads; morale and
    // training still count as they are.
    last = OutputTerm(o, kind,
                      BuildingTable.staffCapacity[BuildingEntry(kStaffBuilding[kind], in.level)]);
    sum += last;
  }
  if (Specialised(slot, kind)) sum = sum * 150 / 100;
  // The extra term is that of the list's last office and gets no specialisation bonus: terms of
  // 100 and 40 give 210 + 40 = 250 for a specialist.
  return sum + last;
}

u32 AverageOutputFactor(u16 slot, u16 kind) {
  const Company* c = CompanyOf(slot);
  if (!c || kind >= kOutputKinds) return 0;
  u32 sum = 0;
  u32 last = 0;
  u32 offices = 0;
  for (const Office* o = c->offices; o; o = o->nextInCompany) {
    last = FactorTerm(o, kind);
    sum += last;
    ++offices;
  }
  // Guards the division below for a company that has no offices.
  if (offices == 0) return 0;
  u32 result = sum / offices;
  if (Specialised(slot, kind)) result = result * 150 / 100;
  return result + last;
}

u32 OfficeWeeklyUpkeep(const Office* o) {
  u32 yearly = 0;
  for (u32 kind = 0; kind < kBuildingKinds; ++kind) {
    u32 level = o->level[kind] < kBuildingLevels ? o->level[kind] : kBuildingLevels - 1;
    yearly += BuildingTable.yearlyUpkeep[BuildingEntry(kind, level)];
  }
  const Region* region = RegionAt(o->region);
  u32 costLevel = region ? region->staffQuality[2] : 0;
  // Quality 51 charges the table's upkeep in full, and each point lower adds one per cent. A
  // yearly 10400 at quality 51 gives 200 a week; without a region the rate is 151 per cent.
  u32 x = (151 - costLevel) * yearly / 100;
  if (o->costFlags & kUpkeepHalved) x /= 2;
  return x / 52;
}

u32 OfficeWeeklySalaries(const Office* o) {
  u32 w = o->staff.WeeklyWages();
  const Region* region = RegionAt(o->region);
  u32 costLevel = region ? region->staffQuality[2] : 0;
  // Wages of 1000 at quality 51 become 1500, or 750 when halved; each branch level then takes 15
  // per cent of that off.
  u32 x = (201 - costLevel) * w / 100;
  if (o->costFlags & kSalariesHalved) x /= 2;
  return SaturatingCast<u32>((1.0 - 0.15 * o->level[BuildingKind::kBranch]) * x);
}

void PayUpkeep() {
  for (u32 p = 0; p < kCompanySlots; ++p) {
    Company* c = Companies[p];
    if (!c) continue;
    for (Office* o = c->offices; o; o = o->nextInCompany) {
      u32 upkeep = OfficeWeeklyUpkeep(o);
      // Upkeep is in dollars and cash in $100, so the odd dollars are dropped: 250 takes 2 from
      // cash.
      c->cash = SaturatedCash(c->cash, -static_cast<i32>(upkeep / 100));
      if (upkeep != o->weeklyUpkeep) {
        o->weeklyUpkeep = upkeep;
        SendOffice(p, o);
      }
    }
  }
}

void AdvanceConstruction() {
  for (u32 p = 0; p < kCompanySlots; ++p) {
    Company* c = Companies[p];
    if (!c) continue;
    for (Office* o = c->offices; o; o = o->nextInCompany) {
      u8 kind = o->underConstruction;
      // A value outside the building table means nothing is being built, and the week counter
      // stays put.
      if (kind >= kBuildingKinds) continue;
      // Counted before the test, so a level that needs 3 weeks is finished by the third call.
      o->weeksBuilt = static_cast<u16>(o->weeksBuilt + 1);
      u32 next = o->level[kind] + 1u;
      // A level beyond the table (never started by a build request) ends at once.
      u32 weeks = next < kBuildingLevels ? BuildingTable.buildWeeks[BuildingEntry(kind, next)] : 0;
      if (o->weeksBuilt >= weeks) {
        if (next < kBuildingLevels) o->level[kind] = static_cast<u8>(next);
        // Must follow the level change, because OfficeAddAwareness takes its range from the new
        // level.
        if (kind == BuildingKind::kSalesOffice) OfficeAddAwareness(o);
        o->underConstruction = BuildingKind::kNone;
        o->weeksBuilt = 0;
      }
      // Sent after the reset, so in the finishing week the office already shows no construction.
      SendConstruction(p, o);
    }
  }
}

// Sets the second morale modifier afresh each week, so the penalty goes once cash is back at 0 or
// more. It runs after PayUpkeep and before PaySalaries, so a debt caused by this week's salaries
// counts only at the next call.
void ApplyCashMoraleModifier() {
  for (u32 p = 0; p < kCompanySlots; ++p) {
    Company* c = Companies[p];
    if (!c) continue;
    for (Office* o = c->offices; o; o = o->nextInCompany)
      o->moraleModifier[1] = static_cast<i16>(c->cash < 0 ? -10000 : 0);
  }
}

void UpdateOfficeMorale() {
  for (u32 p = 0; p < kCompanySlots; ++p) {
    Company* c = Companies[p];
    if (!c) continue;
    for (Office* o = c->offices; o; o = o->nextInCompany)
      if (o->UpdateMorale(RegionAt(o->region))) SendOffice(p, o);
  }
}

void PaySalaries() {
  for (u32 p = 0; p < kCompanySlots; ++p) {
    Company* c = Companies[p];
    if (!c) continue;
    for (Office* o = c->offices; o; o = o->nextInCompany) {
      u32 salaries = OfficeWeeklySalaries(o);
      // Pay is given whole dollars, unlike the cash change in PayUpkeep, which is converted first.
      c->Pay(salaries);
      if (salaries != o->weeklySalaries) {
        o->weeklySalaries = salaries;
        SendOffice(p, o);
      }
    }
  }
}
