// The interpreter's lifecycle operations, inline (see event_interpreter.h).
#pragma once

#include "game/core/game_objects.h"
#include "platform/hooks.h"

// Leaves callDepth, isMain, line, ownCommandList and autoStartCommons alone. BeginEventList relies
// on this, since the list it is given may be the interpreter's own ownCommandList.
inline void ResetInterpreter(EventInterpreter& interpreter) {
  interpreter.mapId = 0;
  interpreter.mapEventId = -1;
  interpreter.commonEventId = -1;
  interpreter.paused = false;
  interpreter.waitingForMoves = false;
  interpreter.waitingForKey = false;
  interpreter.waitTicks = 0;
  interpreter.commandList = nullptr;
  interpreter.commandsThisFrame = 0;
  interpreter.children.clear();
  interpreter.branchResults.fill(0);
  interpreter.loopIndents.clear();
  interpreter.loopCounters.clear();
  interpreter.keyboardKeyMemory = 0;
  interpreter.padButtonMemory = 0;
}

// Depth 100 is still accepted. The automatic events are copied as they stand at this moment, and
// the reset at the end does not drop them.
inline void StartInterpreter(EventInterpreter& interpreter, int32_t callDepth, bool isMain) {
  if (callDepth > 100) ExitProcess(1);
  interpreter.callDepth = callDepth;
  interpreter.isMain = isMain;
  if (isMain) {
    for (const CommonEvent& event : TheCommonEventList.events) {
      if (GetCommonEventTrigger(event) == kCommonTriggerAuto) interpreter.autoStartCommons.push_back(event);
    }
  }
  ResetInterpreter(interpreter);
}

// The reset comes first because it would wipe the ids and the list pointer set below. Only the
// list's address is kept, so the list must stay in place and outlive the run.
inline void BeginEventList(EventInterpreter& interpreter, const CommandList& list, int32_t mapEventId,
                           int32_t commonEventId) {
  ResetInterpreter(interpreter);
  interpreter.mapId = CurrentMapId();
  interpreter.mapEventId = mapEventId;
  interpreter.commonEventId = commonEventId;
  interpreter.commandList = &list;
  interpreter.line = 0;
}
