/*
 * Chooses what an idle interpreter runs next and tidies up when a list ends. Each kind of start
 * copies the commands into the interpreter's ownCommandList and then begins that copy, so the
 * running list does not depend on the record it came from. EndEvent leaves the interpreter idle,
 * which lets the frame runner call PickNextEvent again on the main one.
 */
#include "game/event/event_flow.h"

#include "game/data/records/common_event.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/system_state.h"
#include "game/event/game_queries.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/event_character.h"
#include "game/world/map_events.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

namespace {

// Zero or less means no reservation, so common event 0 cannot be reserved. The reservation is
// cleared before the range check, so a bad number is not tried again.
bool BeginReservedCommonEvent(EventInterpreter& interpreter) {
  SystemState& system = *TheSystemState;
  const int32_t reserved = system.reservedCommonEvent;
  if (reserved <= 0) return false;
  system.reservedCommonEvent = 0;
  const std::vector<CommonEvent>& events = TheCommonEventList->events;
  if (static_cast<size_t>(reserved) >= events.size()) return false;
  interpreter.ownCommandList = events[static_cast<size_t>(reserved)].commands;
  // mapEventId is passed by value, so the previous id survives the reset inside BeginEventList.
  BeginEventList(interpreter, interpreter.ownCommandList, interpreter.mapEventId, reserved);
  return true;
}

// The first map event waiting, with a copy of its active page's commands.
bool BeginStartedMapEvent(EventInterpreter& interpreter) {
  const EventCharacter* event = TakeStartedEvent();
  if (!event) return false;
  interpreter.ownCommandList = event->commands;
  BeginEventList(interpreter, interpreter.ownCommandList, event->eventId, -1);
  return true;
}

// Scans from the front on each pick, so an event whose condition stays true keeps the later ones
// from starting.
bool BeginAutomaticCommonEvent(EventInterpreter& interpreter) {
  for (const CommonEvent& event : interpreter.autoStartCommons) {
    if (!TestCommonEventCondition(event)) continue;
    interpreter.ownCommandList = event.commands;
    BeginEventList(interpreter, interpreter.ownCommandList, 0, event.number);
    return true;
  }
  return false;
}

}  // namespace

void PickNextEvent(EventInterpreter& interpreter) {
  // Refreshed before the picks because a started map event hands over its page's commands.
  if (TheMapState->pageRefresh) RefreshEventPages();
  if (BeginReservedCommonEvent(interpreter)) return;
  if (BeginStartedMapEvent(interpreter)) return;
  BeginAutomaticCommonEvent(interpreter);
}

void EndEvent(EventInterpreter& interpreter) {
  DetachEventList(interpreter);
  interpreter.loopIndents.clear();
  interpreter.loopCounters.clear();
  if (GameStateReplaced()) return;
  // A called child ends here too, but isMain is false for it, so the map event keeps its direction
  // until the main list ends.
  if (!interpreter.isMain || interpreter.mapEventId < 0) return;
  if (FindMapEventIndex(TheMapState->map, interpreter.mapEventId) < 0) return;
  if (EventCharacter* event = FindEventCharacter(interpreter.mapEventId)) RestoreDirectionAfterEvent(*event);
}

// With indents 0, 1, 1, 0 and the line at 0, the line stops at 2; the dispatcher's own increment
// then reaches 3. With no match it stops on the last command, and the increment runs off the end,
// which ends the event.
void SkipToSameIndent(EventInterpreter& interpreter) {
  const CommandList* list = RunningCommandList(interpreter);
  if (!list || interpreter.line < 0) return;
  const size_t size = list->size();
  size_t line = static_cast<size_t>(interpreter.line);
  if (line >= size) return;
  const int8_t indent = (*list)[line].indent;
  while (line + 1 < size && (*list)[line + 1].indent != indent) ++line;
  interpreter.line = static_cast<int32_t>(line);
}
