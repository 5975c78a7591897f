// The interpreter that runs one list of event commands: its position, the
// ids of the event in whose name the list runs, its waits, the branch result
// of each indent level, the open loops, a text entry and at most one child
// interpreter for a called event.
//
// The record and its lifecycle (start, reset, begin, running) sit in the data
// layer: the main interpreter extends it, the common-event runners and the
// map hold it, the variable store reads its system variables and the windows
// write their outcome into it. Running it one frame is the event layer's
// (game/event/interpreter_frame.h).
#pragma once

#include "game/data/records/common_event.h"
#include "game/data/records/event_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct EventInterpreter;

// Where a loop end went back to, remembered for one run of the dispatcher
// (the list cannot change while its commands run on), so that the later
// passes of a loop do not search for its start again. Not saved; a copy
// keeps nothing usable (its next run is a new one), and the memo never makes
// two records differ.
struct LoopStartMemo {
  uint64_t dispatchRun = 0;  // the dispatcher's runs on this record so far
  uint64_t madeInRun = 0;    // the run the memo was made in; 0 none
  int32_t loopEnd = 0;       // the loop end's line
  int32_t loopStart = 0;     // the line it went back to
  bool operator==(const LoopStartMemo&) const { return true; }
};

// The fields of the record; EventInterpreter adds what its lifetime means to
// the windows.
struct EventInterpreterFields {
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
  // Not filled: the dispatcher copies no command, every handler (the case
  // markers too) reads its ints in place through CommandArguments.
  std::vector<int32_t> currentInts;
  std::array<int32_t, 50> branchResults{};
  const CommandList* commandList = nullptr;  // a list not owned; none while idle
  CommandList ownCommandList;
  // The list that runs is ownCommandList. Kept as a flag rather than a
  // pointer, so a copy of a running interpreter runs its own copy of the list.
  bool runsOwnList = false;
  std::vector<CommonEvent> autoStartCommons;  // main interpreter only
  std::vector<int32_t> loopIndents;
  std::vector<int32_t> loopCounters;
  LoopStartMemo loopStartMemo;
  int32_t keyboardKeyMemory = 0;
  int32_t padButtonMemory = 0;
  int32_t textEntryHandle = 0;
  int32_t textEntryTarget = 0;
  std::string textEntryBase;
  // Commands run in this frame, against the frame's budget. The frame runner
  // starts it at 0 each frame; beginning a list keeps it, so an event picked
  // again and again in one frame still runs into the budget.
  int32_t commandsThisFrame = 0;
  bool operator==(const EventInterpreterFields&) const = default;
};

// The message and choice windows keep the interpreter that waits for them
// by its address (the system state's owners). The record keeps them right
// as it lives: moved (a list of interpreters growing), the owner moves
// with it; destroyed or overwritten (a parallel runner dropped, a map
// change, a load), the window forgets it and later releases nobody. A copy
// (a save slot's) owns no window.
struct EventInterpreter : EventInterpreterFields {
  EventInterpreter() = default;
  EventInterpreter(const EventInterpreter& other) : EventInterpreterFields(other) {}
  EventInterpreter(EventInterpreter&& other) noexcept;
  EventInterpreter& operator=(const EventInterpreter& other);
  EventInterpreter& operator=(EventInterpreter&& other) noexcept;
  ~EventInterpreter();
  bool operator==(const EventInterpreter&) const = default;
};

// Puts the interpreter back to idle with no command list.
void ResetInterpreter(EventInterpreter& interpreter);
// Sets the call depth (above 100 ends the process with exit code 1) and the
// main flag; a main interpreter copies every automatic common event of
// commonEvents (the game's list when none is given) into its auto-start
// list. Then resets.
void StartInterpreter(EventInterpreter& interpreter, int32_t callDepth, bool isMain,
                      const CommonEventList* commonEvents = nullptr);
// Resets, records the current map and the two ids and starts the list (by
// reference, or the interpreter's own list when it is given) at its first
// command.
void BeginEventList(EventInterpreter& interpreter, const CommandList& list, int32_t mapEventId, int32_t commonEventId);
// The list that runs; null while idle.
inline const CommandList* RunningCommandList(const EventInterpreter& interpreter) {
  return interpreter.runsOwnList ? &interpreter.ownCommandList : interpreter.commandList;
}
inline bool IsInterpreterRunning(const EventInterpreter& interpreter) {
  return RunningCommandList(interpreter) != nullptr;
}
// The branch result of an indent level. Indents come from files as signed
// bytes: a level outside 0-49 reads 0 and takes no write.
inline int32_t GetBranchResult(const EventInterpreter& interpreter, int32_t indent) {
  if (indent < 0 || static_cast<size_t>(indent) >= interpreter.branchResults.size()) return 0;
  return interpreter.branchResults[static_cast<size_t>(indent)];
}
inline void SetBranchResult(EventInterpreter& interpreter, int32_t indent, int32_t value) {
  if (indent < 0 || static_cast<size_t>(indent) >= interpreter.branchResults.size()) return;
  interpreter.branchResults[static_cast<size_t>(indent)] = value;
}
// Lets go of the list: the interpreter is idle.
inline void DetachEventList(EventInterpreter& interpreter) {
  interpreter.commandList = nullptr;
  interpreter.runsOwnList = false;
}
