// The library lock against a plain std::mutex, uncontended and contended by
// two threads. Each ApiLock figure carries a counter "x_std_mutex": its wall
// time divided by the time std::mutex needs for the same work in this run.
// The player always runs its pump thread, so every figure is taken in a
// multi-threaded process (the C library takes cheaper paths before the first
// thread starts).
#include "engine/core/api/api_lock.h"

#include <benchmark/benchmark.h>

#include <barrier>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const bool kMultiThreaded = [] {
  std::thread([] {}).join();
  return true;
}();

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Wall time for `threads` threads each running `rounds` lock-unlock pairs of a
// std::mutex, started together.
double StdMutexSeconds(int threads, int64_t rounds) {
  std::mutex mutex;
  std::barrier start(threads + 1);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      start.arrive_and_wait();
      for (int64_t i = 0; i < rounds; ++i) {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
      }
    });
  }
  const auto begin = Clock::now();
  start.arrive_and_wait();
  for (auto& w : workers) w.join();
  return Seconds(Clock::now() - begin);
}

void ApiLockEnterLeave(benchmark::State& state) {
  const auto begin = Clock::now();
  for (auto _ : state) {
    EnterApiLock();
    benchmark::ClobberMemory();
    LeaveApiLock();
  }
  const double own = Seconds(Clock::now() - begin);
  if (state.thread_index() == 0) {
    state.counters["x_std_mutex"] = own / StdMutexSeconds(state.threads(), state.iterations());
  }
}

void StdMutexLockUnlock(benchmark::State& state) {
  static std::mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    benchmark::ClobberMemory();
    mutex.unlock();
  }
}

}  // namespace

BENCHMARK(StdMutexLockUnlock)->Name("Lock/std_mutex/uncontended");
BENCHMARK(ApiLockEnterLeave)->Name("Lock/ApiLock/uncontended");
BENCHMARK(StdMutexLockUnlock)->Name("Lock/std_mutex/contended")->Threads(2)->UseRealTime();
BENCHMARK(ApiLockEnterLeave)->Name("Lock/ApiLock/contended")->Threads(2)->UseRealTime();
