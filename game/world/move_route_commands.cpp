/*
 * Carries out a single move route command on a character, chosen by its code: steps, turns, jumps,
 * display and movement settings, variable writes and a sound. Argument gives a command's number as
 * stored, while ValueOf also lets it name a variable. A map event comes with its event pointer,
 * which sends several of the step codes through the event functions; for other characters the
 * pointer is null.
 */
#include "game/world/move_route_commands.h"

#include "game/data/data_objects.h"
#include "game/data/database.h"
#include "game/data/sound_manager.h"
#include "game/data/variable_store.h"
#include "game/world/character_movement.h"
#include "game/world/event_character.h"
#include "game/world/map_state.h"
#include "game/world/move_route.h"
#include "game/world/touch_steps.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

namespace {

// Directions of the step codes 0-7 and the facing codes 8-15.
constexpr int32_t kCodeDirections[8] = {2, 4, 6, 8, 1, 3, 7, 9};
// System database type 8 holds the character graphics by row.
constexpr int32_t kCharacterGraphicsType = 8;

// Argument i, 0 past a short command.
int32_t Argument(const MoveCommand& command, size_t i) { return i < command.args.size() ? command.args[i] : 0; }
// The number argument i names: itself below 1,000,000, else the variable.
int32_t ValueOf(const MoveCommand& command, size_t i) {
  // A missing argument arrives here as 0 and so counts as the plain number 0.
  return ReadIntVariable(*TheVariableStore, Argument(command, i));
}

void WriteVariable(int32_t id, int32_t value) {
  WriteIntVariable(*TheVariableStore, id, value);
  // Event pages may depend on the variable, so they are marked for a new selection, even when the
  // value stays the same; UpdateMap acts on the mark.
  TheMapState->pageRefresh = 1;
}

void Step(Character& character, EventCharacter* event, int32_t d) {
  // When event is set it must be the same character as the first parameter, which is then ignored.
  if (event) {
    EventStep(*event, d, true);
  } else {
    StepCharacter(character, d, true);
  }
}

// On and off codes come in pairs: 34 sets walkAnimation to 1, 35 sets it to 0.
void SetFlag(uint8_t& flag, uint8_t code, uint8_t onCode) { flag = code == onCode; }

}  // namespace

void CarryOutMoveCommand(Character& c, EventCharacter* event, const MoveCommand& command) {
  const uint8_t code = command.code;
  // Both ranges share one table: code 5 steps in direction 3, and code 13 turns to face 13 - 8 =
  // 5, direction 3 again.
  if (code <= 7) return Step(c, event, kCodeDirections[code]);
  if (code <= 15) return FaceDirection(c, kCodeDirections[code - 8]);
  switch (code) {
    case 16: return event ? ChooseRandomStep(*event) : StepRandom(c);
    case 17: return event ? ChooseStepTowardHero(*event) : StepTowardHero(c);
    case 18: return StepAwayFromHero(c);
    case 19: return event ? StepByNumpadDirection(*event) : StepForward(c);
    case 20: return StepBackward(c);
    case 21: {
      // Read into a local first, because C++ leaves the order of call arguments open; this way
      // argument 0 is read before argument 1.
      const int32_t u = ValueOf(command, 0);
      return JumpCharacter(c, u, ValueOf(command, 1));
    }
    case 22: return TurnClockwise(c);
    case 23: return TurnCounterclockwise(c);
    case 24: return TurnRandomly(c);
    case 25: return FaceRandomDirection(c);
    case 26: return FaceTowardHero(c);
    case 27: return FaceAwayFromHero(c);
    case 28: return WriteVariable(Argument(command, 0), ValueOf(command, 1));
    // Speed, frequency and animation speed take the stored number itself, so a variable's id would
    // not be looked up here.
    case 29: c.moveSpeed = static_cast<int16_t>(Argument(command, 0)); return;
    case 30: c.moveFrequency = static_cast<int16_t>(Argument(command, 0)); return;
    case 31: c.animationSpeed = static_cast<int16_t>(Argument(command, 0)); return;
    case 32: case 33: return SetFlag(c.stepAnimation, code, 32);
    case 34: case 35: return SetFlag(c.walkAnimation, code, 34);
    case 36: case 37: return SetFlag(c.directionFixed, code, 36);
    case 38: case 39: return SetFlag(c.passThrough, code, 38);
    case 40: case 41: return SetFlag(c.drawnOnTop, code, 40);
    case 44: c.graphicName = GetDbText(*TheSystemDatabase, kCharacterGraphicsType, ValueOf(command, 0), 0); return;
    case 45: c.opacity = static_cast<int16_t>(ValueOf(command, 0)); return;
    case 46: return PlayGameSound(kSoundSe, ValueOf(command, 0), 1, 0);
    case 47: c.routeWait = ValueOf(command, 0); return;
    case 48: c.stepSize = 1; return;
    case 49: c.stepSize = 2; return;
    // The code carries the value: 50, 51 and 52 set pattern 0, 1 and 2.
    case 50: case 51: case 52: c.restPattern = static_cast<int16_t>(code - 50); return;
    case 53: return StepTowardTarget(c, true, ValueOf(command, 0), 0);
    case 54: {
      const int32_t x = ValueOf(command, 0);
      return StepTowardTarget(c, false, x, ValueOf(command, 1));
    }
    case 55: {
      // Argument 0 is used twice, first for the variable's present value and then as the id to
      // write to. A variable holding 7 with an argument 1 of 5 ends at 12.
      const int32_t sum = ValueOf(command, 0);
      return WriteVariable(Argument(command, 0), WrapAdd(sum, ValueOf(command, 1)));
    }
    default: return;  // 42, 43, 56-255
  }
}
