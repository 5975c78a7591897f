// One frame of a map event.
#include "game/data/state/game_values.h"
#include "game/world/characters/character_tick.h"
#include "game/world/characters/move_route.h"
#include "game/world/map_events.h"
#include "game/world/map_state.h"
#include "game/world/map_update.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"
#include "game/world/world_up_links.h"

namespace {

void FadeOut(EventCharacter& event) {
  if (event.eraseTotal == -1 || event.erased) return;
  if (event.eraseRemaining <= 0) {
    event.erased = 1;
    // With erased set, no page is chosen, which clears the graphic, the commands and the parallel
    // interpreter.
    SelectEventPage(event);
  }
  event.eraseRemaining = HoldInt32(int64_t{event.eraseRemaining} - FrameStep);
  // Scaled from the starting opacity, so rounding does not build up: 255 over 30 ticks with 29
  // left gives 255 * 29 / 30 = 246.
  event.opacity =
      static_cast<int16_t>(DivideHeld(int64_t{event.eraseStartOpacity} * event.eraseRemaining, event.eraseTotal));
}

void MoveByItself(EventCharacter& event) {
  if (!AutonomousMovesAllowed() || !FrequencyWaitOver(event)) return;
  switch (event.moveType) {
    case 1: RunEventMoveRoute(event); break;
    case 2: DecideRandomMove(event); break;
    case 3: DecideMoveTowardHero(event); break;
    default: break;
  }
}

void RunParallelPage(EventCharacter& event) {
  if (event.parallelInterpreters.empty() || event.eraseTotal != -1) return;
  EventInterpreter& interpreter = event.parallelInterpreters[0];
  // A list that has ended begins again on the next frame, so a parallel page repeats while it
  // stays active.
  if (!IsInterpreterRunning(interpreter)) BeginEventList(interpreter, event.commands, event.eventId, -1);
  WorldInterpreterLinks->runInterpreterFrame(interpreter);
}

}  // namespace

void UpdateEvent(EventCharacter& event) {
  FadeOut(event);
  TickCharacter(event);
  MoveByItself(event);
  WrapOntoLoopingMap(event);
  // Follows the move and the wrap, so the hero's cell is compared with the event's position inside
  // the map.
  CheckStandingTriggers(event);
  RunParallelPage(event);
}
