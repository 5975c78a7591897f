// What the graphics do for the main window: the screen mode applied again
// at a window-mode change, the screen visible to GDI while inactive, and the
// repaint of the window.
#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/core/api.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/message_pump.h"
#include "platform/display/virtual_display.h"

namespace {

class DisplayInMainWindow : public InMainWindow<DisplayTest> {
protected:
  void TearDown() override {
    InMainWindow::TearDown();
    GetSystemRecord().run = LibraryRunState{};
  }
  static bool InMode(int width, int height, int bits) {
    const VirtualDisplayMode m = CurrentVirtualMode();
    return m.width == width && m.height == height && m.bits == bits;
  }
};

TEST_F(DisplayInMainWindow, AWindowModeChangeAppliesTheScreenModeAgain) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  ASSERT_TRUE(InMode(640, 480, 16));

  EXPECT_EQ(ApiChangeWindowMode(1), 0);
  EXPECT_EQ(IsDisplayModeChanged(), 0);
  EXPECT_TRUE(InMode(1920, 1080, 32));
  EXPECT_EQ(ScreenDevice.colorBits, 32);  // the window draws at the desktop's depth
  SelectDrawScreen(kBackScreen);
  DrawPatternIntoBackScreen();
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_EQ(PresentedMismatches(), 0);

  EXPECT_EQ(ApiChangeWindowMode(0), 0);
  EXPECT_EQ(IsDisplayModeChanged(), 1);
  EXPECT_TRUE(InMode(640, 480, 32));  // the depth the screen had in the window
  SelectDrawScreen(kBackScreen);
  DrawPatternIntoBackScreen();
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_EQ(PresentedMismatches(), 0);
}

// Running while inactive goes on in full screen only while the screen stays
// visible to GDI; otherwise the wait pumps until the window is active again
// (the activation is queued beforehand, so the wait has an end).
TEST_F(DisplayInMainWindow, RunningWhileInactiveInFullScreenNeedsTheScreenVisibleToGdi) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  WindowState& state = GetSystemRecord().window;
  for (const int gdiVisible : {1, 0}) {
    SCOPED_TRACE(gdiVisible);
    SetGdiSurfaceMode(gdiVisible);
    state.active = 0;
    state.inactiveNoted = 0;
    PostMessageA(window_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(WaitWhileInactive(), 0);
    EXPECT_EQ(state.inactiveNoted, 1 - gdiVisible);
    EXPECT_EQ(state.active, 1 - gdiVisible);
    ProcessMessage();
  }
}

// A repaint shows the back screen once, without waiting for the blank (and
// so without pumping messages inside WM_PAINT); while anything else is the
// draw target it shows nothing and counts no frame.
TEST_F(DisplayInMainWindow, ARepaintShowsTheFinishedBackScreenOnceAtOnce) {
  struct Case {
    const char* name;
    DrawPath path;
    int target;
  };
  for (const Case& c : {Case{"DirectDraw, back", DrawPath::DirectDraw, kBackScreen},
                        Case{"DirectDraw, front", DrawPath::DirectDraw, kFrontScreen},
                        Case{"software images, back", DrawPath::SoftwareImage, kBackScreen},
                        Case{"software images, front", DrawPath::SoftwareImage, kFrontScreen}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Start(c.path, true, 32), 0);
    GetSystemRecord().run.running = 1;
    ChangeVSyncWait(1);
    DrawPatternIntoBackScreen();
    SelectDrawScreen(c.target);
    ResetPresentedFrames();
    const uint64_t frames = QueryFrameCounter();
    const uint64_t now = clock_->NowUs();
    SendMessageA(window_, WM_PAINT, 0, 0);
    EXPECT_EQ(clock_->NowUs(), now);
    EXPECT_EQ(GetVSyncWait(), 1);
    if (c.target == kBackScreen) {
      EXPECT_EQ(QueryFrameCounter(), frames + 1);
      EXPECT_EQ(LastPresentedFrame().count, 1u);
      EXPECT_EQ(PresentedMismatches(), 0);
    } else {
      EXPECT_EQ(QueryFrameCounter(), frames);
      EXPECT_EQ(LastPresentedFrame().count, 0u);
    }
    GetSystemRecord().run.running = 0;
    EndDirectDrawSystem();
    ScreenDevice.softwareImageFlag = 0;
  }
}

}  // namespace
