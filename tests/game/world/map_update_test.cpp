// The map's frame: the map scroll, screen shake and zoom frame by frame,
// the view on the hero, page refresh, the frame counter and the parallel
// common events.
#include "game/data/records/common_event.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/world/world_objects.h"
#include "tests/game/world/world_play.h"

namespace {

using MapFrame = WorldPlay;

std::vector<int32_t> ScrollXOverFrames(int frames) {
  std::vector<int32_t> positions;
  for (int i = 0; i < frames; ++i) {
    UpdateMap();
    positions.push_back(TheMapState->scrollX);
  }
  return positions;
}

}  // namespace

// C = 32: a tile is 128 units; the view is 20 x 15 tiles.
TEST_F(MapFrame, AScrollMovesAlongAStraightLineFrameByFrame) {
  LoadPlainMap(40, 30);
  MapState& map = *TheMapState;
  StartMapScroll(100, 0, 2);  // 2^3 = 8 units a frame
  EXPECT_EQ(map.mapScroll.stepX, 8);
  EXPECT_EQ(map.mapScroll.stepY, 1) << "raised to 1";
  EXPECT_TRUE(IsMapScrolling());
  EXPECT_EQ(ScrollXOverFrames(14), (std::vector<int32_t>{8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 100, 100}));
  EXPECT_FALSE(IsMapScrolling());

  // Diagonally: each axis its share of 2^5 a frame.
  map.scrollX = map.scrollY = 1000;
  StartMapScroll(300, -400, 4);
  EXPECT_EQ(map.mapScroll.stepX, 19);
  EXPECT_EQ(map.mapScroll.stepY, 25);
  UpdateMap();
  EXPECT_EQ(map.scrollX, 1019);
  EXPECT_EQ(map.scrollY, 975);

  // Speed 8 arrives in one frame.
  map.scrollX = 6000;
  StartMapScroll(-5000, 0, 8);
  UpdateMap();
  EXPECT_EQ(map.scrollX, 1000);
  EXPECT_FALSE(IsMapScrolling());

  // Held at the map's edges: 4C x W - 80C across, 4C x H - 60C down.
  StartMapScroll(1 << 20, 1 << 20, 8);
  UpdateMap();
  EXPECT_EQ(map.scrollX, 128 * 40 - 80 * 32);
  EXPECT_EQ(map.scrollY, 128 * 30 - 60 * 32);
  StartMapScroll(-(1 << 20), -(1 << 20), 8);
  UpdateMap();
  EXPECT_EQ(map.scrollX, 0);
  EXPECT_EQ(map.scrollY, 0);
}

TEST_F(MapFrame, TheScrollLockHoldsTheViewWhileTheDistanceRunsOut) {
  LoadPlainMap(40, 30);
  TheMainInterpreter->scrollLock = 1;
  StartMapScroll(0, 30, 2);
  for (int i = 0; i < 4; ++i) UpdateMap();
  EXPECT_EQ(TheMapState->scrollY, 0);
  EXPECT_FALSE(IsMapScrolling()) << "four frames of 8";
  TheMainInterpreter->scrollLock = 0;
  ScrollMapDown(5);
  EXPECT_EQ(TheMapState->scrollY, 5);
}

// A map narrower than the screen lies against its right edge when scrolled
// right, and comes back to 0 when scrolled left; a looping map has no limit.
TEST_F(MapFrame, SmallAndLoopingMaps) {
  LoadPlainMap(10, 8);
  StartMapScroll(16, 0, 2);
  EXPECT_EQ(ScrollXOverFrames(3), (std::vector<int32_t>{-1280, -1280, -1280}));
  StartMapScroll(-8, 0, 2);
  UpdateMap();
  EXPECT_EQ(TheMapState->scrollX, 0);
  ScrollMapDown(40);
  EXPECT_EQ(TheMapState->scrollY, 128 * 8 - 60 * 32);

  LoadPlainMap(10, 8, {}, 3);
  StartMapScroll(-16, 16, 2);
  UpdateMap();
  UpdateMap();
  EXPECT_EQ(TheMapState->scrollX, -10) << "diagonally 8 / sqrt 2: 5 a frame on each axis";
  EXPECT_EQ(TheMapState->scrollY, 10);
}

// Powers of two of any exponent and distances of any size: computed in 64
// bits, negative powers 0, held at the 32-bit limits; a scroll of no
// length gets steps of 1.
TEST_F(MapFrame, ScrollStepsOfExtremeArguments) {
  LoadPlainMap(40, 30);
  const MapScroll& scroll = TheMapState->mapScroll;
  struct Case {
    int32_t h, v, speed, stepX, stepY, remainingX, remainingY;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 3, 1, 1, 0, 0},
      {0, 0, 8, 1, 1, 0, 0},
      {100, 0, -1, 1, 1, 100, 0},           // 2^0
      {100, 100, -5, 1, 1, 100, 100},       // 2^-4: 0, raised to 1
      {1000, 0, 40, INT32_MAX, 1, 1000, 0},
      {INT32_MIN, 0, 40, INT32_MAX, 1, INT32_MAX, 0},
      {INT32_MIN, INT32_MIN, 8, 70710678, 70710678, INT32_MAX, INT32_MAX},
      {INT32_MAX, 0, INT32_MAX, INT32_MAX, 1, INT32_MAX, 0},
      {5, 0, INT32_MIN, 1, 1, 5, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << ", " << c.v << " at " << c.speed);
    StartMapScroll(c.h, c.v, c.speed);
    EXPECT_EQ(scroll.stepX, c.stepX);
    EXPECT_EQ(scroll.stepY, c.stepY);
    EXPECT_EQ(scroll.remainingX, c.remainingX);
    EXPECT_EQ(scroll.remainingY, c.remainingY);
    UpdateMap();
  }
}

// Amplitude 2^a, speed 2^b: the value moves by A x S x 64 / F / 10 a frame,
// turns beyond 128 A, and once the duration is over stops where it reaches
// or crosses 0. The pixel offset is (T x value / 32) / 64.
TEST_F(MapFrame, TheScreenShakeFrameByFrame) {
  LoadPlainMap(20, 15);
  MapState& map = *TheMapState;
  StartScreenShake(1, 2, kShakeHorizontal, 3);  // A 2, S 4: steps of 51, turning beyond 256
  std::vector<int32_t> values, offsets;
  for (int i = 0; i < 14; ++i) {
    UpdateMap();
    values.push_back(map.screenShake[kShakeHorizontal].value);
    offsets.push_back(map.shakeOffsetX);
  }
  EXPECT_EQ(values, (std::vector<int32_t>{51, 102, 153, 204, 255, 306, 255, 204, 153, 102, 51, 0, 0, 0}));
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 1, 2, 3, 3, 4, 3, 3, 2, 1, 0, 0, 0, 0}));
  EXPECT_EQ(map.screenShake[kShakeVertical], ScreenShakeAxis()) << "the other axis rests";

  // A stop ends the duration; the swing runs on to 0.
  StartScreenShake(1, 2, kShakeVertical, 100);
  UpdateMap();
  UpdateMap();
  StopScreenShake();
  UpdateMap();
  EXPECT_EQ(map.screenShake[kShakeVertical].value, 153);
  UpdateMap();
  EXPECT_EQ(map.screenShake[kShakeVertical].value, 204) << "moving away from 0 it goes on";
  for (int i = 0; i < 20; ++i) UpdateMap();
  EXPECT_EQ(map.screenShake[kShakeVertical].value, 0);
  EXPECT_EQ(map.shakeOffsetY, 0);

  // The step is divided by the frame step; a 16-pixel tile halves the offset.
  FrameStep = 2;
  SetSetting(kSettingChipSize, 16);
  StartScreenShake(3, 3, kShakeHorizontal, 5);
  UpdateMap();
  EXPECT_EQ(map.screenShake[kShakeHorizontal].value, 8 * 8 * 64 / 2 / 10);
  EXPECT_EQ(map.shakeOffsetX, 16 * 204 / 32 / 64);

  StartScreenShake(1, 1, 2, 5);
  StartScreenShake(1, 1, -1, 5);
  EXPECT_EQ(map.screenShake[kShakeVertical].duration, 0) << "no axis 2 or -1";
}

TEST_F(MapFrame, ShakesOfExtremeArguments) {
  LoadPlainMap(20, 15);
  ScreenShakeAxis& shake = TheMapState->screenShake[kShakeHorizontal];
  StartScreenShake(40, 62, kShakeHorizontal, INT32_MAX);
  EXPECT_EQ(shake.amplitude, INT32_MAX);
  EXPECT_EQ(shake.speed, INT32_MAX);
  EXPECT_EQ(shake.duration, INT32_MAX);
  UpdateMap();
  EXPECT_EQ(shake.value, INT32_MAX) << "held";
  EXPECT_EQ(TheMapState->shakeOffsetX, INT32_MAX / 64);

  StartScreenShake(-1, 3, kShakeVertical, 2);
  ScreenShakeAxis& vertical = TheMapState->screenShake[kShakeVertical];
  EXPECT_EQ(vertical.amplitude, 0) << "2^-1 is 0";
  UpdateMap();
  EXPECT_EQ(vertical.value, 0);
  EXPECT_EQ(vertical.duration, 2);
}

// The zoom moves from what is shown to its target over n frames; a second
// zoom starts from the values shown at that moment.
TEST_F(MapFrame, TheZoomFrameByFrame) {
  LoadPlainMap(20, 15);
  const MapZoom& zoom = TheMapState->zoom;
  const auto frame = [&zoom] {
    UpdateMap();
    return std::vector<int32_t>{zoom.centreX, zoom.centreY, zoom.percent};
  };
  StartMapZoom(320, 240, 200, 4);
  EXPECT_EQ(frame(), (std::vector<int32_t>{320, 240, 125})) << "from 100 percent the centre moves at once";
  EXPECT_EQ(frame(), (std::vector<int32_t>{320, 240, 150}));
  StartMapZoom(0, 0, 50, 2);
  EXPECT_EQ(frame(), (std::vector<int32_t>{160, 120, 100}));
  EXPECT_EQ(frame(), (std::vector<int32_t>{0, 0, 50}));
  EXPECT_EQ(frame(), (std::vector<int32_t>{0, 0, 50}));

  StartMapZoom(100, 60, 100, 2);
  EXPECT_EQ(frame(), (std::vector<int32_t>{50, 30, 75})) << "from 50 percent the centre moves along";
  StartMapZoom(10, 20, 300, 0);
  EXPECT_EQ(frame(), (std::vector<int32_t>{10, 20, 300})) << "no frames: at once";

  StartMapZoom(INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX);
  frame();
  StartMapZoom(INT32_MIN, INT32_MAX, INT32_MAX, 3);
  frame();
  frame();
  EXPECT_EQ(frame(), (std::vector<int32_t>{INT32_MIN, INT32_MAX, INT32_MAX}));
}

// The view puts the hero's tile 9.5 tiles from the left and 7 from the top,
// held inside a map that does not loop.
TEST_F(MapFrame, TheCameraOnTheHero) {
  struct Case {
    int32_t width, height, loop, tx, ty, scrollX, scrollY;
  };
  const Case cases[] = {
      {40, 30, 0, 20, 15, 128 * 20 - 38 * 32, 128 * 15 - 28 * 32},
      {40, 30, 0, 0, 0, 0, 0},
      {40, 30, 0, 39, 29, 128 * 20, 128 * 15},
      {20, 15, 0, 19, 14, 0, 0},
      {10, 8, 0, 9, 7, 0, 0},
      {10, 8, 3, 0, 0, -38 * 32, -28 * 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.tx << ", " << c.ty);
    LoadPlainMap(c.width, c.height, {}, c.loop);
    PlaceCharacterAndCenter(*TheHero, c.tx, c.ty);
    EXPECT_EQ(TheHero->x, 2 * c.tx);
    EXPECT_EQ(TheMapState->scrollX, c.scrollX);
    EXPECT_EQ(TheMapState->scrollY, c.scrollY);
  }
}

// The view follows the hero only past the centre lines, in the direction it
// walks; on a looping map the wrap moves hero and view together.
TEST_F(MapFrame, TheViewFollowsTheHeroAndWrapsWithIt) {
  LoadPlainMap(40, 30);
  Hero& hero = *TheHero;
  PlaceCharacterAndCenter(hero, 8, 5);
  TheInputState->direction8 = 6;
  for (int i = 0; i < 80; ++i) {
    UpdateHero(hero);
    ASSERT_EQ(TheMapState->scrollX, std::max(hero.drawX - 38 * 32, 0)) << "frame " << i;
  }
  EXPECT_GT(TheMapState->scrollX, 0);
  // Right of the line at the map's right edge: walking left the view stays
  // until the hero is back on the line; walking right it is held.
  PlaceCharacterAndCenter(hero, 35, 5);
  EXPECT_EQ(TheMapState->scrollX, 128 * 20);
  TheInputState->direction8 = 4;
  for (int i = 0; i < 8; ++i) UpdateHero(hero);
  EXPECT_EQ(TheMapState->scrollX, 128 * 20);
  TheInputState->direction8 = 6;
  for (int i = 0; i < 8; ++i) UpdateHero(hero);
  EXPECT_EQ(TheMapState->scrollX, 128 * 20);

  LoadPlainMap(20, 15, {}, 1);
  PlaceCharacterAndCenter(hero, 19, 5);
  TheInputState->direction8 = 6;
  const int32_t onScreen = hero.drawX - TheMapState->scrollX;
  std::vector<int32_t> xs;
  for (int i = 0; i < 12; ++i) {
    UpdateHero(hero);
    xs.push_back(hero.x);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{39, 39, 39, 39, 40, 40, 40, 0, 1, 1, 1, 1}))
      << "half tile 40 is taken back to 0 once the hero stands on it";
  EXPECT_EQ(TheMapState->scrollX, 64 - 38 * 32) << "the view moved back by the map's width with it";
  EXPECT_EQ(hero.drawX - TheMapState->scrollX, onScreen) << "the hero stays on the centre line";
}

TEST_F(MapFrame, TheFrameCounterPagesAndParallelCommonEvents) {
  TheCommonEventList->NumberCommonEvents(4);
  TheCommonEventList->events[1].trigger = 0x03;
  TheCommonEventList->events[3].trigger = 0x03;
  LoadPlainMap(20, 15);
  MapState& map = *TheMapState;
  map.frameCounter = 2399999;
  UpdateMap();
  EXPECT_EQ(map.frameCounter, 0);
  UpdateMap();
  EXPECT_EQ(map.frameCounter, 1);
  EXPECT_EQ(CurrentTestInput().runnersRun, (std::vector<int32_t>{1, 3, 1, 3})) << "in list order every frame";

  map.commonEventRunners[0].interpreters.clear();
  map.pageRefresh = 1;
  UpdateMap();
  EXPECT_EQ(map.pageRefresh, 0);
  EXPECT_EQ(map.commonEventRunners[0].interpreters.size(), 1u) << "refreshed with the pages";
}
