// The two route interpreters, the forced route and a map event's step
// choosers.
#include "game/world/characters/move_route.h"

#include "game/data/records/move_command_codes.h"
#include "game/data/screen/error_banner.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/event_character.h"
#include "game/world/characters/hero.h"
#include "game/world/characters/move_route_commands.h"
#include "game/world/characters/step_choices.h"
#include "game/world/characters/touch_steps.h"
#include "game/world/world_objects.h"

namespace {

// "[動作指定]ではコモンセルフ変数を利用できません。"
constexpr char kCommonSelfInRouteText[] =
    "[\x93\xAE\x8D\xEC\x8Ew\x92\xE8]\x82\xC5\x82\xCD\x83R\x83\x82\x83\x93\x83Z\x83\x8B\x83t\x95\xCF\x90\x94\x82\xF0"
    "\x97\x98\x97p\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

// The character's own form of a self-variable or property ID: base +
// eventId x 10 + the last digit, taken in 32 bits as the core's sums are.
int32_t OwnForm(uint32_t base, int32_t eventId, int32_t id) {
  // With base 1000000, eventId 12 and id 1100003 the sum is 1000000 + 120 + 3 = 1000123. The
  // unsigned sum wraps where a signed one would be undefined on overflow.
  return static_cast<int32_t>(base + static_cast<uint32_t>(eventId) * 10u + static_cast<uint32_t>(id % 10));
}

// The end of the route: a repeating route starts again on the next call;
// a forced route gives way to the route it interrupted.
void EndRoute(Character& character) {
  // Tested before the forced flag, so a repeating forced route starts over and the route it
  // interrupted stays aside.
  if (character.route.routeFlags & 1) {
    character.routeIndex = 0;
    return;
  }
  if (character.forcedRoute) {
    character.forcedRoute = 0;
    character.route = character.savedRoute;
    character.routeIndex = character.savedRouteIndex;
    // An empty savedRoute is how StartForcedMoveRoute knows that nothing is kept, so it has to be
    // emptied once the route is back in place.
    character.savedRoute.commands.clear();
  }
  character.idleTimer = 0;
}

// The 16-bit index moves on; past 32,767 it turns negative, which counts
// as past the end.
void Advance(Character& character) { character.routeIndex = static_cast<int16_t>(character.routeIndex + 1); }

// Works through commands until one ends the call, a wait is pending or the list runs out. A null
// event selects the plain steps in CarryOutMoveCommand.
void RunRoute(Character& character, EventCharacter* event) {
  if (IsJumping(character) || UpdateMovingFlag(character)) return;
  for (;;) {
    const size_t count = character.route.commands.size();
    // An index equal to count passes this test, because it is the regular end handled below. A
    // negative or larger index leaves without EndRoute, so neither the index nor idleTimer
    // changes.
    if (character.routeIndex < 0 || static_cast<size_t>(character.routeIndex) > count) return;
    // Checked on each pass, so a wait set by the command just carried out stops the loop before
    // the next one. Coming before the end test, it also holds back EndRoute when the wait is the
    // last command.
    if (character.routeWait > 0) return;
    if (static_cast<size_t>(character.routeIndex) == count) {
      EndRoute(character);
      return;
    }
    // A copy, because PrepareMoveArguments rewrites the arguments while the stored route must keep
    // its own IDs for the next repeat.
    MoveCommand command = character.route.commands[static_cast<size_t>(character.routeIndex)];
    PrepareMoveArguments(command, character.eventId);
    const MoveCommandKind kind = KindOfMoveCommand(command.code);
    CarryOutMoveCommand(character, event, command);
    if (kind == MoveCommandKind::kMovement) {
      // Bit 1 lets the route go on past a step that did not start. Without it the index stays, and
      // the same command runs again on the next call.
      const bool goesOn = character.route.routeFlags & 2;
      if (goesOn || IsCharacterMoving(character) || IsJumping(character)) Advance(character);
      return;
    }
    Advance(character);
    if (kind == MoveCommandKind::kTurn) return;
  }
}

}  // namespace

MoveCommandKind KindOfMoveCommand(uint8_t code) {
  // Relies on the numeric order of the codes: the range tests here and for the turns below must
  // still hold if a code is added.
  if (code <= kMoveStepUpRight || (code >= kMoveStepRandom && code <= kMoveJump) || code == kMoveStepTowardEvent ||
      code == kMoveStepTowardTile) {
    return MoveCommandKind::kMovement;
  }
  if (code <= kMoveFaceAwayFromHero) return MoveCommandKind::kTurn;
  return MoveCommandKind::kSetting;
}

void PrepareMoveArguments(MoveCommand& command, int32_t eventId) {
  for (int32_t& value : command.args) {
    if (value >= 1100000 && value < 1200000) value = OwnForm(1000000u, eventId, value);
    if (value >= 9190000 && value < 9200000) value = OwnForm(9100000u, eventId, value);
    if (value >= 1600000 && value < 1700000) {
      ShowErrorBanner(kCommonSelfInRouteText, FormatErrorLocation(), "");
      value = 0;
    }
  }
}

void RunEventMoveRoute(EventCharacter& event) { RunRoute(event, &event); }
void RunMoveRoute(Character& character) { RunRoute(character, nullptr); }

void StartForcedMoveRoute(Character& character, const MoveRoute& route) {
  // A forced route started during another one must not replace the route kept from before the
  // first, or EndRoute would bring back the wrong one.
  if (character.savedRoute.commands.empty()) {
    character.savedRoute = character.route;
    character.savedRouteIndex = character.routeIndex;
  }
  character.route = route;
  character.routeIndex = 0;
  character.forcedRoute = 1;
  character.directionToRestore = 0;
  // A wait left over from the interrupted route would otherwise stop RunRoute before the first
  // command of the new one.
  character.routeWait = 0;
  RunMoveRoute(character);
}

void ChooseRandomStep(EventCharacter& event) {
  const int32_t d = RandomStepDirection();
  if (d != 0) EventStep(event, d, false);
}

void ChooseStepTowardHero(EventCharacter& event) {
  int64_t a, b;
  // The offset is read as event minus hero: StepTowardOffset goes left for a positive a and up for
  // a positive b.
  OffsetFrom(event, TheHero->x, TheHero->y, &a, &b);
  StepTowardOffset(event, a, b, [&](int32_t d, bool turnFirst) { EventStep(event, d, turnFirst); });
}

void StepByNumpadDirection(EventCharacter& event) {
  const int32_t d = event.direction;
  // 5 is the middle of the numpad and no direction, so it takes no step, like values outside 1 to
  // 9.
  if (d >= 1 && d <= 9 && d != 5) EventStep(event, d, false);
}
