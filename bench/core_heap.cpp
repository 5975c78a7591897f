// The tracked heap against the plain C heap it stands on, each figure's
// counter "x_malloc" its wall time divided by the time malloc and free need
// for the same work in this run:
// - one allocation and free of a small block, with a few blocks live as in
//   the library;
// - 100,000 small blocks allocated and kept live, then freed oldest first.
#include "engine/core/library/heap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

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

constexpr int kManyBlocks = 100000;

template <typename Allocate, typename Free>
double ManyLiveSeconds(std::vector<void*>& blocks, Allocate allocate, Free free) {
  const auto begin = Clock::now();
  for (int i = 0; i < kManyBlocks; ++i) blocks[i] = allocate();
  benchmark::DoNotOptimize(blocks.data());
  for (int i = 0; i < kManyBlocks; ++i) free(blocks[i]);
  return Seconds(Clock::now() - begin);
}

void AllocManyLiveBlocks(benchmark::State& state) {
  std::vector<void*> blocks(kManyBlocks);
  double own = 0, reference = 0;
  for (auto _ : state) {
    own += ManyLiveSeconds(
        blocks, [] { return AllocMemory(kBlockSize, "core_heap.cpp", __LINE__); }, FreeMemory);
    reference += ManyLiveSeconds(
        blocks, [] { return std::malloc(kBlockSize); }, std::free);
  }
  state.counters["x_malloc"] = own / reference;
}
BENCHMARK(AllocManyLiveBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
