// The named memory systems: lookups walk the block list newest first, so
// freeing in reverse order of allocation is cheap and freeing the oldest
// first costs a walk of the whole list.
#include <benchmark/benchmark.h>

#include <vector>

#include "memory/mem_manager.h"

namespace {

void FreeNewestFirst(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MemManager mem("Bench");
  std::vector<void*> blocks(count);
  for (auto _ : state) {
    // A benchmark times the work; its results are checked by the tests.
    for (void*& b : blocks) (void)mem.Allocate(&b, 64);
    for (int i = count - 1; i >= 0; --i) mem.Free(&blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FreeNewestFirst)->Arg(16)->Arg(256)->Arg(4096);

void FreeOldestFirst(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MemManager mem("Bench");
  std::vector<void*> blocks(count);
  for (auto _ : state) {
    // A benchmark times the work; its results are checked by the tests.
    for (void*& b : blocks) (void)mem.Allocate(&b, 64);
    for (void*& b : blocks) mem.Free(&b);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FreeOldestFirst)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace
