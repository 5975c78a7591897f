// The composite moves: random, toward or away from the hero, toward a
// target, forward and backward.
#include "game/world/characters/character_movement.h"
#include "game/world/characters/hero.h"
#include "game/world/characters/step_choices.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

namespace {

// Opposite numpad codes add up to 10, so 3 gives 7. The code 5 and codes outside 1 to 9 give 0,
// which StepCharacter ignores.
int32_t OppositeOf(int32_t d) { return d >= 1 && d <= 9 && d != 5 ? 10 - d : 0; }

}  // namespace

int32_t RandomStepDirection() {
  // Straight directions stand first so that the mask 3 leaves out the diagonals.
  static constexpr int32_t kEight[8] = {2, 4, 6, 8, 1, 3, 7, 9};
  const int8_t directions = TheGameInfo->Setting(kSettingMoveDirections);
  if (directions == 8) return kEight[GameRandom(0) & 7];
  if (directions == 4) return kEight[GameRandom(0) & 3];
  return 0;
}

void StepRandom(Character& character) { StepCharacter(character, RandomStepDirection(), false); }

void StepTowardHero(Character& character) {
  int64_t a, b;
  OffsetFrom(character, TheHero->x, TheHero->y, &a, &b);
  StepTowardOffset(character, a, b, [&](int32_t d, bool turnFirst) { StepCharacter(character, d, turnFirst); });
}

void StepAwayFromHero(Character& character) {
  int64_t a, b;
  OffsetFrom(character, TheHero->x, TheHero->y, &a, &b);
  // On the hero's own position there is no direction that leads away.
  if (a == 0 && b == 0) return;
  StepFourWay(character, a, b, true, [&](int32_t d, bool turnFirst) { StepCharacter(character, d, turnFirst); });
}

void StepForward(Character& character) { StepCharacter(character, character.direction, false); }

void StepBackward(Character& character) {
  const uint8_t fixed = character.directionFixed;
  // StepCharacter faces the way it steps. Raising the flag makes FaceDirection return early, so
  // the character walks backward without turning; the old value is put back afterwards because the
  // direction may have been fixed before.
  character.directionFixed = 1;
  StepCharacter(character, OppositeOf(character.direction), false);
  character.directionFixed = fixed;
}

void StepTowardTarget(Character& character, bool byEvent, int32_t first, int32_t second) {
  int32_t targetX, targetY;
  if (byEvent) {
    const EventCharacter* target = FindEventCharacter(first);
    if (!target) return;
    targetX = target->x;
    targetY = target->y;
  } else {
    // Whole tiles become half tiles, the unit event positions already use: tile 7 becomes 14.
    targetX = WrapMultiply(first, 2);
    targetY = WrapMultiply(second, 2);
  }
  int64_t a, b;
  OffsetFrom(character, targetX, targetY, &a, &b);
  StepTowardOffset(character, a, b, [&](int32_t d, bool turnFirst) { StepCharacter(character, d, turnFirst); });
}
