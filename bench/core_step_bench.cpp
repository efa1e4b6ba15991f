// The cost of the Core's weekly step, its monthly step and a whole game
// year, in a full world: 99 regions, 8 companies, each with 10 offices and
// 10 units. The us_per_week counters read in microseconds per week (the
// library labels them as seconds); allocs_per_week counts the heap
// allocations a weekly step makes (none is the rule).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <optional>

#include "../core/tests/sim_world.h"
#include "platform/time.h"
#include "random/random.h"
#include "sim/core_calendar.h"
#include "sim/core_clock.h"
#include "sim/core_step.h"
#include "sim/presence.h"
#include "testing/seam_stand_ins.h"
#include "world/core_units.h"

// The Core runs here without a client: its seams hold the stand-ins.
const bool kStandIns = (InstallCoreStandIns(), true);

namespace {

bool countAllocations = false;
u64 allocations = 0;

}  // namespace

// Every allocation of the program passes here; those made while
// countAllocations is set are counted. Kept out of line, so the compiler
// pairs every new with a delete and never sees the malloc inside.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (countAllocations) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr i32 kStartCash = 100000000;

// Keeps the companies far from debt and from the end of their cash range.
void RefillCash() {
  for (Company* c : Companies)
    if (c) c->cash = kStartCash;
}

class FullWorld {
 public:
  FullWorld() : world_(GraphMap::Grid(11, 9)) {
    platform::UseDrivenClock(true);
    SharedRandom().Seed(1);
    for (u32 slot = 0; slot < kCompanySlots; ++slot) {
      Company* c = world_.AddCompany(slot, slot != 0);
      c->cash = kStartCash;
      c->product.attribute[1] = 2;
      c->product.attribute[2] = 50;
      for (u32 a = 3; a < 7; ++a) c->product.attribute[a] = 100 + 10 * slot + a;
      c->product.quality = 40;
      for (u32 k = 0; k < 10; ++k) {
        u32 region = 1 + (slot * 12 + k * 7) % 99;
        if (Regions[region].FindOffice(slot)) region = 1 + (region % 99);
        Office* o = world_.AddOffice(slot, region);
        o->level[BuildingKind::kProduction] = 3;
        o->level[BuildingKind::kSalesOffice] = 2;
        o->level[BuildingKind::kMarketing] = 1;
        o->level[BuildingKind::kLab] = 1;
        o->flags = kOfficeAwarenessApplied;
        o->staff.Hire(StaffKind::kWorkers, 150, 120);
        o->staff.Hire(StaffKind::kMarketing, 100, 40);
        o->staff.Hire(StaffKind::kEngineers, 10, 10);
        OfficeAddAwareness(o);
      }
      for (u32 k = 0; k < 10; ++k) {
        u32 region = 1 + (slot * 11 + k * 9) % 99;
        if (k < 6) {
          Unit* u = RegionAddUnit(&Regions[region], NextUnitId++, UnitFlag::kSalesExec,
                                  static_cast<u16>(slot), 0);
          UnitAddAwareness(u);
        } else {
          Unit t;
          SetUnitMedium(&t, k % 3);
          SetUnitSign(&t, k % 2 ? UnitFlag::kNegative : UnitFlag::kPositive);
          SetUnitFocus(&t, k % 5);
          SetUnitTargetCompany(&t, (slot + 1) % kCompanySlots);
          RegionAddUnit(&Regions[region], NextUnitId++, UnitFlag::kCampaign, static_cast<u16>(slot),
                        t.flags);
        }
      }
    }
    for (u32 i = 1; i <= RegionCount; ++i) Regions[i].researchedBy = 0xFF;
  }

 private:
  SimWorld world_;
};

void BM_WeeklyStep(benchmark::State& state) {
  FullWorld world;
  GameCalendar.month = 3;
  allocations = 0;
  for (auto _ : state) {
    GameCalendar.newMonth = 0;
    countAllocations = true;
    benchmark::DoNotOptimize(RunWeeklyStep());
    countAllocations = false;
    RefillCash();
  }
  state.counters["us_per_week"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_week"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WeeklyStep)->Unit(benchmark::kMicrosecond);

// The heaviest month: a new year after the fifth, with the victory test,
// the yearly grants, the card deal and the centres' resources.
void BM_NewYearMonthlyStep(benchmark::State& state) {
  FullWorld world;
  GameCalendar.month = 0;
  GameCalendar.year = 6;
  for (auto _ : state) benchmark::DoNotOptimize(RunMonthlyStep());
}
BENCHMARK(BM_NewYearMonthlyStep)->Unit(benchmark::kMicrosecond);

// A game ends after its last year: a new one then starts, untimed.
void BM_GameYear(benchmark::State& state) {
  std::optional<FullWorld> world;
  world.emplace();
  for (auto _ : state) {
    if (!ServerActive) {
      state.PauseTiming();
      world.reset();
      world.emplace();
      state.ResumeTiming();
    }
    RefillCash();
    for (u32 week = 0; week < 52; ++week) {
      platform::AdvanceClock(u64{kWeekMilliseconds[GameSpeed]} * 1000);
      PostCoreTick();
      CoreProcess();
    }
  }
  state.counters["us_per_week"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 52 * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameYear)->Unit(benchmark::kMillisecond);

}  // namespace
