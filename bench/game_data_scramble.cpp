// Unscrambling a 16 MiB data-file body with three key bytes, against a plain
// memcpy of the same bytes, timed in the same run. The counter "x_memcpy" is
// the ratio of the unscrambling time to the copy's.
#include "game/data/files/data_scramble.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBodySize = size_t{16} << 20;

double SecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UnscrambleBody(benchmark::State& state) {
  std::vector<uint8_t> body(kBodySize), copy(kBodySize);
  for (size_t i = 0; i < kBodySize; ++i) body[i] = static_cast<uint8_t>(i * 131 + 17);
  const uint8_t key[3] = {0x35, 0x9C, 0xE1};
  double unscramble = 0, reference = 0;
  for (auto _ : state) {
    const double seconds = SecondsOf(
        [&] { ScrambleDataBuffer("bench", body.data(), 0, static_cast<int32_t>(kBodySize), 3, key, 0, nullptr); });
    reference += SecondsOf([&] { memcpy(copy.data(), body.data(), kBodySize); });
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    unscramble += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["x_memcpy"] = unscramble / reference;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

}  // namespace

BENCHMARK(BM_UnscrambleBody)->UseManualTime()->Unit(benchmark::kMillisecond);
