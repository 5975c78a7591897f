// The one replaceable clock. The frame loop, timers, fades, log stamps and
// sleeps read it; tests install a fake one that they advance by hand.
#pragma once

#include <cstdint>

struct PlatformClock {
  uint64_t (*microseconds)(void* context);   // monotonic microseconds
  void (*sleep)(void* context, uint32_t ms); // waits ms on this clock
  void* context;
};

// Installs a clock; null restores the real monotonic clock.
void SetPlatformClock(const PlatformClock* clock);
uint64_t ReadClockMicroseconds();
void SleepOnClock(uint32_t ms);
