/*
 * Keeps the time in a counter that moves only through AdvanceUs and through sleeps that are not
 * held. Held sleepers wait on a condition variable, which every change of the time notifies. The
 * mutex guards the sleeper count and the flags.
 */
#include "tests/support/environment/fake_clock.h"

#include "tests/support/wait_until.h"

FakeClock::FakeClock(uint64_t startMicroseconds) : now_(startMicroseconds) {
  override_.emplace(ClockSeam, PlatformClock{
                                   .microseconds =
                                       [](void* self) {
                                         auto* clock = static_cast<FakeClock*>(self);
                                         ++clock->reads_;
                                         return clock->now_.load();
                                       },
                                   .sleep = [](void* self, uint32_t ms) { static_cast<FakeClock*>(self)->Sleep(ms); },
                                   .context = this,
                               });
}

FakeClock::~FakeClock() {
  // Taken out first, so that new sleeps go to the clock before and the sleeper count can fall to
  // zero.
  override_.reset();
  std::unique_lock lock(mutex_);
  released_ = true;
  advanced_.notify_all();
  // The sleepers still use the mutex and the condition variable as they leave, so neither may be
  // destroyed before the last is out.
  advanced_.wait(lock, [&] { return sleepers_ == 0; });
}

void FakeClock::AdvanceUs(uint64_t us) {
  std::lock_guard lock(mutex_);
  now_ += us;
  advanced_.notify_all();
}

void FakeClock::HoldSleepsOfOtherThreads() {
  std::lock_guard lock(mutex_);
  holding_ = true;
  driver_ = std::this_thread::get_id();
}

int FakeClock::SleepersWaiting() const {
  std::lock_guard lock(mutex_);
  return sleepers_;
}

bool FakeClock::WaitForSleepers(int count) const {
  return WaitUntil([&] { return SleepersWaiting() == count; });
}

void FakeClock::Sleep(uint32_t ms) {
  ++sleeps_;
  std::unique_lock lock(mutex_);
  if (!holding_ || std::this_thread::get_id() == driver_) {
    now_ += uint64_t{ms} * 1000;
    advanced_.notify_all();
    return;
  }
  // At 5000 us a Sleep(10) wakes at 15000, whether one advance or several get there.
  const uint64_t wake = now_ + uint64_t{ms} * 1000;
  ++sleepers_;
  advanced_.wait(lock, [&] { return released_ || now_ >= wake; });
  --sleepers_;
  // Wakes the destructor, which may be waiting for the count to reach zero.
  advanced_.notify_all();
}
