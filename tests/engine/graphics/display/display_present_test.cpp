/*
 * Presents frames and checks what arrives on the virtual display and how much fake time it takes.
 * One parameterised test compares the kept frame with the drawn pattern over paths, window modes
 * and depths; the timing tests read the clock around runs of PresentFrame, and the last two cover
 * the front screen. Each test starts the device before it sets the vertical sync wait or selects a
 * screen.
 */
#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/graphics/graphs/graph_record.h"
#include "platform/display/virtual_display.h"

namespace {

struct PresentCase {
  const char* name;
  DrawPath path;
  bool windowMode;
  int bits;
  // Bytes per pixel of the presented picture: the screen's own, but where a
  // 16-bit screen is copied into a 32-bit window-mode primary.
  int presentedBytes;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const PresentCase& c, std::ostream* out) { *out << c.name; }

class PresentEveryMode : public DisplayTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(PresentEveryMode, TheKeptFrameEqualsTheBackScreen) {
  const PresentCase& c = GetParam();
  ASSERT_EQ(Start(c.path, c.windowMode, c.bits), 0);
  DrawPatternIntoBackScreen();
  const uint64_t framesBefore = QueryFrameCounter();
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_EQ(QueryFrameCounter(), framesBefore + 1);
  EXPECT_EQ(LastPresentedFrame().layout.bytes, c.presentedBytes);
  EXPECT_EQ(PresentedMismatches(), 0);
}

// The names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, PresentEveryMode,
    ::testing::Values(PresentCase{"DirectDrawWindow", DrawPath::DirectDraw, true, 16, 4},
                      PresentCase{"DirectDrawFullScreen16", DrawPath::DirectDraw, false, 16, 2},
                      PresentCase{"DirectDrawFullScreen32", DrawPath::DirectDraw, false, 32, 4},
                      PresentCase{"SoftwareImageWindow", DrawPath::SoftwareImage, true, 16, 4},
                      PresentCase{"SoftwareImageFullScreen16", DrawPath::SoftwareImage, false, 16, 2},
                      PresentCase{"SoftwareImageFullScreen32", DrawPath::SoftwareImage, false, 32, 4},
                      PresentCase{"NoDirectDrawWindow", DrawPath::NoDirectDraw, true, 16, 2},
                      PresentCase{"NoDirectDrawFullScreen16", DrawPath::NoDirectDraw, false, 16, 2},
                      PresentCase{"NoDirectDrawFullScreen32", DrawPath::NoDirectDraw, false, 32, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, SynchronisedPresentsRunAt60FramesPerSecond) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32), 0);
  ChangeVSyncWait(1);
  // One present outside the measurement gives the throttle a previous frame to count from.
  PresentFrame();
  const uint64_t start = clock_->NowUs();
  for (int i = 0; i < 120; ++i) ASSERT_EQ(PresentFrame(), 0);
  // 120 frames at 60 per second last 2,000,000 us; the tolerance is about one frame of 16,667 us.
  EXPECT_NEAR(static_cast<double>(clock_->NowUs() - start), 2'000'000.0, 17'000.0);

  // A game that already spent its 17 ms frame is not held back a second frame.
  const uint64_t timed = clock_->NowUs();
  // The limit is 30 frames of 17,000 us plus one spare, 527,000 us. Holding every frame for a
  // further full period would come to about 1,000,000 us.
  for (int i = 0; i < 30; ++i) {
    clock_->AdvanceMs(17);
    PresentFrame();
  }
  EXPECT_LE(clock_->NowUs() - timed, 30u * 17'000u + 17'000u);
}

TEST_F(DisplayTest, ThrottledPresentsSleepInsteadOfSpinning) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32), 0);
  ChangeVSyncWait(1);
  FakeClock clock(50'000'000);
  // The display is reset under the new clock so that no time taken from the earlier one carries
  // over.
  ResetVirtualDisplay();
  PresentFrame();
  clock.ResetCounts();
  const uint64_t start = clock.NowUs();
  for (int i = 0; i < 60; ++i) PresentFrame();
  EXPECT_NEAR(static_cast<double>(clock.NowUs() - start), 1'000'000.0, 17'000.0);
  // A handful of clock reads and at most the throttle's 1 ms sleeps per frame.
  EXPECT_LE(clock.Sleeps(), 60 * 12);
  EXPECT_LE(clock.Reads(), 60 * 20);
}

TEST_F(DisplayTest, FullScreenFlipsWithoutWaitingWhenNotSynchronised) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  ChangeVSyncWait(0);
  const uint64_t start = clock_->NowUs();
  for (int i = 0; i < 10; ++i) PresentFrame();
  // Exact equality is possible with fake time: a single 1 ms sleep in the ten presents would break
  // it.
  EXPECT_EQ(clock_->NowUs(), start);
}

TEST_F(DisplayTest, PresentingWhileTheFrontScreenIsSelectedWaitsOneBlankAndCounts) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  ChangeVSyncWait(1);
  SelectDrawScreen(kFrontScreen);
  // Both counts start from zero here, which lets the checks below use absolute values.
  ResetPresentedFrames();
  const uint64_t start = clock_->NowUs();
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_EQ(QueryFrameCounter(), 1u);
  EXPECT_LE(clock_->NowUs() - start, 17'000u);
  EXPECT_EQ(LastPresentedFrame().count, 0u);  // nothing flipped
}

TEST_F(DisplayTest, EmulatedFrontScreenCountsOnlyWithItsHiddenCopy) {
  ASSERT_EQ(Start(DrawPath::SoftwareImage, true, 32), 0);
  EXPECT_EQ(ScreenDevice.emulatedFrontScreen, 1);
  // The setting alone does not make the emulation active: software images have no hidden copy,
  // while the DirectDraw start below makes one.
  EXPECT_EQ(IsEmulatedFrontScreenActive(), 0);
  EXPECT_NE(GetFrontSurface(), nullptr);  // the primary, not a missing copy
  EXPECT_EQ(SelectDrawScreen(kFrontScreen), 0);
  EXPECT_EQ(SyncFrontImageFromScreen(), 0);
  EndDirectDrawSystem();
  // Start would leave this flag set, and the second start would then use software images again.
  ScreenDevice.softwareImageFlag = 0;
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32), 0);
  EXPECT_EQ(IsEmulatedFrontScreenActive(), 1);
  EXPECT_EQ(GetFrontSurface(), DisplayDevice.frontCopy);
}

}  // namespace
