/*
 * Changes the screen mode on a virtual display and checks what is left afterwards: the display's
 * mode, the recorded settings, the surfaces and the draw state. Before start-up a request is only
 * stored; later it is tried at once and, if refused, replaced by a fallback. A result of 0 means
 * the request was met in full, while a negative one can still leave a working screen in another
 * mode. The last tests cover the software drawing flag, the measured frame time and colour
 * packing. Results are read mostly from the global device records, and time comes from a
 * replaceable clock.
 */
#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/core/library/system_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "platform/display/virtual_display.h"

namespace {

// The refresh rate is not compared, so tests that care about it check refreshRateSetting as well.
bool SameMode(const VirtualDisplayMode& m, int width, int height, int bits) {
  return m.width == width && m.height == height && m.bits == bits;
}

TEST_F(DisplayTest, ModeParametersBeforeStartUpAreOnlyRecorded) {
  EXPECT_EQ(SetScreenModeParams(800, 600, 16, -1), 0);
  int width, height;
  QueryScreenSize(&width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(VirtualModeChangeCount(), 0);
  // A depth of 24 and a width of 0 are refused, and neither refusal disturbs the 16 bits recorded
  // by the first call.
  EXPECT_EQ(SetScreenModeParams(640, 480, 24, -1), -1);
  EXPECT_EQ(SetScreenModeParams(0, 480, 16, -1), -1);
  EXPECT_EQ(GetScreenColorBits(), 16);
}

TEST_F(DisplayTest, FullScreenModeChangesFallBackAlongTheirChain) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 640, 480, 16));
  // The desktop runs at 1920 x 1080 in 32 bits, so a full screen start at 640 x 480 counts as a
  // changed mode.
  EXPECT_EQ(IsDisplayModeChanged(), 1);

  // A mode the display has: taken as asked.
  EXPECT_EQ(SetScreenModeParams(800, 600, 32, -1), 0);
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 800, 600, 32));
  EXPECT_EQ(ScreenDevice.colorBits, 32);
  ASSERT_NE(GetBackSurface(), nullptr);
  DDSURFACEDESC2 desc{};
  GetBackSurface()->GetSurfaceDesc(&desc);
  EXPECT_EQ(desc.dwWidth, 800u);

  // A refresh rate it lacks: the same mode at the default rate.
  EXPECT_EQ(SetScreenModeParams(1024, 768, 32, 75), -1);
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 1024, 768, 32));
  EXPECT_EQ(DisplayDevice.refreshRateSetting, 0);

  // A size it lacks: back to the previous mode.
  EXPECT_EQ(SetScreenModeParams(1000, 700, 32, -1), -1);
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 1024, 768, 32));
  int width;
  QueryScreenSize(&width, nullptr);
  EXPECT_EQ(width, 1024);

  // Neither the new nor the previous mode: the smallest one.
  SetVirtualDisplayModes({{640, 480, 16, 60}});
  // The display now has a single mode, so both 1280 x 960 and the previous 1024 x 768 fail. The
  // result -2 tells this last resort apart from the -1 of a milder fallback.
  EXPECT_EQ(SetScreenModeParams(1280, 960, 32, -1), -2);
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 640, 480, 16));
  EXPECT_NE(GetBackSurface(), nullptr);
}

TEST_F(DisplayTest, FallingBackToTheOldModeKeepsItsRate) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  ASSERT_EQ(SetScreenModeParams(800, 600, 32, 60), 0);
  EXPECT_EQ(SetScreenModeParams(1000, 700, 32, -1), -1);  // a size the display lacks
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 800, 600, 32));
  // The rate of 60 belongs to the mode returned to, so it survives; the setting drops to 0 only
  // when the rate itself is refused, as in the test above.
  EXPECT_EQ(DisplayDevice.refreshRateSetting, 60);
}

// After a later mode change the draw state is that of a fresh start at the
// new size: the front screen selected, its whole area drawn, the camera of
// the new size, and the emulated front screen capturing and refreshing.
TEST_F(DisplayTest, ALaterModeChangeStartsTheDrawStateAfreshAtTheNewSize) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32), 0);
  // The draw area is made small first, so that finding the whole 800 x 600 afterwards proves it
  // was reset.
  ChangeDrawArea(10, 10, 20, 20);
  ASSERT_EQ(SetScreenModeParams(800, 600, 32, -1), 0);
  EXPECT_EQ(QueryDrawScreen(), kFrontScreen);
  IntRect area{};
  CopyDrawArea(&area);
  EXPECT_EQ(area.right, 800);
  EXPECT_EQ(area.bottom, 600);
  EXPECT_EQ(area.left + area.top, 0);
  EXPECT_EQ(GraphicsState.drawScreenWidth, 800);
  EXPECT_EQ(GraphicsState.drawScreenHeight, 600);
  // The viewport's translation is the centre of the new screen: 800 / 2 = 400 and 600 / 2 = 300.
  EXPECT_EQ(GraphicsState.viewport.m[3][0], 400.0f);
  EXPECT_EQ(GraphicsState.viewport.m[3][1], 300.0f);
  EXPECT_NE(GraphicsState.combined.m[0][0], 0.0f);
  EXPECT_EQ(DrawTargetState.surface, DisplayDevice.frontCopy.Get());
  EXPECT_EQ(DisplayDevice.frontTimerRunning, 1);
}

TEST_F(DisplayTest, TwoModeChangesWithinTwoSecondsKeepTheirDistance) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  ASSERT_EQ(SetScreenModeParams(800, 600, 16, -1), 0);
  const DWORD first = DisplayDevice.lastModeChangeMs;
  clock_->AdvanceMs(500);
  ASSERT_EQ(SetScreenModeParams(640, 480, 16, -1), 0);
  // Only 500 ms are advanced by hand. The rest of the 2060 passes within the mode changes
  // themselves, which wait until the two are far enough apart.
  EXPECT_EQ(DisplayDevice.lastModeChangeMs - first, 2060u);
}

TEST_F(DisplayTest, ALaterChangeWhoseSurfacesFailFallsBackInsteadOfLeavingNone) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  // Just one z-buffer creation is made to fail. It hits the surfaces of the new mode, and those of
  // the fallback to 640 x 480 can then be made.
  FailNextSurfaces(DDSCAPS_ZBUFFER, 1);
  EXPECT_EQ(SetScreenModeParams(800, 600, 16, -1), -1);
  EXPECT_NE(GetBackSurface(), nullptr);
  EXPECT_NE(DisplayDevice.zbuffer, nullptr);
  int width;
  QueryScreenSize(&width, nullptr);
  EXPECT_EQ(width, 640);
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 640, 480, 16));
  // Surfaces that merely exist are not enough: a pattern must still travel from the back screen to
  // the presented frame.
  DrawPatternIntoBackScreen();
  EXPECT_EQ(PresentFrame(), 0);
  EXPECT_EQ(PresentedMismatches(), 0);
}

TEST_F(DisplayTest, LeavingFullScreenWithoutDirectDrawGivesTheDesktopItsModeBack) {
  ASSERT_EQ(Start(DrawPath::NoDirectDraw, false, 16), 0);
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 640, 480, 16));
  // The window setting is switched before the mode is applied, so the call leaves full screen
  // instead of choosing another full screen mode.
  GetSystemRecord().windowSettings.windowMode = 1;
  EXPECT_EQ(ApplyScreenMode(-1, -1, -1, 1, -1), 0);
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 1920, 1080, 32));
  EXPECT_EQ(IsDisplayModeChanged(), 0);
}

TEST_F(DisplayTest, WindowModeDrawsAtTheDesktopDepthAndEndRestoresTheDesktop) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 16), 0);
  // 16 bits were asked for, but a window shares the desktop's 32-bit mode, and no mode change
  // takes place.
  EXPECT_EQ(ScreenDevice.colorBits, 32);
  EXPECT_EQ(GetScreenColorBits(), 32);  // DirectDraw draws at the bits it got
  EXPECT_EQ(VirtualModeChangeCount(), 0);
  EndDirectDrawSystem();
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 32), 0);
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 640, 480, 32));
  EndDirectDrawSystem();
  EXPECT_TRUE(SameMode(CurrentVirtualMode(), 1920, 1080, 32));
  // Two starts and two ends have run by now, so a surface reference kept by either round would
  // show here.
  EXPECT_EQ(CountLiveSurfaces(), 0);
}

TEST_F(DisplayTest, SoftwareRenderFlagFollowsItsRules) {
  // The argument and the flag run opposite ways: 0 gives a softwareImageFlag of 1, and 1 clears
  // it, provided noDirectDrawFlag is 0.
  SetSoftwareRenderFlag(0);
  EXPECT_EQ(ScreenDevice.softwareImageFlag, 1);
  EXPECT_EQ(ScreenDevice.noDirectDrawFlag, 1);
  SetSoftwareRenderFlag(1);  // no effect while DirectDraw is off
  EXPECT_EQ(ScreenDevice.softwareImageFlag, 1);
  ScreenDevice.noDirectDrawFlag = 0;
  SetSoftwareRenderFlag(1);
  EXPECT_EQ(ScreenDevice.softwareImageFlag, 0);
}

TEST_F(DisplayTest, FrameTimeComesFromTheVirtualDisplay) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  EXPECT_EQ(DisplayDevice.refreshRate, 60);
  // A 60 Hz frame lasts 1000 / 60 = 16.67 ms, which whole milliseconds can show as 16 or 17. The
  // throttle follows from it: (32 - 4) / 3 = 9 or (34 - 4) / 3 = 10, rounded down.
  EXPECT_TRUE(DisplayDevice.frameTimeMs == 16 || DisplayDevice.frameTimeMs == 17) << DisplayDevice.frameTimeMs;
  EXPECT_EQ(DisplayDevice.throttleMs, (2 * DisplayDevice.frameTimeMs - 4) / 3);

  const int alternating[] = {16, 17, 16, 17};
  // 16 and 17 occur twice each, and the tie gives 16. When no value repeats, as in the second set,
  // there is no frame time to agree on and the result is -1.
  EXPECT_EQ(FrameTimeFromSamples(alternating, 4), 16);
  EXPECT_EQ((2 * 16 - 4) / 3, 9);
  const int distinct[] = {15, 16, 17, 18};
  EXPECT_EQ(FrameTimeFromSamples(distinct, 4), -1);
}

TEST_F(DisplayTest, AStandingClockMakesTheMeasurementUnknownInsteadOfHanging) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  // A clock that never moves: every wait gives up after its bound.
  {
    // Time stays at one value and sleeping does not advance it, so a wait that looked only at
    // elapsed time would never end. The inner block limits the override, and the normal clock is
    // back before the checks and the teardown.
    Seam<PlatformClock>::Override frozen(ClockSeam, {.microseconds = [](void*) -> uint64_t { return 5'000'000; },
                                                     .sleep = [](void*, uint32_t) {},
                                                     .context = nullptr});
    MeasureDisplayTiming();
  }
  EXPECT_EQ(DisplayDevice.frameTimeMs, -1);
  EXPECT_EQ(DisplayDevice.throttleMs, -1);
  EXPECT_EQ(DisplayDevice.refreshRate, 60);  // read from the display, not divided out
}

TEST_F(DisplayTest, ScreenColourPackingFollowsTheScreenFormat) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  EXPECT_EQ(PackScreenColor(255, 255, 255), 0xFFFFu);
  int r, g, b;
  // 0xF800 has all five red bits of a 5:6:5 pixel set. Red must come back as 255, not 248, so
  // unpacking stretches a channel to the full range instead of only shifting it.
  UnpackScreenColor(0xF800, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

}  // namespace
