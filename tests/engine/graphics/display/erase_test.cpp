// Erasing the draw screen: the screen black and its depth at the farthest
// value in every drawing path (also right after start-up), the front screen
// of software images shown at once, and a graph target cleared only where
// its piece lies.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"

#include <algorithm>

namespace {

class Erase : public DrawTest, public ::testing::WithParamInterface<DrawMode> {
protected:
  // Depth values of the back screen's depth store other than 0xFFFF.
  static int NearDepths() {
    if (ScreenDevice.softwareScreensExist) {
      const MEMIMG& depth = ScreenDevice.depthImage;
      int near = 0;
      for (int y = 0; y < depth.height; ++y)
        for (int x = 0; x < depth.width; ++x)
          near += ReadPixelValue(depth.pixels + y * depth.pitch + x * 2, 2) != 0xFFFF;
      return near;
    }
    IDirectDrawSurface7* z = DisplayDevice.zbuffer.Get();
    if (z == nullptr) return -1;
    DDSURFACEDESC2 desc{};
    if (z->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return -1;
    int near = 0;
    for (DWORD y = 0; y < desc.dwHeight; ++y)
      for (DWORD x = 0; x < desc.dwWidth; ++x)
        near += ReadPixelValue(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 2, 2) != 0xFFFF;
    z->Unlock(nullptr);
    return near;
  }
  int NonBlackPixels() {
    int count = 0;
    for (int y = 0; y < 480; y += 7)
      for (int x = 0; x < 640; x += 3) count += BackScreenRgb(x, y) != 0;
    return count;
  }
};

TEST_P(Erase, ClearsTheScreenAndItsDepth) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  EXPECT_EQ(NearDepths(), 0);  // erased by the start-up
  FillMemImgRect(&ScreenDevice.depthImage, nullptr, 0x1234);
  if (DisplayDevice.zbuffer) {
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillDepth = 0x1234;
    DisplayDevice.zbuffer->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL, &fx);
  }
  ChangeDrawArea(10, 10, 20, 20);  // the erase does not follow the draw area
  ASSERT_GT(NonBlackPixels(), 0);
  EXPECT_EQ(ApiEraseDrawScreen(), 0);
  EXPECT_EQ(NonBlackPixels(), 0);
  EXPECT_EQ(NearDepths(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, Erase, ::testing::ValuesIn(kDrawModes),
                         [](const auto& info) { return std::string(info.param.name); });

// The front screen of software images is a memory image: erasing it shows
// the black screen in the window at once.
TEST_F(DrawTest, ErasingTheSoftwareFrontScreenShowsIt) {
  ASSERT_EQ(StartDrawing(kDrawModes[3]), 0);
  ASSERT_EQ(SelectDrawScreen(kFrontScreen), 0);
  DrawPatternIntoImage(&ScreenDevice.frontImage);
  ASSERT_EQ(ApiEraseDrawScreen(), 0);
  EXPECT_EQ(PresentedLitPixels(), 0);
}

// A derived graph as draw target is cleared in its own rectangle of the
// shared image; the parent's other pixels stay.
TEST_F(DrawTest, ErasingADerivedGraphClearsOnlyItsPiece) {
  ASSERT_EQ(StartDrawing(kDrawModes[0]), 0);
  const int parent = MakeGraph(20, 16, 1, false);
  const int child = DeriveSubGraph(5, 3, 9, 7, parent);
  ASSERT_GE(child, 0);
  const MEMIMG before = *RendererSource(parent);
  ASSERT_EQ(SelectDrawScreen(child), 0);
  ASSERT_EQ(ApiEraseDrawScreen(), 0);
  const MEMIMG after = *RendererSource(parent);
  int wrong = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x < 14 && y >= 3 && y < 10;
      const uint32_t a = ReadPixelValue(after.pixels + y * after.pitch + x * 4, 4) & 0xFFFFFF;
      const uint32_t b = ReadPixelValue(before.pixels + y * before.pitch + x * 4, 4) & 0xFFFFFF;
      wrong += inside ? a != 0 : a != b;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
