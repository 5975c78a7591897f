// The direction choices of the random and toward moves, shared by the
// plain moves and the map events' choosers, which differ only in the step
// they take (the plain step, or the map event's touch-checking step).
#pragma once

#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/utilities/game_utilities.h"
#include "game/world/characters/character.h"
#include "game/world/world_arithmetic.h"

#include <cstdint>

// The direction of a random step: with eight movement directions one of
// eight (0 down, 1 left, 2 right, 3 up, 4 down-left, 5 down-right, 6
// up-left, 7 up-right by the random value's low three bits), with four one
// of the first four; 0 with any other setting.
int32_t RandomStepDirection();

// Four-way steps by an offset (a, b) from the target: the longer axis
// first (a tie broken by one random bit), then, when the first step was
// not taken, the other axis. Reversed steps away from the target.
template <typename Step>
void StepFourWay(const Character& character, int64_t a, int64_t b, bool away, Step step) {
  int64_t along = Magnitude(a), across = Magnitude(b);
  if (along == across) {
    const int64_t r = GameRandom(0) & 1;
    along += 1 - r;
    across += r;
  }
  const bool horizontalPlus = away ? a > 0 : a <= 0;  // right
  const bool verticalPlus = away ? b > 0 : b <= 0;    // down
  const int32_t horizontal = horizontalPlus ? 6 : 4, vertical = verticalPlus ? 2 : 8;
  if (across < along) {
    step(horizontal, true);
    if (!IsCharacterMoving(character) && b != 0) step(vertical, true);
  } else {
    step(vertical, true);
    if (!IsCharacterMoving(character) && a != 0) step(horizontal, true);
  }
}

// A step toward the target at offset (a, b): with eight movement directions
// straight or diagonally (and a blocked diagonal may slide), with four by
// the four-way rule; nothing on the target or with any other setting.
template <typename Step>
void StepTowardOffset(Character& character, int64_t a, int64_t b, Step step) {
  if (a == 0 && b == 0) return;
  const int8_t directions = TheGameInfo->Setting(kSettingMoveDirections);
  if (directions == 8) {
    character.slidesTowardTarget = 1;
    int32_t d;
    if (a != 0 && b != 0) {
      d = a > 0 ? (b > 0 ? 7 : 1) : (b > 0 ? 9 : 3);
    } else if (a != 0) {
      d = a > 0 ? 4 : 6;
    } else {
      d = b > 0 ? 8 : 2;
    }
    step(d, true);
  } else if (directions == 4) {
    StepFourWay(character, a, b, false, step);
  }
}
