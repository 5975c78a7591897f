// The demo's panorama and fog cover the whole screen: the fog lays its mist
// over the grass in every quarter of the screen, and with the start map's
// tiles taken away the sky of the panorama fills every quarter (no part of
// the screen is left black).
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/screen_pixels.h"
#include "tools/demo_game/demo_map.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kWidth = 640, kHeight = 480;

class DemoMapLayers : public GameRunTest {
protected:
  // The screen after a few frames at the start.
  RgbFrame Screen() {
    HeadlessOptions options;
    options.frames = 3;
    options.pngFrames[3] = work_.PathOf("screen.png");
    EXPECT_EQ(Play(options), 0);
    return ReadRgbFrame(work_.PathOf("screen.png"));
  }

  // The pixels of each quarter of the screen (top left, top right, bottom
  // left, bottom right) that pass the test.
  template <typename Test>
  static std::array<int, 4> ByQuarter(const RgbFrame& screen, Test test) {
    EXPECT_EQ(screen.width, kWidth);
    EXPECT_EQ(screen.height, kHeight);
    std::array<int, 4> counts{};
    for (int y = 0; y < std::min(screen.height, kHeight); ++y) {
      for (int x = 0; x < std::min(screen.width, kWidth); ++x) {
        counts[(y >= kHeight / 2 ? 2 : 0) + (x >= kWidth / 2 ? 1 : 0)] += test(screen.At(x, y)) ? 1 : 0;
      }
    }
    return counts;
  }

  TempFolder work_;
};

// The mist (220, 220, 230) at opacity 100 of 255 over a colour.
uint32_t UnderMist(uint32_t rgb) {
  uint32_t mixed = 0;
  for (int shift : {16, 8, 0}) {
    const int under = static_cast<int>(rgb >> shift & 0xFF), mist = static_cast<int>(0xDCDCE6u >> shift & 0xFF);
    mixed |= static_cast<uint32_t>(under + (mist - under) * 100 / 255) << shift;
  }
  return mixed;
}

}  // namespace

TEST_F(DemoMapLayers, TheFogLaysItsMistOverEveryQuarterOfTheScreen) {
  const RgbFrame screen = Screen();
  // The grass and its darker dots under the mist.
  const std::array<int, 4> misted = ByQuarter(
      screen, [](uint32_t c) { return Near(c, UnderMist(0x50B446), 16) || Near(c, UnderMist(0x3C9632), 16); });
  for (int quarter = 0; quarter < 4; ++quarter) EXPECT_GT(misted[quarter], 2000) << "quarter " << quarter;
}

TEST_F(DemoMapLayers, WithoutTilesThePanoramaFillsTheScreen) {
  MapFileFixture map = DemoStartMap("Start");
  for (TileLayer& layer : map.tiles) layer = TileLayer(kDemoMapWidth, kDemoMapHeight, 100000);  // the empty tile
  game_.Write("Data/MapData/Start.mps", WriteMapFileFixture(map));
  const RgbFrame screen = Screen();
  // The sky's blues and its clouds, under the mist or not: blue at 200 or
  // more; the characters standing on it cover a few cells.
  const std::array<int, 4> sky = ByQuarter(screen, [](uint32_t c) { return (c & 0xFF) >= 200; });
  for (int quarter = 0; quarter < 4; ++quarter) {
    EXPECT_GT(sky[quarter], kWidth * kHeight / 4 * 9 / 10) << "quarter " << quarter;
  }
}
