// Facing and turning.
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/utilities/game_utilities.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/hero.h"
#include "game/world/world_objects.h"

namespace {

// The next direction clockwise on screen, in eighths and in quarters (0:
// the direction does not turn).
int32_t ClockwiseOf(int32_t d, bool eighths) {
  // The eighths form one closed ring, 2, 1, 4, 7, 8, 9, 6, 3 and back to 2, so eight turns end
  // where they began. The quarters below do the same in four.
  if (eighths) {
    switch (d) {
      case 2: return 1;
      case 1: return 4;
      case 4: return 7;
      case 7: return 8;
      case 8: return 9;
      case 9: return 6;
      case 6: return 3;
      case 3: return 2;
      default: return 0;
    }
  }
  switch (d) {
    case 2: return 4;
    case 4: return 8;
    case 8: return 6;
    case 6: return 2;
    default: return 0;
  }
}

// Inverts ClockwiseOf by searching for the direction that turns into d, so the two cannot
// disagree. In quarters, d = 4 finds 2; a diagonal finds no match and gives 0.
int32_t CounterclockwiseOf(int32_t d, bool eighths) {
  for (int32_t from : {1, 2, 3, 4, 6, 7, 8, 9}) {
    if (ClockwiseOf(from, eighths) == d) return from;
  }
  return 0;
}

void Turn(Character& character, int32_t to) {
  // A 0 must not reach FaceDirection, which would store it as the direction.
  if (to != 0) FaceDirection(character, to);
}

}  // namespace

void FaceDirection(Character& character, int32_t d) {
  if (character.directionFixed) return;
  int32_t facing = d;
  if (!character.eightDirectionSheet) {
    const int32_t current = character.direction;
    // Only a character facing away from the diagonal's horizontal side turns sideways. For 1
    // (down-left), facing 6 becomes 4, while facing 2, 4 or 8 becomes 2.
    switch (d) {
      case 1: facing = current == 6 ? 4 : 2; break;
      case 7: facing = current == 6 ? 4 : 8; break;
      case 9: facing = current == 4 ? 6 : 8; break;
      case 3: facing = current == 4 ? 6 : 2; break;
      default: break;
    }
  }
  character.direction = static_cast<int16_t>(facing);
  // The timer is cleared even when the new facing equals the old one.
  character.idleTimer = 0;
}

void TurnClockwise(Character& character) {
  Turn(character, ClockwiseOf(character.direction, character.eightDirectionSheet));
}

void TurnCounterclockwise(Character& character) {
  Turn(character, CounterclockwiseOf(character.direction, character.eightDirectionSheet));
}

void TurnRandomly(Character& character) {
  if (GameRandom(0) & 1) {
    TurnCounterclockwise(character);
  } else {
    TurnClockwise(character);
  }
}

void FaceRandomDirection(Character& character) {
  // The straight directions come first, so the mask 3 picks among those four and the mask 7 among
  // all eight.
  static constexpr int32_t kEight[8] = {8, 6, 4, 2, 1, 3, 7, 9};
  const int8_t directions = TheGameInfo->Setting(kSettingMoveDirections);
  if (directions == 8) {
    FaceDirection(character, kEight[GameRandom(0) & 7]);
  } else if (directions == 4) {
    FaceDirection(character, kEight[GameRandom(0) & 3]);
  }
}

void FaceTowardHero(Character& character) {
  int64_t a, c;
  // The offset runs from the hero to the character: a positive a means the hero is to the left, a
  // positive c that the hero is above.
  OffsetFrom(character, TheHero->x, TheHero->y, &a, &c);
  if (a == 0 && c == 0) return;
  const int64_t along = a < 0 ? -a : a, across = c < 0 ? -c : c;
  // A diagonal is taken when neither distance exceeds three times the other. Distances 2 and 5
  // qualify, since 6 >= 5; 1 and 4 do not, and the longer axis decides.
  if (a != 0 && c != 0 && 3 * along >= across && 3 * across >= along) {
    FaceDirection(character, a > 0 ? (c <= 0 ? 1 : 7) : (c <= 0 ? 3 : 9));
  } else if (across < along) {
    FaceDirection(character, a <= 0 ? 6 : 4);
  } else {
    FaceDirection(character, c <= 0 ? 2 : 8);
  }
}

void FaceAwayFromHero(Character& character) {
  int64_t a, c;
  OffsetFrom(character, TheHero->x, TheHero->y, &a, &c);
  if (a == 0 && c == 0) return;
  const int64_t along = a < 0 ? -a : a, across = c < 0 ? -c : c;
  // No diagonals here, and equal distances go to the vertical axis. With a = 3 and c = -1 the hero
  // is to the left, so the character faces 6.
  if (across < along) {
    FaceDirection(character, a <= 0 ? 4 : 6);
  } else {
    FaceDirection(character, c <= 0 ? 8 : 2);
  }
}

void FaceHeroAtEventStart(Character& character) {
  // A second call would otherwise remember the direction already turned to the hero.
  if (character.facedHeroForEvent) return;
  character.directionToRestore = character.direction;
  FaceTowardHero(character);
  character.facedHeroForEvent = 1;
}

void RestoreDirectionAfterEvent(Character& character) {
  if (!character.facedHeroForEvent) return;
  character.facedHeroForEvent = 0;
  // ResetCharacterAnimation and PlaceCharacter set the remembered direction to 0, so a character
  // that jumped or was placed during the event keeps its present facing.
  if (!character.directionFixed && character.directionToRestore != 0) {
    character.direction = static_cast<int16_t>(character.directionToRestore);
  }
}
