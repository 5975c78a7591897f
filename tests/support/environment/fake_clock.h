// A clock that tests drive by hand. While installed, every clock reader of the
// platform (timeGetTime, QueryPerformanceCounter, Sleep) uses it; Sleep(n)
// advances it by n ms instead of waiting.
//
// After HoldSleepsOfOtherThreads, a Sleep on any thread but the caller's
// waits until the clock reaches its wake time, as a real sleeper would: a
// background thread's period is then driven by the test's Advance calls (and
// the driving thread's own sleeps), and SleepersWaiting tells when such a
// thread has come round to its sleep.
#pragma once

#include "platform/kernel/clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

class FakeClock {
public:
  explicit FakeClock(uint64_t startMicroseconds = 0);
  ~FakeClock();  // puts the clock in force before back and lets held sleepers go
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void AdvanceMs(uint32_t ms) { AdvanceUs(uint64_t{ms} * 1000); }
  void AdvanceUs(uint64_t us);
  uint64_t NowUs() const { return now_; }

  // How often the clock was read and slept on since the last ResetCounts, to
  // show that a wait sleeps instead of spinning.
  int Reads() const { return reads_; }
  int Sleeps() const { return sleeps_; }
  void ResetCounts() {
    reads_ = 0;
    sleeps_ = 0;
  }

  void HoldSleepsOfOtherThreads();
  int SleepersWaiting() const;
  // Waits (in real time, up to 10 s) until that many threads sleep on it.
  bool WaitForSleepers(int count) const;

private:
  void Sleep(uint32_t ms);

  std::atomic<uint64_t> now_;
  std::atomic<int> reads_{0};
  std::atomic<int> sleeps_{0};
  std::optional<Seam<PlatformClock>::Override> override_;
  mutable std::mutex mutex_;
  std::condition_variable advanced_;
  bool holding_ = false;
  bool released_ = false;
  std::thread::id driver_;
  int sleepers_ = 0;
};
