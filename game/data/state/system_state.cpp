/*
 * Creates the system state and keeps track of which interpreter waits for the message window and
 * which for the choice window. A window's owner is set first and released when the window is done
 * with it. Interpreters that vanish or move must report it here, because the state holds plain
 * pointers to them.
 */
#include "game/data/state/system_state.h"

#include "game/data/state/data_objects.h"
#include "game/data/state/event_interpreter.h"

namespace {
// The platform always reports the newer Windows family.
constexpr uint32_t kNewerWindowsFamily = 2;
}  // namespace

SystemState MakeSystemState() {
  SystemState state;
  state.platformId = kNewerWindowsFamily;
  return state;
}

void SetMessageOwner(SystemState& state, int32_t mode, EventInterpreter* interpreter) {
  state.messageOwnerMode = mode;
  state.messageOwner = interpreter;
}

void SetChoiceOwner(SystemState& state, int32_t indent, EventInterpreter* interpreter) {
  state.choiceOwnerIndent = indent;
  state.choiceOwner = interpreter;
}

void ReleaseMessageOwner(SystemState& state) {
  // The mode and the pointer stay set; only the pause ends.
  if (state.messageOwnerMode == kMessageOwnerPaused && state.messageOwner) state.messageOwner->paused = false;
}

void ReleaseChoiceOwner(SystemState& state, int32_t value) {
  if (!state.choiceOwner) return;
  SetBranchResult(*state.choiceOwner, state.choiceOwnerIndent, value);
  state.choiceOwner->paused = false;
}

void ForgetWindowOwnership(const EventInterpreter* interpreter) noexcept {
  // An interpreter can go while no system state exists; dereferencing TheSystemState then would
  // end the process.
  if (!TheSystemState.IsBuilt()) return;
  SystemState& state = *TheSystemState;
  if (state.messageOwner == interpreter) state.messageOwner = nullptr;
  if (state.choiceOwner == interpreter) state.choiceOwner = nullptr;
}

// One interpreter may own both windows, so each pointer is tested separately.
void MoveWindowOwnership(const EventInterpreter* from, EventInterpreter* to) noexcept {
  if (!TheSystemState.IsBuilt()) return;
  SystemState& state = *TheSystemState;
  if (state.messageOwner == from) state.messageOwner = to;
  if (state.choiceOwner == from) state.choiceOwner = to;
}
