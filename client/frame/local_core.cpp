/*
 * Reads this process's own Core for the screens, straight from its globals and office functions;
 * only the pause can be written.
 */
#include "frame/local_core.h"

#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "sim/offices.h"
#include "world/region.h"

bool LocalCoreRuns() {
  return ServerActive != 0;
}

u32 LocalCorePaused() {
  return CorePaused;
}

void SetLocalCorePaused(u32 paused) {
  CorePaused = paused;
}

u32 LocalCoreRegionsWithFlag(u32 flag) {
  return CoreRegionsWithFlag(flag);
}

u16 LocalCoreYear() {
  return GameCalendar.year;
}

LocalOutputs LocalCompanyOutputs(u16 slot) {
  LocalOutputs out;
  out.production = OfficeOutput(slot, 0);
  out.research = OfficeOutput(slot, 2);
  out.marketing = FullStaffOutput(slot, 1);
  // The first factor is widened to 64 bits, so both additions run in 64 bits and cannot wrap.
  out.outputFactorSum = u64{AverageOutputFactor(slot, 2)} + AverageOutputFactor(slot, 1) +
                        AverageOutputFactor(slot, 0);
  return out;
}
