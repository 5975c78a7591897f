/*
 * Carries out one route command on a character by a single dispatch on its code. The step and
 * facing codes are turned into directions through a shared table, and the rest go through a switch
 * to a movement function, a field of the character, the variable store or the sound manager.
 * Arguments are expected to have been through PrepareMoveArguments. Nothing here touches the route
 * index or reports success: the caller works out from the character's state whether a step began.
 */
#include "game/world/characters/move_route_commands.h"

#include "game/data/records/database.h"
#include "game/data/records/move_command_codes.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/event_character.h"
#include "game/world/characters/move_route.h"
#include "game/world/characters/touch_steps.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

namespace {

// Directions of the step codes and of the facing codes, in their order.
constexpr int32_t kCodeDirections[8] = {2, 4, 6, 8, 1, 3, 7, 9};
// System database type 8 holds the character graphics by row.
constexpr int32_t kCharacterGraphicsType = 8;

// Argument i, 0 past a short command.
int32_t Argument(const MoveCommand& command, size_t i) { return i < command.args.size() ? command.args[i] : 0; }
// The number argument i names: itself below 1,000,000, else the variable.
int32_t ValueOf(const MoveCommand& command, size_t i) {
  // Commands that read a number through here accept a variable ID as well as a literal. Those that
  // use Argument directly take the stored number as it is.
  return ReadIntVariable(*TheVariableStore, Argument(command, i));
}

void WriteVariable(int32_t id, int32_t value) {
  WriteIntVariable(*TheVariableStore, id, value);
  TheMapState->pageRefresh = 1;
}

// Both paths pass true for turnFirst, and event must be the same character as the first parameter
// when it is given.
void Step(Character& character, EventCharacter* event, int32_t d) {
  if (event) {
    EventStep(*event, d, true);
  } else {
    StepCharacter(character, d, true);
  }
}

// The on and off codes share a case, so the flag becomes 1 for onCode and 0 for its partner.
void SetFlag(uint8_t& flag, uint8_t code, uint8_t onCode) { flag = code == onCode; }

}  // namespace

void CarryOutMoveCommand(Character& c, EventCharacter* event, const MoveCommand& command) {
  const uint8_t code = command.code;
  // Codes 0 to 7 index the table directly, so code 4 gives direction 1. The table order and the
  // code order must change together.
  if (code <= kMoveStepUpRight) return Step(c, event, kCodeDirections[code - kMoveStepDown]);
  // Step codes have already returned, so the difference cannot be negative: code 14 gives index 6,
  // direction 7.
  if (code <= kMoveFaceUpRight) return FaceDirection(c, kCodeDirections[code - kMoveFaceDown]);
  switch (code) {
    case kMoveStepRandom: return event ? ChooseRandomStep(*event) : StepRandom(c);
    case kMoveStepTowardHero: return event ? ChooseStepTowardHero(*event) : StepTowardHero(c);
    case kMoveStepAwayFromHero: return StepAwayFromHero(c);
    case kMoveStepForward: return event ? StepByNumpadDirection(*event) : StepForward(c);
    case kMoveStepBackward: return StepBackward(c);
    case kMoveJump: {
      // Read in its own statement because C++ leaves the order of evaluating call arguments open.
      // This fixes the first argument as the first read.
      const int32_t u = ValueOf(command, 0);
      return JumpCharacter(c, u, ValueOf(command, 1));
    }
    case kMoveTurnClockwise: return TurnClockwise(c);
    case kMoveTurnCounterclockwise: return TurnCounterclockwise(c);
    case kMoveTurnRandomly: return TurnRandomly(c);
    case kMoveFaceRandomDirection: return FaceRandomDirection(c);
    case kMoveFaceTowardHero: return FaceTowardHero(c);
    case kMoveFaceAwayFromHero: return FaceAwayFromHero(c);
    // Argument 0 is the ID written to and must not be looked up, while argument 1 is looked up for
    // its value.
    case kMoveAssignVariable: return WriteVariable(Argument(command, 0), ValueOf(command, 1));
    // The cast keeps the low 16 bits, so 70000 would be stored as 4464. The same holds for the
    // other casts to int16_t here.
    case kMoveSetMoveSpeed: c.moveSpeed = static_cast<int16_t>(Argument(command, 0)); return;
    case kMoveSetFrequency: c.moveFrequency = static_cast<int16_t>(Argument(command, 0)); return;
    case kMoveSetAnimationSpeed: c.animationSpeed = static_cast<int16_t>(Argument(command, 0)); return;
    case kMoveStepAnimationOn:
    case kMoveStepAnimationOff: return SetFlag(c.stepAnimation, code, kMoveStepAnimationOn);
    case kMoveWalkAnimationOn:
    case kMoveWalkAnimationOff: return SetFlag(c.walkAnimation, code, kMoveWalkAnimationOn);
    case kMoveDirectionFixedOn:
    case kMoveDirectionFixedOff: return SetFlag(c.directionFixed, code, kMoveDirectionFixedOn);
    case kMovePassThroughOn:
    case kMovePassThroughOff: return SetFlag(c.passThrough, code, kMovePassThroughOn);
    case kMoveDrawnOnTopOn:
    case kMoveDrawnOnTopOff: return SetFlag(c.drawnOnTop, code, kMoveDrawnOnTopOn);
    case kMoveGraphic:
      c.graphicName = GetDbText(*TheSystemDatabase, kCharacterGraphicsType, ValueOf(command, 0), 0);
      return;
    case kMoveOpacity: c.opacity = static_cast<int16_t>(ValueOf(command, 0)); return;
    case kMoveSoundEffect: return SoundRequestSeam->playGameSound(kSoundSe, ValueOf(command, 0), 1, 0);
    // RunRoute tests routeWait before its next command, so a value above 0 ends the call there,
    // and 0 or less lets the route run on.
    case kMoveWait: c.routeWait = ValueOf(command, 0); return;
    case kMoveHalfTileSteps: c.stepSize = 1; return;
    case kMoveWholeTileSteps: c.stepSize = 2; return;
    case kMoveRestPattern0:
    case kMoveRestPattern1:
    // The three codes must stay consecutive, as their distance from the first is the pattern
    // stored: 0, 1 or 2.
    case kMoveRestPattern2: c.restPattern = static_cast<int16_t>(code - kMoveRestPattern0); return;
    case kMoveStepTowardEvent: return StepTowardTarget(c, true, ValueOf(command, 0), 0);
    case kMoveStepTowardTile: {
      const int32_t x = ValueOf(command, 0);
      return StepTowardTarget(c, false, x, ValueOf(command, 1));
    }
    case kMoveAddToVariable: {
      // Argument 0 serves twice, read here as the first operand and used below as the ID written
      // to. Both reads come before the write, so a variable can be added to itself.
      const int32_t sum = ValueOf(command, 0);
      return WriteVariable(Argument(command, 0), WrapAdd(sum, ValueOf(command, 1)));
    }
    default: return;  // the codes without an effect
  }
}
