/*
 * Carries an interpreter record through its life: started with a depth and a role, given a command
 * list, reset to idle, and copied, moved or destroyed. Each change of address or content also
 * updates the windows that remember the interpreter waiting for them.
 */
#include "game/data/state/event_interpreter.h"

#include "game/data/state/data_objects.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/world_link.h"
#include "platform/hooks.h"

#include <utility>

EventInterpreter::EventInterpreter(EventInterpreter&& other) noexcept : EventInterpreterFields(std::move(other)) {
  MoveWindowOwnership(&other, this);
}

EventInterpreter& EventInterpreter::operator=(const EventInterpreter& other) {
  // Without this check, assigning a record to itself would make a window forget an interpreter
  // that still waits for it.
  if (this != &other) {
    ForgetWindowOwnership(this);
    EventInterpreterFields::operator=(other);
  }
  return *this;
}

EventInterpreter& EventInterpreter::operator=(EventInterpreter&& other) noexcept {
  if (this != &other) {
    // The old ownership has to go before the move below; afterwards this call would drop what was
    // just taken over.
    ForgetWindowOwnership(this);
    EventInterpreterFields::operator=(std::move(other));
    MoveWindowOwnership(&other, this);
  }
  return *this;
}

EventInterpreter::~EventInterpreter() { ForgetWindowOwnership(this); }

// The line, call depth, main flag, auto-start list, own command list and text entry fields stay as
// they are.
void ResetInterpreter(EventInterpreter& interpreter) {
  interpreter.mapId = 0;
  interpreter.mapEventId = -1;
  interpreter.commonEventId = -1;
  interpreter.paused = false;
  interpreter.waitingForMoves = false;
  interpreter.waitingForKey = false;
  interpreter.waitTicks = 0;
  DetachEventList(interpreter);
  interpreter.children.clear();
  interpreter.branchResults.fill(0);
  interpreter.loopIndents.clear();
  interpreter.loopCounters.clear();
  interpreter.keyboardKeyMemory = 0;
  interpreter.padButtonMemory = 0;
}

void StartInterpreter(EventInterpreter& interpreter, int32_t callDepth, bool isMain,
                      const CommonEventList* commonEvents) {
  if (callDepth > 100) ExitProcess(1);
  interpreter.callDepth = callDepth;
  interpreter.isMain = isMain;
  if (isMain) {
    for (const CommonEvent& event : (commonEvents ? *commonEvents : *TheCommonEventList).events) {
      if (GetCommonEventTrigger(event) == kCommonTriggerAuto) interpreter.autoStartCommons.push_back(event);
    }
  }
  ResetInterpreter(interpreter);
}

void BeginEventList(EventInterpreter& interpreter, const CommandList& list, int32_t mapEventId, int32_t commonEventId) {
  // The reset comes first because it detaches the list and sets the ids to -1, which would undo
  // the lines below.
  ResetInterpreter(interpreter);
  interpreter.mapId = CurrentMapId();
  interpreter.mapEventId = mapEventId;
  interpreter.commonEventId = commonEventId;
  if (&list == &interpreter.ownCommandList) {
    interpreter.runsOwnList = true;
  } else {
    // Only the address is kept, so the list must outlive the run.
    interpreter.commandList = &list;
  }
  interpreter.line = 0;
}
