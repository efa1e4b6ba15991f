/*
 * Counts how deeply calls into the Core are nested and holds back the freeing of records
 * meanwhile. Above depth 0 a record is queued, at depth 0 it is freed at once; whoever leaves the
 * outermost call must then run FreeDeadRecords.
 */
#include "server/core_calls.h"

#include <vector>

#include "sim/mirrors.h"
#include "world/company.h"

namespace {

u32 callDepth = 0;
std::vector<Company*> deadCompanies;
std::vector<Office*> deadOffices;
std::vector<Unit*> deadUnits;
std::vector<Player*> deadMirrors;

}  // namespace

void EnterCoreCall() {
  ++callDepth;
}

bool LeaveCoreCall() {
  // Depth 2 drops to 1 and gives false, 1 drops to 0 and gives true. An unpaired leave would wrap
  // the unsigned count.
  return --callDepth == 0;
}

bool InsideCoreCall() {
  return callDepth > 0;
}

void DeferDelete(Company* company) {
  if (!company) return;
  if (callDepth)
    deadCompanies.push_back(company);
  else
    delete company;
}

void DeferDelete(Office* office) {
  if (!office) return;
  if (callDepth)
    deadOffices.push_back(office);
  else
    delete office;
}

void DeferDelete(Unit* unit) {
  if (!unit) return;
  if (callDepth)
    deadUnits.push_back(unit);
  else
    delete unit;
}

void DeferDestroyMirror(Player* player) {
  if (!player) return;
  if (callDepth)
    deadMirrors.push_back(player);
  else
    Mirrors().DestroyMirror(player);
}

void FreeDeadRecords() {
  // Run this at depth 0: a DeferDelete from a destructor then deletes directly instead of growing
  // a vector being walked.
  for (Unit* u : deadUnits) delete u;
  for (Office* o : deadOffices) delete o;
  for (Company* c : deadCompanies) delete c;
  for (Player* p : deadMirrors) Mirrors().DestroyMirror(p);
  deadUnits.clear();
  deadOffices.clear();
  deadCompanies.clear();
  deadMirrors.clear();
}
