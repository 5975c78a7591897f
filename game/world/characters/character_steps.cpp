// One step of a character: its passability among the tiles, the map events
// and the hero, the eight steps with their slides, and the jump.
#include "game/world/characters/character_movement.h"
#include "game/world/characters/hero.h"
#include "game/world/characters/hero_update.h"
#include "game/world/map_ground.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

#include <algorithm>
#include <cmath>

namespace {

// The map's extent in half tiles on each axis (at least 2).
int64_t Columns(const MapState& map) { return std::max<int64_t>(2 * int64_t{GetMapWidth(map)}, 2); }
// The minimum keeps the remainders taken by this extent from dividing by zero on an empty map, and
// 64 bits hold the doubled size.
int64_t Rows(const MapState& map) { return std::max<int64_t>(2 * int64_t{GetMapHeight(map)}, 2); }

// Whether column `other` lies within one half tile of column `at` (both in
// [0, columns)), taken round the map.
bool ColumnsTouch(int64_t other, int64_t at, int64_t columns) {
  // With 40 columns, column 0 touches 39, 0 and 1.
  return other == at || other == PositiveRemainder(at - 1, columns) || other == PositiveRemainder(at + 1, columns);
}

// The first two values settle the step. kGoOn means that this pass found nothing in the way and
// the caller may still need another one.
enum class StepTest { kRefused, kAllowed, kGoOn };

// One pass of the step test from (x, y).
StepTest TestStepFrom(const Character& mover, const MapState& map, const Hero& hero, int32_t x, int32_t y, int32_t d,
                      bool tallOnHalfTiles) {
  int32_t u, v;
  StepOffset(d, mover.stepSize, &u, &v);
  const int64_t columns = Columns(map), rows = Rows(map);
  int32_t nx = WrapAdd(x, u), ny = WrapAdd(y, v);
  // Bounds are tested on the target before it is wrapped. For a tall character on half tiles the
  // row tested is one lower: the pass from y looks at ny + 1, and the pass from the row above
  // looks at the plain target row.
  if (!IsInsideMap(map, nx, tallOnHalfTiles ? WrapAdd(ny, 1) : ny)) return StepTest::kRefused;
  if (map.loopX) nx = static_cast<int32_t>(PositiveRemainder(nx, columns));
  if (map.loopY) ny = static_cast<int32_t>(PositiveRemainder(ny, rows));
  // This comes after the bounds test, so a character that passes through everything still cannot
  // leave the map.
  if (mover.passThrough) return StepTest::kAllowed;
  // Both sides of the border must be open: the cell left in direction d and the cell entered from
  // the opposite side. For d = 6 the entered cell is asked about 4.
  if (!IsCellPassable(map, x, y, d) || !IsCellPassable(map, nx, ny, 10 - d)) return StepTest::kRefused;

  const int64_t column = PositiveRemainder(nx, columns), row = PositiveRemainder(ny, rows);
  for (const EventCharacter& event : map.eventCharacters) {
    if (event.eventId == mover.eventId || event.passThrough) continue;
    const int64_t eventRow = PositiveRemainder(event.y, rows);
    // A tall event also fills the row above its own, so one on row 7 blocks row 6 as well.
    const bool rowTouches = eventRow == row || (event.tallFootprint && eventRow == PositiveRemainder(row + 1, rows));
    if (!rowTouches || !ColumnsTouch(PositiveRemainder(event.x, columns), column, columns)) continue;
    if (!mover.isParty || HasGraphic(event)) return StepTest::kRefused;
  }
  if (!mover.isParty && !hero.passThrough && HasGraphic(mover)) {
    const bool rowTouches = PositiveRemainder(hero.y, rows) == row ||
                            (hero.tallFootprint && PositiveRemainder(int64_t{hero.y} - 1, rows) == row);
    if (rowTouches && ColumnsTouch(PositiveRemainder(hero.x, columns), column, columns)) return StepTest::kRefused;
  }
  return StepTest::kGoOn;
}

// The step (u, v) taken: faced, moved, the idle timer cleared, and the
// hero's step recorded in direction `recorded`.
void TakeStep(Character& character, int32_t faced, int32_t u, int32_t v, int32_t recorded) {
  // Facing and recorded direction differ on a slide: a blocked 1 that slides down faces by 1, but
  // is recorded as 2, the way really moved.
  FaceDirection(character, faced);
  // The draw position is left behind on purpose; the gap is what IsCharacterMoving reports until
  // it closes.
  character.x = WrapAdd(character.x, u);
  character.y = WrapAdd(character.y, v);
  // Needed although FaceDirection clears the timer too, because with a fixed direction that
  // returns before doing so.
  ResetIdleTimer(character);
  if (character.isParty) PushStepHistory(*TheHero, recorded);
}

bool IsDiagonal(int32_t d) { return d == 1 || d == 3 || d == 7 || d == 9; }

}  // namespace

void StepOffset(int32_t d, int32_t s, int32_t* u, int32_t* v) {
  *u = (d == 3 || d == 6 || d == 9) ? s : (d == 1 || d == 4 || d == 7) ? -s : 0;
  *v = (d == 1 || d == 2 || d == 3) ? s : (d == 7 || d == 8 || d == 9) ? -s : 0;
}

bool HasGraphic(const Character& character) { return !character.graphicName.empty() || character.graphicNumber != -1; }

bool CanCharacterStep(const Character& character, int32_t x, int32_t y, int32_t d) {
  const MapState& map = *TheMapState;
  const Hero& hero = *TheHero;
  const bool tallOnHalfTiles = character.stepSize == 1 && character.tallFootprint;
  switch (TestStepFrom(character, map, hero, x, y, d, tallOnHalfTiles)) {
    case StepTest::kRefused: return false;
    case StepTest::kAllowed: return true;
    case StepTest::kGoOn: break;
  }
  // The second pass covers the upper half of the body. It starts one row higher, and anything but
  // a refusal lets the step through.
  return !tallOnHalfTiles || TestStepFrom(character, map, hero, x, WrapSubtract(y, 1), d, true) != StepTest::kRefused;
}

bool CanStepWrapped(const Character& character, int32_t x, int32_t y, int32_t d) {
  if (character.isFollower) return true;
  const MapState& map = *TheMapState;
  int32_t u, v;
  StepOffset(d, character.stepSize, &u, &v);
  // The remainder is taken on both axes, even where the map does not loop: with 40 columns, a step
  // right from 39 gives 0. CanCharacterStep still tests the unwrapped target, so this does not
  // open the map's edge.
  const int32_t tx = static_cast<int32_t>(PositiveRemainder(int64_t{x} + u, Columns(map)));
  const int32_t ty = static_cast<int32_t>(PositiveRemainder(int64_t{y} + v, Rows(map)));
  return IsInsideMap(map, tx, ty) && CanCharacterStep(character, x, y, d);
}

void StepCharacter(Character& character, int32_t d, bool turnFirst) {
  if (d < 1 || d > 9 || d == 5) return;
  if (turnFirst) FaceDirection(character, d);
  int32_t u, v;
  StepOffset(d, character.stepSize, &u, &v);
  const int32_t x = character.x, y = character.y;
  if (!IsDiagonal(d)) {
    if (CanCharacterStep(character, x, y, d)) TakeStep(character, d, u, v, d);
    return;
  }
  // The diagonal is split into its straight halves; 3 gives 2 and 6.
  const int32_t vertical = v > 0 ? 2 : 8, horizontal = u > 0 ? 6 : 4;
  // A diagonal needs one clear path of two straight steps, vertical first or horizontal first. One
  // blocked corner does not stop it while the path round the other is open.
  if ((CanCharacterStep(character, x, y, vertical) && CanCharacterStep(character, x, WrapAdd(y, v), horizontal)) ||
      (CanCharacterStep(character, x, y, horizontal) && CanCharacterStep(character, WrapAdd(x, u), y, vertical))) {
    TakeStep(character, d, u, v, d);
  } else if (character.slidesOnBlockedDiagonal || character.slidesTowardTarget) {
    if (CanCharacterStep(character, x, y, vertical)) {
      TakeStep(character, d, 0, v, vertical);
    } else if (CanCharacterStep(character, x, y, horizontal)) {
      TakeStep(character, d, u, 0, horizontal);
    }
  }
}

void JumpCharacter(Character& character, int32_t u, int32_t v) {
  // The offsets arrive in steps and become half tiles: 3 steps of size 2 give 6.
  u = WrapMultiply(u, character.stepSize);
  v = WrapMultiply(v, character.stepSize);
  const int64_t du = u, dv = v;
  if (u != 0 || v != 0) {
    if (Magnitude(dv) < Magnitude(du)) {
      FaceDirection(character, u < 0 ? 4 : 6);
    } else {
      FaceDirection(character, v < 0 ? 8 : 2);
    }
    // Direction 0 adds no offset, so the test applies to the landing cell and not to the cells
    // jumped over. A refused jump keeps the turn made above, and a jump on the spot is not tested
    // at all.
    if (!CanCharacterStep(character, WrapAdd(character.x, u), WrapAdd(character.y, v), 0)) return;
  }
  ResetCharacterAnimation(character);
  character.x = WrapAdd(character.x, u);
  character.y = WrapAdd(character.y, v);
  const int64_t length = static_cast<int64_t>(std::sqrt(static_cast<double>(du * du + dv * dv)));
  // Longer jumps take more ticks and faster characters fewer. Offsets 6 and 8 give length 10; at
  // speed 4 half is 21 / 2 = 10 and the counter starts at 20. On the spot, half is 5 and the
  // counter 10.
  const int64_t half = (length - character.moveSpeed + 15) / 2;
  character.jumpHalfLength = HoldInt32(half);
  character.jumpCounter = HoldInt32(2 * half);
  character.idleTimer = 0;
}

bool UpdateMovingFlag(Character& character) {
  character.moving = IsCharacterMoving(character);
  return character.moving;
}

void ResetCharacterAnimation(Character& character) {
  // With both animations off, the character keeps the column it shows.
  if (character.walkAnimation || character.stepAnimation) character.pattern = character.restPattern;
  character.animationTimer = 0.0;
  character.directionToRestore = 0;
}

int32_t GetTagUnderCharacter(const Character& character) {
  return GetTileTagAt(*TheMapState, character.x, character.y);
}

void OffsetFrom(const Character& character, int32_t targetX, int32_t targetY, int64_t* a, int64_t* c) {
  const MapState& map = *TheMapState;
  const auto shorter = [](int64_t offset, int64_t span) {
    // With a span of 40, an offset of 38 becomes -2, while 20 stays 20 because a tie keeps the
    // direct way. One span at most is added or taken off, which is enough when both positions lie
    // on the map.
    if (Magnitude(offset - span) < Magnitude(offset)) return offset - span;
    if (Magnitude(offset + span) < Magnitude(offset)) return offset + span;
    return offset;
  };
  *a = int64_t{character.x} - targetX;
  *c = int64_t{character.y} - targetY;
  if (map.loopX) *a = shorter(*a, Columns(map));
  if (map.loopY) *c = shorter(*c, Rows(map));
}
