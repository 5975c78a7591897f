/*
 * Checks that the microsecond counter follows the clock chosen in the global timer record, and
 * that its conversion stays exact for large counts.
 */
#include "engine/core/routines/clock_routines.h"

#include "engine/core/library/system_record.h"
#include "platform/kernel/kernel.h"
#include "tests/support/environment/fake_clock.h"

#include <gtest/gtest.h>

namespace {

class MicrosecondCounterTest : public ::testing::Test {
protected:
  // The record outlives the test, so the flag and frequency must not leak into the next one.
  void TearDown() override { timer_ = TimerState{}; }
  FakeClock clock_{5'000'123};
  TimerState& timer_ = GetSystemRecord().timer;
};

TEST_F(MicrosecondCounterTest, MillisecondClockWithoutPerformanceCounter) {
  timer_ = TimerState{};
  // The millisecond clock drops the last 123 microseconds.
  EXPECT_EQ(ReadMicrosecondCounter(1), 5'000'000u);
  EXPECT_EQ(ReadMicrosecondCounter(0), 5'000'000u);
}

TEST_F(MicrosecondCounterTest, PerformanceCounterWhenStartUpChoseIt) {
  timer_.performanceCounterFlag = 1;
  ASSERT_TRUE(QueryPerformanceFrequency(&timer_.performanceFrequency));
  EXPECT_EQ(ReadMicrosecondCounter(1), 5'000'123u);

  // Counts whose product with 1,000,000 exceeds 64 bits are still exact.
  clock_.AdvanceUs((uint64_t{1} << 46) - 5'000'123);
  EXPECT_EQ(ReadMicrosecondCounter(0), uint64_t{1} << 46);

  // The frequency start-up measured is the one used.
  timer_.performanceFrequency *= 4;
  // The same count at four times the frequency is a quarter of the time: 2^46 / 4 = 2^44.
  EXPECT_EQ(ReadMicrosecondCounter(0), uint64_t{1} << 44);
}

}  // namespace
