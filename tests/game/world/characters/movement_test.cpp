// Characters stepping on the map: one table of steps at tile edges, walls,
// map edges and loops, diagonals with and without slides, and characters
// in each other's way; then the composite moves, the jump and facing.
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"
#include "tests/game/world/world_play.h"

#include <functional>

namespace {

using Movement = WorldPlay;

// Who steps matters for blocking. The hero and an event with a graphic stop each other, the hero
// and an event without one pass through each other, and two events block each other even when one
// of them has no graphic.
enum class Mover { kHero, kEventWithGraphic, kEventWithoutGraphic };

}  // namespace

// Map 8 x 6 tiles (16 x 12 half tiles); event 1 has a graphic, event 2 has
// none; both and the hero stand out of the way unless a case moves them.
TEST_F(Movement, OneStepInEachSituation) {
  // Positions count half tiles and d is a keypad direction: 2 down, 4 left, 6 right, 8 up, odd
  // numbers for the diagonals. An end equal to the start means the step is refused.
  struct Case {
    const char* name;
    Mover mover;
    int32_t x, y, d, endX, endY;
    std::function<void()> setup;
    // In the cases below 1 joins the left and right edges, 2 the top and bottom, and 3 both.
    // Positions are not wrapped after a step across an edge: the hero ends at column -1 or row 12.
    int32_t loop = 0;
  };
  // The table's lambdas capture these two pointers by reference, so it can be built while they are
  // null. They are set anew after each map load, before a case's setup reads them.
  EventCharacter* withGraphic = nullptr;
  EventCharacter* without = nullptr;
  // A character covers columns x and x + 1, and its row y is tested against tile row y / 2 rounded
  // up. So tile (3, 2) stops a character whose feet reach column 6 or 7 on row 3 or 4.
  const auto wall = [this](int32_t tx, int32_t ty) { SetTile(0, tx, ty, kWall); };
  const auto wallsRightOf = [&] {  // tiles (3, 1) and (3, 2)
    // From (4, 2) the diagonal leads to (5, 3), where the second foot in column 6 meets tile (3,
    // 2). Tile (3, 1) also closes the sideways slide to (5, 2), which leaves down to (4, 3) as the
    // one way out.
    wall(3, 1);
    wall(3, 2);
  };
  // clang-format off
  const Case cases[] = {
      {"a free step down", Mover::kHero, 4, 4, 2, 4, 5, nullptr},
      {"a free diagonal", Mover::kHero, 4, 4, 3, 5, 5, nullptr},
      {"the left edge", Mover::kHero, 0, 4, 4, 0, 4, nullptr},
      {"the right edge: the second foot needs the last column", Mover::kHero, 14, 4, 6, 14, 4, nullptr},
      {"up to the right edge", Mover::kHero, 13, 4, 6, 14, 4, nullptr},
      {"the bottom edge", Mover::kHero, 4, 11, 2, 4, 11, nullptr},
      {"the top edge", Mover::kHero, 4, 0, 8, 4, 0, nullptr},
      {"whole tiles: two half tiles", Mover::kHero, 4, 4, 6, 6, 4,
       [&] {
         SetSetting(kSettingWholeTileSteps, 1);
         TheHero->stepSize = 2;
       }},
      {"a wall ahead", Mover::kHero, 4, 3, 6, 4, 3, [&] { wall(3, 2); }},
      {"half a tile up to a wall", Mover::kHero, 3, 3, 6, 4, 3, [&] { wall(3, 2); }},
      {"an edge blocks leaving", Mover::kHero, 4, 3, 6, 4, 3, [&] { SetTile(0, 2, 2, kNoRight); }},
      {"an edge blocks entering", Mover::kHero, 4, 3, 6, 4, 3, [&] { SetTile(0, 3, 2, kNoLeft); }},
      {"a blocked diagonal: the hero slides down", Mover::kHero, 4, 2, 3, 4, 3, wallsRightOf},
      {"a blocked diagonal: an event stays", Mover::kEventWithGraphic, 4, 2, 3, 4, 2, wallsRightOf},
      {"a slide along the free horizontal axis", Mover::kHero, 4, 2, 3, 5, 2,
       [&] {
         // The wall on tile (2, 2) closes the slide down to (4, 3). Row 2 belongs to tile row 1,
         // so the slide right to (5, 2) stays open.
         wall(2, 2);
         wall(3, 2);
       }},
      {"an event walking toward a target slides", Mover::kEventWithGraphic, 4, 2, 3, 4, 3,
       [&] {
         wallsRightOf();
         // The walls and the start are those of the event that stays put above, so this flag alone
         // makes the difference.
         withGraphic->slidesTowardTarget = 1;
       }},
      {"the hero meets an event with a graphic", Mover::kHero, 4, 4, 2, 4, 4, [&] { Stand(*withGraphic, 5, 5); }},
      {"the hero passes an event without one", Mover::kHero, 4, 4, 2, 4, 5, [&] { Stand(*without, 5, 5); }},
      {"an event meets an event without a graphic", Mover::kEventWithGraphic, 4, 4, 2, 4, 4,
       [&] { Stand(*without, 3, 5); }},
      {"an event without a graphic meets one with", Mover::kEventWithoutGraphic, 4, 4, 2, 4, 4,
       [&] { Stand(*withGraphic, 4, 5); }},
      {"an event with a graphic meets the hero", Mover::kEventWithGraphic, 4, 4, 2, 4, 4,
       [&] { Stand(*TheHero, 3, 5); }},
      {"an event without a graphic passes the hero", Mover::kEventWithoutGraphic, 4, 4, 2, 4, 5,
       [&] { Stand(*TheHero, 3, 5); }},
      {"a pass-through mover passes walls and the hero", Mover::kEventWithGraphic, 4, 4, 2, 4, 5,
       [&] {
         withGraphic->passThrough = 1;
         wall(2, 2);
         // The hero stands exactly on the target, so the step has to ignore an occupied cell as
         // well as the wall.
         Stand(*TheHero, 4, 5);
       }},
      {"a pass-through mover stops at the map's edge", Mover::kEventWithGraphic, 0, 4, 4, 0, 4,
       [&] { withGraphic->passThrough = 1; }},
      {"a pass-through obstacle blocks nobody", Mover::kHero, 4, 4, 2, 4, 5,
       [&] {
         Stand(*withGraphic, 5, 5);
         // The flag counts on the obstacle too: without it this event would stop the hero, as in
         // the earlier case with the same positions.
         withGraphic->passThrough = 1;
       }},
      {"a tall event covers the row above it", Mover::kHero, 4, 4, 2, 4, 4,
       [&] {
         // The hero steps to row 5 while the event stands on row 6, so they meet only if the
         // event's footprint also takes in row 5.
         Stand(*withGraphic, 5, 6);
         withGraphic->tallFootprint = 1;
       }},
      {"a short event leaves the row above free", Mover::kHero, 4, 4, 2, 4, 5, [&] { Stand(*withGraphic, 5, 6); }},
      {"a tall hero covers the row above it", Mover::kEventWithGraphic, 4, 4, 2, 4, 4,
       [&] {
         Stand(*TheHero, 4, 6);
         TheHero->tallFootprint = 1;
       }},
      {"a tall walker on half tiles is tested from the row above", Mover::kHero, 4, 5, 6, 4, 5,
       [&] {
         // Row 5 is tested against tile row 3, but the row above it, 4, against tile row 2. The
         // closed edge on tile (2, 2) therefore stops a tall walker and not a short one.
         SetTile(0, 2, 2, kNoRight);
         TheHero->tallFootprint = 1;
       }},
      {"a short walker below the same edge", Mover::kHero, 4, 5, 6, 5, 5, [&] { SetTile(0, 2, 2, kNoRight); }},
      {"loop: across the left edge", Mover::kHero, 0, 4, 4, -1, 4, nullptr, 3},
      {"loop: across the right edge", Mover::kHero, 14, 4, 6, 15, 4, nullptr, 3},
      {"loop: across the bottom edge", Mover::kHero, 4, 11, 2, 4, 12, nullptr, 3},
      {"loop: across the top edge", Mover::kHero, 4, 0, 8, 4, -1, nullptr, 3},
      {"loop: an event on column 0 blocks the last column", Mover::kHero, 14, 4, 6, 14, 4,
       [&] { Stand(*withGraphic, 0, 4); }, 1},
      {"loop: an event on the last columns blocks column 0", Mover::kHero, 0, 4, 4, 0, 4,
       [&] { Stand(*withGraphic, 14, 4); }, 1},
      {"loop: an event on row 0 blocks the last row", Mover::kHero, 4, 11, 2, 4, 11,
       [&] { Stand(*withGraphic, 4, 0); }, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh map for each case keeps walls and moved events from reaching the next one. The
    // events start at half tiles (14, 10) and (12, 10), away from the paths tested.
    LoadPlainMap(8, 6, {TestEvent(1, 7, 5, true), TestEvent(2, 6, 5, false)}, c.loop);
    // One case turns this setting on, so it is put back to half-tile steps before each setup runs.
    SetSetting(kSettingWholeTileSteps, 0);
    withGraphic = &Event(0);
    without = &Event(1);
    Stand(*TheHero, 14, 0);
    // The cast gives both arms of the conditional a common pointer type.
    Character* mover = c.mover == Mover::kHero               ? static_cast<Character*>(&*TheHero)
                       : c.mover == Mover::kEventWithGraphic ? withGraphic
                                                             : without;
    Stand(*mover, c.x, c.y);
    // The setup runs after the mover is placed and before the step, so it can still change the
    // mover's own flags or put another character in its way.
    if (c.setup) c.setup();
    StepCharacter(*mover, c.d, true);
    EXPECT_EQ(mover->x, c.endX);
    EXPECT_EQ(mover->y, c.endY);
    // This holds for slides as well: a hero who asked for 3 and slid down still faces 3, not 2.
    EXPECT_EQ(mover->direction, c.d) << "turned first, whether or not it moved";
    const bool moved = c.endX != c.x || c.endY != c.y;
    EXPECT_EQ(IsCharacterMoving(*mover), moved) << "the draw position follows over the next ticks";
  }
}

// Taken steps clear the idle timer and the hero records them for the
// followers; without turn first a refused step does not turn.
TEST_F(Movement, TakenStepsClearTheIdleTimerAndAreRecordedForTheHero) {
  LoadPlainMap(8, 6);
  Hero& hero = *TheHero;
  GatherFollowers(hero);
  Stand(hero, 4, 4);
  hero.idleTimer = 50;
  StepCharacter(hero, 9, false);
  EXPECT_EQ(hero.idleTimer, 0);
  EXPECT_EQ(hero.stepRecorded, 1);
  // An ASSERT, because reading the first entry of an empty history on the next line would be
  // undefined. The newest step is at the front.
  ASSERT_EQ(hero.stepHistory.size(), 101u);
  EXPECT_EQ(hero.stepHistory[0], 9);

  // The map does not loop, so a step left from column 0 is refused. Facing down beforehand makes
  // an unwanted turn to 4 visible.
  Stand(hero, 0, 4);
  hero.direction = 2;
  StepCharacter(hero, 4, false);
  EXPECT_EQ(hero.direction, 2);
  EXPECT_EQ(hero.stepHistory.size(), 101u) << "nothing recorded";

  // With this flag set the hero's step goes into lastStepDirection and the history does not grow.
  hero.singleSlotFollowers = 1;
  Stand(hero, 4, 4);
  StepCharacter(hero, 2, false);
  EXPECT_EQ(hero.lastStepDirection, 2);
  EXPECT_EQ(hero.stepHistory.size(), 101u);
  Character walker = Walker(4, 4);
  StepCharacter(walker, 2, false);
  EXPECT_EQ(hero.lastStepDirection, 2) << "only the hero records";
}

// Facing without eight-direction sheets keeps the horizontal facing on a
// diagonal; turns go by quarters then, by eighths with such sheets.
TEST_F(Movement, FacingAndTurning) {
  LoadPlainMap(8, 6);
  Character c = Walker(4, 4);
  // Without an eight-direction sheet, a facing opposed to one part of the diagonal flips to that
  // part: down-left turns right (6) into left (4) and up (8) into down (2). A quarter turn leaves
  // a diagonal facing such as 3 unchanged.
  struct Case {
    bool eighths;
    int16_t from;
    void (*turn)(Character&);
    int16_t to;
  };
  // clang-format off
  const Case cases[] = {
      {false, 6, FaceDownLeft, 4},  {false, 8, FaceDownLeft, 2},     {false, 6, FaceUpLeft, 4},
      {false, 2, FaceUpLeft, 8},    {false, 4, FaceUpRight, 6},      {false, 2, FaceUpRight, 8},
      {false, 4, FaceDownRight, 6}, {false, 8, FaceDownRight, 2},    {true, 6, FaceDownLeft, 1},
      {true, 2, TurnClockwise, 1},  {true, 3, TurnClockwise, 2},     {true, 1, TurnCounterclockwise, 2},
      {true, 4, TurnCounterclockwise, 1}, {false, 2, TurnClockwise, 4}, {false, 6, TurnClockwise, 2},
      {false, 2, TurnCounterclockwise, 6}, {false, 3, TurnClockwise, 3},
  };
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.eighths << " from " << k.from << " to " << k.to);
    c.eightDirectionSheet = k.eighths;
    c.direction = k.from;
    c.idleTimer = 9;
    k.turn(c);
    EXPECT_EQ(c.direction, k.to);
  }
  c.direction = 2;
  c.idleTimer = 9;
  FaceLeft(c);
  EXPECT_EQ(c.idleTimer, 0) << "facing clears the idle timer";
  c.directionFixed = 1;
  c.idleTimer = 9;
  // Neither a relative turn nor an absolute facing may change the direction now, and a refused
  // turn must leave the idle timer alone.
  TurnClockwise(c);
  FaceUp(c);
  EXPECT_EQ(c.direction, 4) << "a fixed direction stays";
  EXPECT_EQ(c.idleTimer, 9);
}

// Toward and away from the hero, with eight and four movement directions
// and round a looping map's edge.
TEST_F(Movement, FacingAndSteppingTowardAndAwayFromTheHero) {
  struct Case {
    int32_t loop;
    int8_t directions;
    int32_t x, y, heroX, heroY;
    // Facing toward the hero can be diagonal even with four movement directions: offset (3, -2)
    // gives 9. Facing away takes the longer axis alone, so with offset (4, -3) it is 4 and not the
    // opposite diagonal 1.
    int16_t faceToward, faceAway;
    // With eight directions a step toward the hero is diagonal as soon as both axes differ, so
    // offset (1, -6) faces 8 but steps to (11, 7). A step away follows the longer axis in both
    // modes.
    int32_t towardX, towardY, awayX, awayY;
  };
  // 10 x 8 tiles: 20 x 16 half tiles. Ties of the four-way rule take one
  // random bit, which these cases avoid.
  // clang-format off
  const Case cases[] = {
      {0, 8, 10, 8, 4, 8, 4, 6, 9, 8, 11, 8},    // hero to the left
      {0, 8, 10, 8, 14, 5, 9, 4, 11, 7, 9, 8},   // up-right, within 3:1: diagonal
      {0, 8, 10, 8, 11, 2, 8, 2, 11, 7, 10, 9},  // mostly above: up; a step goes up-right
      {0, 4, 10, 8, 13, 6, 9, 4, 11, 8, 9, 8},   // four ways: the longer axis first
      {0, 4, 10, 8, 10, 3, 8, 2, 10, 7, 10, 9},
      {1, 8, 2, 8, 18, 8, 4, 6, 1, 8, 3, 8},     // round the edge: 4 half tiles to the left
      {2, 4, 6, 1, 6, 15, 8, 2, 6, 0, 6, 2},     // round the top
  };
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " hero " << k.heroX << "," << k.heroY);
    // On a looping axis the shorter way round counts. From column 2 to column 18 of 20 is 16 to
    // the right but 4 to the left, so the character faces and steps left.
    LoadPlainMap(10, 8, {}, k.loop);
    SetSetting(kSettingMoveDirections, k.directions);
    Stand(*TheHero, k.heroX, k.heroY);
    Character c = Walker(k.x, k.y);
    FaceTowardHero(c);
    EXPECT_EQ(c.direction, k.faceToward);
    FaceAwayFromHero(c);
    EXPECT_EQ(c.direction, k.faceAway);
    StepTowardHero(c);
    EXPECT_EQ(c.x, k.towardX);
    EXPECT_EQ(c.y, k.towardY);
    // Stepping toward the hero sets the slide flag with eight directions and leaves it off with
    // four. The walker is new in each round, so the value comes from this call.
    EXPECT_EQ(c.slidesTowardTarget, k.directions == 8);
    // The step toward the hero has moved the character; the step away must start from the case's
    // own position.
    Stand(c, k.x, k.y);
    StepAwayFromHero(c);
    EXPECT_EQ(c.x, k.awayX);
    EXPECT_EQ(c.y, k.awayY);
  }
}

TEST_F(Movement, TowardATargetAndTheOtherCompositeMoves) {
  LoadPlainMap(10, 8, {TestEvent(7, 2, 2, true)});
  Character c = Walker(10, 10);
  // The flag chooses how the two numbers are read: true takes the first as an event's ID, false
  // takes both as a tile, which is doubled into half tiles.
  StepTowardTarget(c, true, 7, 0);
  EXPECT_EQ(c.x, 9);
  EXPECT_EQ(c.y, 9) << "up-left toward event 7 at (4, 4)";
  StepTowardTarget(c, false, 9, 4);
  EXPECT_EQ(c.x, 10);
  EXPECT_EQ(c.y, 8) << "up-right toward tile (9, 4): half tiles (18, 8)";
  // The map's one event has ID 7, so IDs are looked up rather than used as list positions. An ID
  // that is not found, negative ones included, must leave the character where it is.
  for (int32_t absent : {8, -1, INT32_MIN}) {
    StepTowardTarget(c, true, absent, 0);
    EXPECT_EQ(c.x, 10) << "no event " << absent << " on the map: nothing";
    EXPECT_EQ(c.y, 8);
  }
  // Standing the character here also settles its draw position; otherwise the earlier steps would
  // still count as movement in the check below.
  Stand(c, 10, 8);
  StepTowardTarget(c, false, 5, 4);
  EXPECT_FALSE(IsCharacterMoving(c)) << "on the target";

  c.direction = 3;
  StepForward(c);
  EXPECT_EQ(c.x, 11);
  EXPECT_EQ(c.y, 9);
  c.direction = 4;
  StepBackward(c);
  EXPECT_EQ(c.x, 12) << "backward: to the right, still facing left";
  EXPECT_EQ(c.direction, 4);
  EXPECT_EQ(c.directionFixed, 0) << "the fixed flag is put back";

  // Random steps and facings take their direction from the game's random source.
  const int32_t steps[8] = {2, 4, 6, 8, 1, 3, 7, 9};
  // The first four entries run opposite to those of the steps, so the same random bits give a step
  // down but a facing up. Both tables start with the straight directions, which keeps the four-way
  // mask off the diagonals.
  const int16_t facings[8] = {8, 6, 4, 2, 1, 3, 7, 9};
  for (int8_t directions : {8, 4}) {
    SetSetting(kSettingMoveDirections, directions);
    for (int i = 0; i < 12; ++i) {
      Stand(c, 10, 8);
      // Peeking leaves the value for the next call to draw, so it must come directly before that
      // call. A value of 13 gives 13 & 7 = 5, a step in direction 3 to (11, 9); with four
      // directions 13 & 3 = 1, a step left to (9, 8).
      const uint32_t r = PeekRandom() & (directions == 8 ? 7 : 3);
      StepRandom(c);
      int32_t u, v;
      StepOffset(steps[r], 1, &u, &v);
      EXPECT_EQ(c.x, 10 + u);
      EXPECT_EQ(c.y, 8 + v);
      const uint32_t f = PeekRandom() & (directions == 8 ? 7 : 3);
      FaceRandomDirection(c);
      EXPECT_EQ(c.direction, facings[f]);
    }
  }
  SetSetting(kSettingMoveDirections, 6);
  Stand(c, 10, 8);
  c.direction = 2;
  StepRandom(c);
  FaceRandomDirection(c);
  StepTowardHero(c);
  EXPECT_EQ(c.x, 10) << "no random or toward moves with another direction count";
  EXPECT_EQ(c.y, 8);
  EXPECT_EQ(c.direction, 2);
}

// A jump lands at once on its cell in the map; the draw position follows
// along the arc over 2h ticks, h = (|u, v| - speed + 15) / 2.
TEST_F(Movement, JumpsStartWhereTheyMayLand) {
  LoadPlainMap(10, 8);
  SetTile(0, 6, 4, kWall);
  Character c = Walker(8, 8);
  c.moveSpeed = 4;
  // A refused jump still turns the character toward the landing cell.
  JumpCharacter(c, 4, 0);
  EXPECT_EQ(c.direction, 6);
  EXPECT_EQ(c.x, 8) << "the landing cell (12, 8) stands on the wall";
  EXPECT_FALSE(IsJumping(c));

  JumpCharacter(c, 0, -3);
  EXPECT_EQ(c.direction, 8);
  EXPECT_EQ(c.y, 5);
  EXPECT_EQ(c.jumpHalfLength, (3 - 4 + 15) / 2);
  EXPECT_EQ(c.jumpCounter, 14);
  // Letting the jump finish first means the next one starts from rest, and shows that the draw
  // position ends on the landing row.
  Arrive(c);
  EXPECT_EQ(c.drawY, DrawPositionOf(5));

  c.directionFixed = 1;
  JumpCharacter(c, 0, 0);
  // The half length is rounded down before it is doubled: 11 / 2 is 5, which makes 10 ticks and
  // not 11.
  EXPECT_EQ(c.jumpCounter, 2 * ((15 - 4) / 2)) << "on the spot: no passability needed";
  Arrive(c);

  // Offsets far beyond the map: the landing is outside, nothing overflows.
  JumpCharacter(c, INT32_MAX, INT32_MIN);
  EXPECT_EQ(c.x, 8);
  EXPECT_EQ(c.y, 5);
  // Passing through on a map that loops both ways removes the walls and edges that refused this
  // jump before. The character is a local object, so it keeps its place at (8, 5) across the new
  // load.
  c.passThrough = 1;
  LoadPlainMap(10, 8, {}, 3);
  JumpCharacter(c, INT32_MAX, INT32_MIN);
  // A plain signed 8 + INT32_MAX would overflow, which is undefined in C++, so the expected column
  // is computed with WrapAdd.
  EXPECT_EQ(c.x, WrapAdd(8, INT32_MAX));
  EXPECT_GT(c.jumpCounter, 0);
}

TEST_F(Movement, StepsAsCommandsTestThem) {
  LoadPlainMap(10, 8);
  Character c = Walker(18, 4);
  // The map has 20 columns. From 18 the second foot would need column 20, while from 17 the feet
  // end on 18 and 19. The start is passed in, so it need not be where the character stands.
  EXPECT_FALSE(CanStepWrapped(c, 18, 4, 6)) << "the wrapped target (19, 4) lies outside";
  EXPECT_TRUE(CanStepWrapped(c, 17, 4, 6));
  // The follower flag settles the answer before the map's edge counts: the step refused above is
  // now allowed.
  c.isFollower = 1;
  EXPECT_TRUE(CanStepWrapped(c, 18, 4, 6)) << "followers always may";
}
