/*
 * Makes a fresh system state with its platform id set, and records the interpreters that own the
 * message and choice windows, each together with its mode or indent.
 */
#include "game/data/system_state.h"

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
