#include "platform/display/virtual_display.h"
#include "platform/display/ddraw.h"
#include "tests/support/environment/fake_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualDisplayTest, ScanLineAndBlankFollowTheClockAt60Hz) {
  FakeClock clock(5'000'000);
  ResetVirtualDisplay();
  EXPECT_TRUE(VirtualDisplayInBlank());  // a blank starts at the anchor
  EXPECT_EQ(VirtualDisplayScanLine(), 480);
  clock.AdvanceUs(1000);
  EXPECT_TRUE(VirtualDisplayInBlank());
  clock.AdvanceUs(600);  // 1.6 ms: past the 45 blank lines (1.43 ms)
  EXPECT_FALSE(VirtualDisplayInBlank());
  EXPECT_LT(VirtualDisplayScanLine(), 480);
  clock.AdvanceUs(16'667 - 1600 - 10);
  EXPECT_EQ(VirtualDisplayScanLine(), 479);
  clock.AdvanceUs(10);
  EXPECT_TRUE(VirtualDisplayInBlank());

  IDirectDraw7* dd = nullptr;
  DirectDrawCreateEx(nullptr, &dd);
  DWORD line = 0;
  EXPECT_EQ(dd->GetScanLine(&line), DDERR_VERTICALBLANKINPROGRESS);
  clock.AdvanceMs(5);
  EXPECT_EQ(dd->GetScanLine(&line), DD_OK);
  dd->Release();
}

// A reset made under one clock leaves no trace of that clock's reading: a
// run that puts its own clock in place afterwards finds the blanks where
// they fall from 0, whenever the reset happened.
TEST(VirtualDisplayTest, AResetIsAnchoredAtZeroWhateverTheClockReadThen) {
  for (uint64_t resetAt : {0ull, 5'000'123ull, 782'300ull}) {
    SCOPED_TRACE(resetAt);
    {
      FakeClock before(resetAt);
      ResetVirtualDisplay();
    }
    FakeClock run(1'000'000'000);  // 60,000 frames from 0
    EXPECT_TRUE(VirtualDisplayInBlank());
    EXPECT_EQ(VirtualDisplayScanLine(), 480);
  }
}

TEST(VirtualDisplayTest, BackToBackWaitsRunAt60FramesPerSecondWithOneSleepEach) {
  FakeClock clock;
  ResetVirtualDisplay();
  const uint64_t start = clock.NowUs();
  clock.ResetCounts();
  for (int i = 0; i < 600; ++i) VirtualDisplayWaitBlankBegin();
  EXPECT_NEAR(static_cast<double>(clock.NowUs() - start), 10'000'000.0, 2000.0);
  EXPECT_LE(clock.Sleeps(), 600);
  EXPECT_LE(clock.Reads(), 1200);
}

TEST(VirtualDisplayTest, AWaitAfterTheGameTimerSpentTheFrameDoesNotWaitAgain) {
  FakeClock clock;
  ResetVirtualDisplay();
  VirtualDisplayWaitBlankBegin();
  const uint64_t first = clock.NowUs();
  clock.AdvanceUs(17'000);  // the game's own 17 ms frame timer
  VirtualDisplayWaitBlankBegin();
  EXPECT_EQ(clock.NowUs(), first + 17'000);
  EXPECT_TRUE(VirtualDisplayInBlank());
  clock.AdvanceUs(5'000);  // an early caller still waits for the next blank
  VirtualDisplayWaitBlankBegin();
  EXPECT_GE(clock.NowUs(), first + 17'000 + 16'666);
  EXPECT_LE(clock.NowUs(), first + 17'000 + 17'667);
}

TEST(VirtualDisplayTest, BlankEndWaitsOnlyInsideABlank) {
  FakeClock clock;
  ResetVirtualDisplay();
  VirtualDisplayWaitBlankEnd();
  EXPECT_FALSE(VirtualDisplayInBlank());
  const uint64_t after = clock.NowUs();
  VirtualDisplayWaitBlankEnd();
  EXPECT_EQ(clock.NowUs(), after);
}

}  // namespace
