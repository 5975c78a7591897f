// A clock that tests drive by hand. While installed, every clock reader of the
// platform (timeGetTime, QueryPerformanceCounter, Sleep) uses it; Sleep(n)
// advances it by n ms instead of waiting.
#pragma once

#include "platform/clock.h"

#include <atomic>
#include <cstdint>

class FakeClock {
public:
  explicit FakeClock(uint64_t startMicroseconds = 0);
  ~FakeClock();  // puts the real clock back
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void AdvanceMs(uint32_t ms) { now_ += uint64_t{ms} * 1000; }
  void AdvanceUs(uint64_t us) { now_ += us; }
  uint64_t NowUs() const { return now_; }

private:
  std::atomic<uint64_t> now_;
  PlatformClock clock_;
};
