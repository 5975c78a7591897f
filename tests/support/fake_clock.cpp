/*
 * Routes the platform's clock to this object through captureless lambdas, which find it by the
 * context pointer, until destruction.
 */
#include "tests/support/fake_clock.h"

FakeClock::FakeClock(uint64_t startMicroseconds) : now_(startMicroseconds) {
  clock_.context = this;
  clock_.microseconds = [](void* self) { return static_cast<FakeClock*>(self)->now_.load(); };
  clock_.sleep = [](void* self, uint32_t ms) { static_cast<FakeClock*>(self)->AdvanceMs(ms); };
  SetPlatformClock(&clock_);
}

FakeClock::~FakeClock() { SetPlatformClock(nullptr); }
