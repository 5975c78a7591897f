// A step timed against a plain reference in the same run, on the thread's
// CPU time: the ratio of the two, and the step's CPU time over the seconds
// of sound it makes.
#pragma once

#include "bench/ratio_timing.h"

#include <benchmark/benchmark.h>

#include <string>

template <typename Ours, typename Plain>
void TimeAgainstPlain(benchmark::State& state, Ours ours, Plain plain, const std::string& ratioName,
                      double soundSeconds) {
  double oursSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    benchmark::DoNotOptimize(ours());
    const double middle = ThreadCpuSeconds();
    benchmark::DoNotOptimize(plain());
    oursSeconds += middle - start;
    plainSeconds += ThreadCpuSeconds() - middle;
  }
  state.counters[ratioName] = oursSeconds / plainSeconds;
  state.counters["x_realtime"] = oursSeconds / static_cast<double>(state.iterations()) / soundSeconds;
}
