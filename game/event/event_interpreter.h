// The interpreter that runs one list of event commands: its position, the
// ids of the event in whose name the list runs, its waits, the branch result
// of each indent level, the open loops, a text entry and at most one child
// interpreter for a called event.
//
// The lifecycle operations that the game core calls (start, reset, begin,
// running) are defined here inline, so the core's records that embed an
// interpreter (the main interpreter, the common-event runners) need no link
// to this library; running a frame is this library's.
#pragma once

#include "game/core/common_event.h"
#include "game/core/event_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct EventInterpreter {
  bool isMain = false;
  int32_t callDepth = 0;
  int32_t line = 0;
  bool paused = false;
  bool waitingForMoves = false;
  bool waitingForKey = false;
  int32_t mapId = 0;
  int32_t mapEventId = -1;
  int32_t commonEventId = -1;
  int32_t waitTicks = 0;
  std::vector<EventInterpreter> children;  // empty, or the called event's
  std::vector<int32_t> currentInts;
  std::array<int32_t, 50> branchResults{};
  const CommandList* commandList = nullptr;  // not owned; none while idle
  CommandList ownCommandList;
  std::vector<CommonEvent> autoStartCommons;  // main interpreter only
  std::vector<int32_t> loopIndents;
  std::vector<int32_t> loopCounters;
  int32_t keyboardKeyMemory = 0;
  int32_t padButtonMemory = 0;
  int32_t textEntryHandle = 0;
  int32_t textEntryTarget = 0;
  std::string textEntryBase;
  int32_t commandsThisFrame = 0;
};

// Puts the interpreter back to idle with no command list.
inline void ResetInterpreter(EventInterpreter& interpreter);
// Sets the call depth (above 100 ends the process with exit code 1) and the
// main flag; a main interpreter copies every automatic common event of the
// game's list into its auto-start list. Then resets.
inline void StartInterpreter(EventInterpreter& interpreter, int32_t callDepth, bool isMain);
// Resets, records the current map and the two ids and starts the list (by
// reference) at its first command.
inline void BeginEventList(EventInterpreter& interpreter, const CommandList& list, int32_t mapEventId,
                           int32_t commonEventId);
inline bool IsInterpreterRunning(const EventInterpreter& interpreter) {
  return interpreter.commandList != nullptr;
}

// Runs the interpreter for one frame (this library).
void RunInterpreterFrame(EventInterpreter& interpreter);
// Draws the text-entry field of the innermost child, when one is open.
void DrawTextEntryField(EventInterpreter& interpreter);

#include "game/event/event_interpreter_lifecycle.h"
