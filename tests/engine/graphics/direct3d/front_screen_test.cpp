#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/surfaces/surface2d.h"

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

// After a present the next frame starts: the back screen is erased and drawn
// on (or drawn on without an erase, or a whole frame is drawn and presented
// before the next one starts). The window still shows the last presented
// frame, and a read of the front screen (the hidden copy's capture, the front
// image's synchronisation) sees it: at scale 2 the screen's area of the
// window holds the frame's top-left quarter, each pixel a 2 x 2 block.
enum class NextFrame { kErased, kNotErased, kAfterAnother };

struct FrontReadCase {
  const char* name;
  DrawPath path;
  int bits;
  int scale;
  NextFrame next = NextFrame::kErased;
};

void PrintTo(const FrontReadCase& c, std::ostream* out) { *out << c.name; }

class FrontReadAfterPresent : public DisplayTest, public ::testing::WithParamInterface<FrontReadCase> {
protected:
  void TearDown() override {
    SetWindowScaleRate(1.0);
    DisplayTest::TearDown();
  }
  // Pixels of a 640 x 480 area (X8R8G8B8, or 5:6:5 with bytes 2) that
  // differ from the presented frame.
  static int Mismatches(const uint8_t* pixels, int pitch, int scale, int bytes = 4) {
    int mismatches = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, pixels + y * pitch + x * bytes, bytes);
        if (bytes == 2) v = (v >> 11) << 19 | ((v >> 5) & 63) << 10 | (v & 31) << 3;
        mismatches += (v & 0xF8FCF8) != PatternRgb(x / scale, y / scale);
      }
    return mismatches;
  }
};

TEST_P(FrontReadAfterPresent, TheWindowKeepsThePresentedFrame) {
  const FrontReadCase& c = GetParam();
  ASSERT_EQ(Start(c.path, true, c.bits, c.path == DrawPath::DirectDraw), 0);
  SetWindowScaleRate(c.scale);
  DrawPatternIntoBackScreen();
  ASSERT_EQ(PresentFrame(), 0);
  if (c.next == NextFrame::kAfterAnother) {
    ASSERT_EQ(EraseDrawScreen(), 0);
    DrawPatternIntoBackScreen();
    ASSERT_EQ(PresentFrame(), 0);
  }
  if (c.next != NextFrame::kNotErased) {
    ASSERT_EQ(EraseDrawScreen(), 0);
  }
  ASSERT_EQ(DrawRectangleShape(0, 0, 100, 100, 0xFFFFFF, 1), 0);

  const PresentedFrame frame = LastPresentedFrame();
  ASSERT_EQ(frame.width, 640 * c.scale);
  int kept = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) kept += (frame.Rgb(x, y) & 0xF8FCF8) != PatternRgb(x / c.scale, y / c.scale);
  EXPECT_EQ(kept, 0) << "the kept frame";

  if (c.path == DrawPath::DirectDraw) {
    ASSERT_EQ(SelectDrawScreen(kFrontScreen), 0);  // captures the window into the hidden copy
    DDSURFACEDESC2 desc{};
    ASSERT_EQ(DisplayDevice.frontCopy->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    EXPECT_EQ(Mismatches(static_cast<uint8_t*>(desc.lpSurface), desc.lPitch, c.scale), 0) << "the captured copy";
    DisplayDevice.frontCopy->Unlock(nullptr);
    SelectDrawScreen(kBackScreen);
    return;
  }
  ASSERT_EQ(DisplayDevice.frontImageStale, 1);
  ASSERT_EQ(SyncFrontImageFromScreen(), 0);
  const MEMIMG& front = ScreenDevice.frontImage;
  EXPECT_EQ(Mismatches(front.pixels, front.pitch, c.scale, c.bits / 8), 0) << "the front image";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FrontReadAfterPresent,
    ::testing::Values(
        FrontReadCase{"DirectDraw32Scale1", DrawPath::DirectDraw, 32, 1},
        FrontReadCase{"DirectDraw32Scale2", DrawPath::DirectDraw, 32, 2},
        FrontReadCase{"SoftwareImage32Scale1", DrawPath::SoftwareImage, 32, 1},
        FrontReadCase{"SoftwareImage32Scale2", DrawPath::SoftwareImage, 32, 2},
        FrontReadCase{"SoftwareImage16Scale2", DrawPath::SoftwareImage, 16, 2},
        FrontReadCase{"NoDirectDraw32Scale1", DrawPath::NoDirectDraw, 32, 1},
        FrontReadCase{"NoDirectDraw32Scale2", DrawPath::NoDirectDraw, 32, 2},
        FrontReadCase{"SoftwareImage32NotErased", DrawPath::SoftwareImage, 32, 1, NextFrame::kNotErased},
        FrontReadCase{"SoftwareImage32AfterAnother", DrawPath::SoftwareImage, 32, 1, NextFrame::kAfterAnother},
        FrontReadCase{"NoDirectDraw32NotErased", DrawPath::NoDirectDraw, 32, 1, NextFrame::kNotErased},
        FrontReadCase{"NoDirectDraw16NotErased", DrawPath::NoDirectDraw, 16, 1, NextFrame::kNotErased},
        FrontReadCase{"NoDirectDraw32AfterAnother", DrawPath::NoDirectDraw, 32, 1, NextFrame::kAfterAnother},
        FrontReadCase{"NoDirectDraw32Scale2AfterAnother", DrawPath::NoDirectDraw, 32, 2, NextFrame::kAfterAnother}),
    [](const auto& info) { return std::string(info.param.name); });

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
