#include "display_fixture.h"

#include "engine/graphics/memimg.h"
#include "engine/graphics/surface2d.h"

#include <cstring>

namespace {

// Pixels of a 640 x 480 surface area that differ from the pattern.
int SurfaceMismatches(IDirectDrawSurface7* surface) {
  DDSURFACEDESC2 desc{};
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) return -1;
  int mismatches = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 4, 4);
      mismatches += (v & 0xF8FCF8) != DisplayTest::PatternRgb(x, y);
    }
  surface->Unlock(nullptr);
  return mismatches;
}

TEST_F(DisplayTest, TheWindowOriginMovesExactlyTheWindowModePrimary) {
  // The client area lies at (100, 50) of the desktop.
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32, false), 0);
  RECT r{};
  GetScreenRectOnDesktop(&r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EndDirectDrawSystem();

  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32, true), 0);
  GetScreenRectOnDesktop(&r);  // the hidden copy has no origin
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 640);
  DrawPatternIntoBackScreen();
  ASSERT_EQ(PresentFrame(), 0);
  // Selecting the front screen captures the window into the copy...
  ASSERT_EQ(SelectDrawScreen(kFrontScreen), 0);
  EXPECT_EQ(SurfaceMismatches(DisplayDevice.frontCopy.Get()), 0);
  // ...and the copy goes back to the same place.
  ResetPresentedFrames();
  ASSERT_EQ(PresentEmulatedFront(), 0);
  EXPECT_EQ(PresentedMismatches(), 0);
  // The 17 ms refresh runs from the message pump while the front screen is the target.
  EXPECT_EQ(DisplayDevice.frontTimerRunning, 1);
  SelectDrawScreen(kBackScreen);
  EXPECT_EQ(DisplayDevice.frontTimerRunning, 0);
}

TEST_F(DisplayTest, SoftwareFrontImageReachesTheWindowAndComesBack) {
  ASSERT_EQ(Start(DrawPath::SoftwareImage, true, 32), 0);
  DrawPatternIntoImage(&ScreenDevice.frontImage);
  ASSERT_EQ(RefreshFrontScreenRect(RECT{-10, -10, 700, 500}), 0);
  EXPECT_EQ(PresentedMismatches(), 0);

  // After a present the front image is stale; synchronising reads the window.
  FillMemImgRect(&ScreenDevice.frontImage, nullptr, 0);
  DrawPatternIntoBackScreen();
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_EQ(DisplayDevice.frontImageStale, 1);
  ASSERT_EQ(SyncFrontImageFromScreen(), 0);
  EXPECT_EQ(DisplayDevice.frontImageStale, 0);
  MEMIMG& front = ScreenDevice.frontImage;
  int mismatches = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, front.pixels + y * front.pitch + x * 4, 4);
      mismatches += (v & 0xF8FCF8) != PatternRgb(x, y);
    }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(DisplayTest, NoDirectDrawFrontImageGoesThroughTheWindowContext) {
  ASSERT_EQ(Start(DrawPath::NoDirectDraw, true, 32), 0);
  DrawPatternIntoImage(&ScreenDevice.frontImage);
  ASSERT_EQ(RefreshFrontScreenRect(RECT{0, 0, 640, 480}), 0);
  EXPECT_EQ(PresentedMismatches(), 0);
  FillMemImgRect(&ScreenDevice.frontImage, nullptr, 0);
  DisplayDevice.frontImageStale = 1;
  ASSERT_EQ(SyncFrontImageFromScreen(), 0);
  uint32_t v = 0;
  std::memcpy(&v, ScreenDevice.frontImage.pixels + 3 * 4, 4);
  EXPECT_EQ(v & 0xF8FCF8, PatternRgb(3, 0));
}

TEST_F(DisplayTest, WindowScaleTwoShowsEveryPixelAsTwoByTwo) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32, false), 0);
  SetWindowScaleRate(2.0);
  DrawPatternIntoBackScreen();
  ASSERT_EQ(PresentFrame(), 0);
  const PresentedFrame frame = LastPresentedFrame();
  ASSERT_EQ(frame.width, 1280);
  ASSERT_EQ(frame.height, 960);
  int mismatches = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x) mismatches += (frame.Rgb(x, y) & 0xF8FCF8) != PatternRgb(x / 2, y / 2);
  EXPECT_EQ(mismatches, 0);
  SetWindowScaleRate(1.0);
}

}  // namespace

namespace {

TEST_F(DisplayTest, TheDrawTargetFollowsTheScreenSurfacesAcrossModeChanges) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  EXPECT_EQ(GraphicsState.drawScreen, kBackScreen);
  EXPECT_EQ(DrawTargetState.surface, GetBackSurface());
  EXPECT_EQ(DrawTargetState.videoMemory, 1);
  // A mode change makes the surfaces anew and resets the draw state.
  ASSERT_EQ(SetScreenModeParams(800, 600, 16, -1), 0);
  EXPECT_EQ(DrawTargetState.surface, GetDrawTargetSurface());
  SelectDrawScreen(kBackScreen);
  EXPECT_EQ(DrawTargetState.surface, GetBackSurface());
  SelectDrawScreen(kFrontScreen);
  EXPECT_EQ(DrawTargetState.surface, DisplayDevice.frontCopy);
  EXPECT_EQ(DrawTargetState.softImage, nullptr);
  EndDirectDrawSystem();

  ASSERT_EQ(Start(DrawPath::SoftwareImage, false, 16), 0);
  EXPECT_EQ(DrawTargetState.softImage, &ScreenDevice.backImage);
  EXPECT_EQ(DrawTargetState.depthImage, &ScreenDevice.depthImage);
}

}  // namespace
