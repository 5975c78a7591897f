// The tracked heap against the plain C heap it stands on: one allocation and
// free of a small block, with a few blocks live as in the library. The figure
// carries a counter "x_malloc": its wall time divided by the time malloc and
// free need for the same number of rounds in this run.
#include "engine/core/heap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kBlockSize = 48;
constexpr int kLiveBlocks = 8;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double MallocFreeSeconds(int64_t rounds) {
  void* live[kLiveBlocks];
  for (void*& block : live) block = std::malloc(kBlockSize);
  const auto begin = Clock::now();
  for (int64_t i = 0; i < rounds; ++i) {
    void* block = std::malloc(kBlockSize);
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
  const double seconds = Seconds(Clock::now() - begin);
  for (void* block : live) std::free(block);
  return seconds;
}

void AllocFreeMemory(benchmark::State& state) {
  void* live[kLiveBlocks];
  for (void*& block : live) block = AllocMemory(kBlockSize, "core_heap.cpp", __LINE__);
  const auto begin = Clock::now();
  for (auto _ : state) {
    void* block = AllocMemory(kBlockSize, "core_heap.cpp", __LINE__);
    benchmark::DoNotOptimize(block);
    FreeMemory(block);
  }
  const double own = Seconds(Clock::now() - begin);
  for (void* block : live) FreeMemory(block);
  state.counters["x_malloc"] = own / MallocFreeSeconds(state.iterations());
}
BENCHMARK(AllocFreeMemory);

}  // namespace
