/*
 * Sends time reads and sleeps through one atomic clock pointer. Only the pointer is kept, so an
 * installed clock must outlive its use.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

uint64_t RealMicroseconds(void*) {
  using namespace std::chrono;
  // Set on the first call, so the count starts near 0.
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now() - start).count());
}

void RealSleep(void*, uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

const PlatformClock kRealClock{RealMicroseconds, RealSleep, nullptr};
std::atomic<const PlatformClock*> g_clock{&kRealClock};

}  // namespace

void SetPlatformClock(const PlatformClock* clock) {
  g_clock.store(clock ? clock : &kRealClock);
}

uint64_t ReadClockMicroseconds() {
  // Loaded once, so function and context come from the same clock.
  const PlatformClock* clock = g_clock.load();
  return clock->microseconds(clock->context);
}

void SleepOnClock(uint32_t ms) {
  const PlatformClock* clock = g_clock.load();
  clock->sleep(clock->context, ms);
}
