// Seeded damage for robustness tests of the file readers: each mutant is a
// valid file with one to three mutations (truncation, flipped bytes, a 4-byte
// field overwritten with an extreme value, a run duplicated, inserted or
// removed), and a description that names them so a failing mutant can be
// rebuilt. The same seed always gives the same mutants.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>

// A mutant carries one to this many mutations.
constexpr int kMostMutationsPerMutant = 3;

struct Mutant {
  std::string bytes;
  std::string what;  // "seed 7 #12: flip@40^3c, int@8=7fffffff"
};

class Mutator {
public:
  explicit Mutator(uint32_t seed) : seed_(seed), rng_(seed) {}
  // The next mutant of the original (never the original unchanged, unless it
  // is empty).
  Mutant Next(const std::string& original);

private:
  size_t Below(size_t n) { return n ? rng_() % n : 0; }
  void MutateOnce(std::string& bytes, std::string& what);

  uint32_t seed_;
  std::mt19937 rng_;
  int count_ = 0;
};

// Aborts the process, naming the case, when a case runs longer than its
// limit: a reader that hangs on a mutant is reported with the mutant's name
// instead of stalling the test run. The limit is for hangs only: a case
// takes milliseconds, yet on a loaded machine (the file threads' hand-overs
// yield to every other process) some take seconds.
class CaseWatchdog {
public:
  explicit CaseWatchdog(std::chrono::milliseconds limit = std::chrono::seconds(60));
  ~CaseWatchdog();
  CaseWatchdog(const CaseWatchdog&) = delete;
  CaseWatchdog& operator=(const CaseWatchdog&) = delete;

  void Arm(const std::string& what);
  void Disarm();

private:
  void Watch();

  std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool ending_ = false;
  uint64_t generation_ = 0;
  std::string what_;
  std::thread thread_;
};

// The largest single heap allocation, the sum of all allocations and the
// most bytes held at once (allocated minus freed since the watch began) on
// the watch's own thread while it lives: other threads (a watchdog, a file
// thread, the test runner) never count. A watch made inside another adds its
// figures to the outer one when it ends. Counted through the address
// sanitizer's allocation hooks; without the sanitizer Counted() is false and
// all stay 0.
class AllocationWatch {
public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  static bool Counted();
  size_t Largest() const { return largest_; }
  size_t Total() const { return total_; }
  size_t MostHeld() const { return static_cast<size_t>(std::max<int64_t>(mostHeld_, 0)); }

  // Called by the allocation hooks for an allocation or a release on this
  // thread.
  void CountAllocation(size_t size);
  void CountRelease(size_t size);

private:
  AllocationWatch* outer_;
  size_t largest_ = 0;
  size_t total_ = 0;
  int64_t held_ = 0;
  int64_t mostHeld_ = 0;
};
