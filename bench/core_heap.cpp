// The tracked heap against the plain C heap it stands on: one allocation and
// free of a small block, with a few blocks live as in the library.
#include "engine/core/heap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr size_t kBlockSize = 48;

void MallocFree(benchmark::State& state) {
  void* live[8];
  for (void*& block : live) block = std::malloc(kBlockSize);
  for (auto _ : state) {
    void* block = std::malloc(kBlockSize);
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
  for (void* block : live) std::free(block);
}
BENCHMARK(MallocFree);

void AllocFreeMemory(benchmark::State& state) {
  void* live[8];
  for (void*& block : live) block = AllocMemory(kBlockSize, "bench", 1);
  for (auto _ : state) {
    void* block = AllocMemory(kBlockSize, "core_heap.cpp", __LINE__);
    benchmark::DoNotOptimize(block);
    FreeMemory(block);
  }
  for (void* block : live) FreeMemory(block);
}
BENCHMARK(AllocFreeMemory);

}  // namespace
