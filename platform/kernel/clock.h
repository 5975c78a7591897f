// The one replaceable clock. The frame loop, timers, fades, log stamps and
// sleeps read it; tests install a fake one that they advance by hand.
#pragma once

#include "platform/seam.h"

#include <cstdint>

struct PlatformClock {
  uint64_t (*microseconds)(void* context);    // monotonic microseconds
  void (*sleep)(void* context, uint32_t ms);  // waits ms on this clock
  void* context;
};

// The real monotonic clock until a test puts its own in place.
extern constinit Seam<PlatformClock> ClockSeam;

uint64_t ReadClockMicroseconds();
void SleepOnClock(uint32_t ms);
