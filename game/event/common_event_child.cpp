/*
 * Starts common events, either nested in a child interpreter or on a given one. BeginCommonEvent
 * indexes the list without a check, so CommonEventExists has to have accepted the id first.
 */
#include "game/event/common_event_child.h"

#include "game/data/records/common_event.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/utilities/game_log.h"
#include "platform/hooks.h"

namespace {

constexpr int32_t kMaxCallDepth = 100;

}  // namespace

bool CommonEventExists(int32_t id) { return id >= 0 && static_cast<size_t>(id) < TheCommonEventList->events.size(); }

EventInterpreter& NewChildInterpreter(EventInterpreter& parent) {
  const int32_t depth = parent.callDepth + 1;
  // A parent at depth 99 still gets a child at 100; a parent at 100 would need 101, which ends the
  // process.
  if (depth > kMaxCallDepth) {
    WriteGameLog(FormatErrorLocation());
    ExitProcess(1);
  }
  // Destroys any earlier child, so references to it dangle from here on.
  parent.children.assign(1, EventInterpreter());
  EventInterpreter& child = parent.children[0];
  child.callDepth = depth;
  return child;
}

void BeginCommonEvent(EventInterpreter& interpreter, int32_t id, int32_t mapEventId) {
  // The common event's list stays in place while the game runs.
  BeginEventList(interpreter, TheCommonEventList->events[static_cast<size_t>(id)].commands, mapEventId, id);
}
