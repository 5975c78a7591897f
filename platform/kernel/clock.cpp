/*
 * Time and sleep calls go through the functions installed in ClockSeam, each called with its own
 * context; the defaults use the steady clock and a real thread sleep.
 */
#include "platform/kernel/clock.h"

#include <chrono>
#include <thread>

namespace {

uint64_t RealMicroseconds(void*) {
  using namespace std::chrono;
  // Set on the first call, so real time counts from about 0 there.
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now() - start).count());
}

void RealSleep(void*, uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

constinit Seam<PlatformClock> ClockSeam{{.microseconds = RealMicroseconds, .sleep = RealSleep, .context = nullptr}};

uint64_t ReadClockMicroseconds() {
  const PlatformClock& clock = ClockSeam.Get();  // the entries and their context at once
  return clock.microseconds(clock.context);
}

void SleepOnClock(uint32_t ms) {
  const PlatformClock& clock = ClockSeam.Get();
  clock.sleep(clock.context, ms);
}
