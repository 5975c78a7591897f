// Pictures drawn for real on a software screen, 16- and 32-bit: every blend
// kind with both tone passes, mirrored, turned, zoomed, a window frame and
// a picture in transition. The frame equals the same draw calls issued
// straight to the software renderer.
#include "engine/graphics/display/screen_device.h"
#include "tests/game/display/picture_fixture.h"
#include "tests/support/graphics/direct_draws.h"
#include "tests/support/graphics/started_screen.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

// The parameter is the screen's colour depth. The base brings the folder and the list without
// graphics, because each test starts its own screen at that depth.
class PicturePixels : public PictureScene, public testing::WithParamInterface<int> {
protected:
  std::vector<uint32_t> Pixels(StartedScreen& screen) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) pixels.push_back(screen.Rgb(x, y));
    return pixels;
  }
};

constexpr int32_t Packed(int32_t r, int32_t g, int32_t b) { return r << 16 | g << 8 | b; }

TEST_P(PicturePixels, TheFrameEqualsTheRendererCalledDirectly) {
  StartedScreen screen(GetParam());
  ASSERT_TRUE(screen.Started());
  folder_.Write("Data\\Skin.bmp", BmpFile(SamplePicture(24, 24, 6), 24, false));
  // Counting up from 0 keeps the pictures in layer 0, the one drawn below, and in the order they
  // are shown.
  int32_t number = 0;
  // The values are taken by copy, so setting x and y here leaves the caller's set unchanged for
  // its next call. For a window the two numbers after the file are its size, 100 x 60; otherwise
  // they are the split into 2 x 1 cells.
  const auto show = [&](const std::string& file, int32_t x, int32_t y, PictureValues v, bool window = false) {
    v.x = x;
    v.y = y;
    ShowPicture(List(), number++, file, window ? 100 : 2, window ? 60 : 1, v, window);
  };
  // Each blend kind twice: darkened (one pass) and lightened (two passes).
  for (int32_t blend = 0; blend < 4; ++blend) {
    PictureValues v;
    v.blend = blend;
    // At full opacity kind 0 would draw in mode 0; 128 makes it use mode 1.
    v.opacity = blend == 0 ? 128 : 255;
    v.colour = Packed(40, 100, 150);
    show("Pic.bmp", 10 + 150 * blend, 10, v);
    v.colour = Packed(180, 120, 60);
    show("Pic.bmp", 10 + 150 * blend, 60, v);
  }
  PictureValues mirrored;
  mirrored.zoomX = -100;
  mirrored.zoomY = 150;
  show("Pic.bmp", 200, 120, mirrored);
  PictureValues turned;
  turned.angle = 450;
  turned.zoomX = turned.zoomY = 130;
  turned.blend = 1;
  turned.colour = Packed(150, 100, 100);
  show("Pic.bmp", 300, 200, turned);
  PictureValues moving;
  moving.frames = 20;
  show("Other.bmp", 20, 300, moving);
  show("Skin.bmp", 400, 300, PictureValues{}, true);
  // Two of the mover's 20 frames pass, so it is drawn in transition.
  UpdatePictures(List());
  UpdatePictures(List());

  screen.Fill(0x406080);
  // Declared outside the block because it must outlive the recorder whose calls it takes over.
  std::unique_ptr<DirectDraws> direct;
  std::set<int> modes;
  {
    // The recorder has to be gone before the replay below, which must not be recorded in its turn.
    DrawRecorder recorder;
    DrawPictureLayer(List(), 0);
    direct = std::make_unique<DirectDraws>(recorder.Calls());
    for (const RecordedDrawCall& call : recorder.Calls())
      if (call.kind == DrawCallKind::kBlend) modes.insert(call.args[0]);
    EXPECT_TRUE(std::any_of(recorder.Calls().begin(), recorder.Calls().end(),
                            [](const RecordedDrawCall& c) { return c.kind == DrawCallKind::kRotated; }));
  }
  // Guards the scene itself: a change that drops a blend mode fails here instead of quietly
  // testing less.
  EXPECT_EQ(modes, (std::set<int>{0, 1, 2, 3, 4}));
  const std::vector<uint32_t> game = Pixels(screen);
  // Two empty frames would be equal too. More than 8192 pixels must differ from the corner, which
  // no picture covers.
  EXPECT_GT(std::count_if(game.begin(), game.end(), [&](uint32_t c) { return c != game[0]; }), 8 * 32 * 32);

  // Blending reads what is already on the screen, so the replay needs the same background.
  screen.Fill(0x406080);
  direct->Replay(&ScreenDevice.backImage);
  EXPECT_TRUE(Pixels(screen) == game);
  // Clears the list while the screen is still running.
  ClearPictureList(List(), true);
}

INSTANTIATE_TEST_SUITE_P(Bits, PicturePixels, testing::Values(16, 32));

}  // namespace
