// The character's tick: walking speed, the pattern animation, the jump and
// its landing, flash and shake; and its screen position.
#include "game/data/state/game_values.h"
#include "game/world/world_objects.h"
#include "tests/game/world/world_play.h"

namespace {

using CharacterTick = WorldPlay;

// Ticks until a step of one half tile to the right has arrived; -1 when it
// has not after 1000.
int TicksForAStep(Character& c) {
  StepCharacter(c, 6, false);
  for (int ticks = 1; ticks <= 1000; ++ticks) {
    TickCharacter(c);
    if (!IsCharacterMoving(c)) return ticks;
  }
  return -1;
}

}  // namespace

// 2^speed quarter pixels a tick, times the speed factor in quarters (map
// events' or the party's), times the frame step; a half tile is 2C.
TEST_F(CharacterTick, WalkingSpeeds) {
  LoadPlainMap(20, 15);
  struct Case {
    int16_t speed;
    int8_t eventFactor;
    bool party;
    int frameStep, chip, ticks;
  };
  // clang-format off
  const Case cases[] = {
      {0, 4, false, 1, 32, 64}, {1, 4, false, 1, 32, 32},        {2, 4, false, 1, 32, 16},
      {3, 4, false, 1, 32, 8},  {4, 4, false, 1, 32, 4},         {5, 4, false, 1, 32, 2},
      {6, 4, false, 1, 32, 1},  {4, 8, false, 1, 32, 2},         {4, 8, true, 1, 32, 4},
      {3, 2, false, 1, 32, 16}, {4, 4, false, 2, 32, 2},         {4, 4, false, 1, 16, 2},
      {40, 4, false, 1, 32, 1}, {INT16_MAX, 4, false, 60, 32, 1}, {-3, 4, false, 1, 32, -1},
      {2, 0, false, 1, 32, -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " factor " << int{c.eventFactor} << " party " << c.party
                                    << " step " << c.frameStep << " chip " << c.chip);
    ChipSize = c.chip;
    FrameStep = c.frameStep;
    SetSetting(kSettingEventSpeed, c.eventFactor);
    Character walker = Walker(4, 4);
    walker.isParty = c.party;
    walker.moveSpeed = c.speed;
    EXPECT_EQ(TicksForAStep(walker), c.ticks);
  }
}

TEST_F(CharacterTick, TheIdleTimerCountsStandingTicks) {
  LoadPlainMap(20, 15);
  FrameStep = 2;
  Character c = Walker(4, 4);
  c.moveSpeed = 4;  // 16 x 2 a tick: two ticks a half tile
  StepCharacter(c, 2, false);
  TickCharacter(c);
  EXPECT_EQ(c.idleTimer, 0) << "walking";
  TickCharacter(c);
  EXPECT_EQ(c.idleTimer, 2) << "the arriving tick counts";
  TickCharacter(c);
  EXPECT_EQ(c.idleTimer, 4);
  c.idleTimer = INT32_MAX - 1;
  TickCharacter(c);
  EXPECT_EQ(c.idleTimer, INT32_MAX) << "held";
}

TEST_F(CharacterTick, AnimationWaitsOfBothPatternCounts) {
  const int32_t three[] = {0, 0, 6, 10, 16, 24, 60, 84, 84};
  const int32_t five[] = {0, 0, 3, 5, 8, 12, 40, 63, 63};
  for (int32_t speed = -1; speed <= 7; ++speed) {
    EXPECT_EQ(AnimationWait(3, speed), three[speed + 1]) << speed;
    EXPECT_EQ(AnimationWait(5, speed), five[speed + 1]) << speed;
    EXPECT_EQ(AnimationWait(4, speed), three[speed + 1]) << speed;
  }
  EXPECT_EQ(AnimationWait(3, INT32_MIN), 0) << "held at the table's ends";
  EXPECT_EQ(AnimationWait(5, INT32_MAX), 63);
}

// Patterns cycle around the centre: 3 patterns 1, 2, 1, 0; 5 patterns
// 2, 3, 4, 3, 2, 1, 0, 1. At speed 0 a standing character with step
// animation changes every tick.
TEST_F(CharacterTick, PatternsCycleAroundTheCentre) {
  for (int8_t patterns : {3, 5, 4}) {
    SCOPED_TRACE(int{patterns});
    LoadPlainMap(20, 15);
    SetSetting(kSettingPatterns, patterns);
    Character c = Walker(4, 4);
    ApplyMovementSettings(c, *TheGameInfo);
    c.stepAnimation = 1;
    c.animationSpeed = -7;  // held at speed 0
    std::vector<int16_t> shown;
    for (int i = 0; i < 9; ++i) {
      TickCharacter(c);
      shown.push_back(c.pattern);
    }
    const std::vector<int16_t> expected = patterns == 3   ? std::vector<int16_t>{2, 1, 0, 1, 2, 1, 0, 1, 2}
                                          : patterns == 5 ? std::vector<int16_t>{3, 4, 3, 2, 1, 0, 1, 2, 3}
                                                          : std::vector<int16_t>(9, 1);
    EXPECT_EQ(shown, expected);
  }
}

// Walking at speed 0 (64 ticks a half tile) with animation speed 2 (wait
// 10): a change every 11 ticks; after arriving the next change shows the
// rest pattern.
TEST_F(CharacterTick, AWalkerReturnsToItsRestPatternAfterArriving) {
  LoadPlainMap(20, 15);
  Character c = Walker(4, 4);
  c.moveSpeed = 0;
  c.animationSpeed = 2;
  StepCharacter(c, 6, false);
  std::vector<std::pair<int, int16_t>> changes;
  int16_t last = c.pattern;
  for (int tick = 1; tick <= 80; ++tick) {
    TickCharacter(c);
    if (c.pattern != last) changes.emplace_back(tick, c.pattern);
    last = c.pattern;
  }
  EXPECT_EQ(changes, (std::vector<std::pair<int, int16_t>>{{11, 2}, {22, 1}, {33, 0}, {44, 1}, {55, 2}, {66, 1}}));
}

// The jump follows its counter down by the frame step; a counter that
// passes below 0 lands the character on its cell. The arc lifts the sprite
// by (3h^2 - 3g^2) / (160 / C), g the distance from the peak.
TEST_F(CharacterTick, JumpsFollowTheirArcAndLandOnTheCell) {
  LoadPlainMap(20, 15);
  Character c = Walker(4, 4);
  c.moveSpeed = 4;
  JumpCharacter(c, 0, 0);  // h = 5, counter 10
  std::vector<int32_t> lift;
  for (int i = 0; i < 11; ++i) {
    lift.push_back(GetGroundScreenY(c, false) - GetScreenY(c, false));
    TickCharacter(c);
  }
  EXPECT_EQ(lift, (std::vector<int32_t>{0, 5, 9, 12, 14, 15, 14, 12, 9, 5, 0}));

  FrameStep = 3;
  JumpCharacter(c, 0, 3);  // h = 7, counter 14: 11, 8, 5, 2, then below 0
  std::vector<int32_t> counters;
  while (IsJumping(c)) {
    TickCharacter(c);
    counters.push_back(c.jumpCounter);
  }
  EXPECT_EQ(counters, (std::vector<int32_t>{11, 8, 5, 2, 0}));
  EXPECT_EQ(c.drawY, DrawPositionOf(7)) << "landed on the cell";
  EXPECT_FALSE(IsCharacterMoving(c));
  EXPECT_EQ(GetScreenY(c, false), GetGroundScreenY(c, false)) << "no arc left";
}

TEST_F(CharacterTick, FlashAndShakeCountUpdates) {
  LoadPlainMap(20, 15);
  Character c = Walker(4, 4);
  FrameStep = 4;
  StartCharacterFlash(c, 0x646464, 3);
  StartCharacterShake(c, 6, 3, 2, 3);
  std::vector<int32_t> flash, x, y;
  for (int i = 0; i < 13; ++i) {
    TickCharacter(c);
    flash.push_back(c.flashRemaining);
    x.push_back(c.shakeOffsetX);
    y.push_back(c.shakeOffsetY);
  }
  EXPECT_EQ(flash, (std::vector<int32_t>{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(x, (std::vector<int32_t>{0, -2, -4, -6, -4, -2, 0, 2, 4, 6, 4, 2, 0}));
  EXPECT_EQ(y, (std::vector<int32_t>{0, -1, -2, -3, -2, -1, 0, 1, 2, 3, 2, 1, 0}));

  StartCharacterShake(c, 5, 5, 1, 0);
  EXPECT_EQ(c.shakePeriod, 1);
  EXPECT_EQ(c.shakePhase, 2);
  StartCharacterShake(c, INT32_MAX, INT32_MIN, 3, INT32_MAX);
  EXPECT_EQ(c.shakePhase, INT32_MAX);
  for (int i = 0; i < 3; ++i) TickCharacter(c);
  EXPECT_EQ(c.shakeOffsetX, INT32_MAX - 2) << "amplitude x phase / period in 64 bits";
  EXPECT_EQ(c.shakeOffsetY, -2147483645);
}

// Screen positions: the sprite's centre, its feet and its ground point,
// from the draw position and the view (truncated toward zero), with the
// wrap of a looping axis, the height and the shake.
TEST_F(CharacterTick, ScreenPositions) {
  LoadPlainMap(20, 15, {}, 1);
  MapState& map = *TheMapState;
  map.scrollX = 256;
  map.scrollY = 128;
  Character c = Walker(1, 2);
  c.height = 5;
  EXPECT_EQ(GetScreenX(c, false), (64 - 256) / 4 + 16);
  EXPECT_EQ(GetScreenX(c, true), (64 - 256) / 4 + 16 + 20 * 32) << "one map width further";
  EXPECT_EQ(GetScreenY(c, false), 32 - 5);
  EXPECT_EQ(GetGroundScreenY(c, false), 32);
  c.drawX = 254;
  EXPECT_EQ(GetScreenX(c, true), 16) << "-2 / 4 truncates to 0";
  c.drawY = -64;
  EXPECT_EQ(GetGroundScreenY(c, true), -48 + 32) << "the vertical axis does not loop";
  c.shakeOffsetX = 3;
  c.shakeOffsetY = -2;
  EXPECT_EQ(GetScreenX(c, false), 19);
  EXPECT_EQ(GetGroundScreenY(c, false), -18);
  EXPECT_EQ(GetDrawPriority(c), 0);
  c.drawnOnTop = 1;
  EXPECT_EQ(GetDrawPriority(c), 999);

  ChipSize = 16;
  Stand(c, 4, 4);
  map.scrollX = map.scrollY = 0;
  c.jumpHalfLength = 5;
  c.jumpCounter = 5;
  EXPECT_EQ(GetGroundScreenY(c, false) - GetScreenY(c, false), 5 + 3 * 25 / 10) << "the arc at C = 16";

  c.moving = 1;
  EXPECT_TRUE(IsMovingForSprite(c));
  c.moving = 0;
  EXPECT_TRUE(IsMovingForSprite(c)) << "it moved at the test before";
  EXPECT_FALSE(IsMovingForSprite(c));
}
