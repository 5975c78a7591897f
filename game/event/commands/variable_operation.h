// The variable operation's handler and the short path of its commonest form,
// which the dispatcher runs in place of a call to the handler.
//
// Flag word (int 4): bit 0 six digits, 1 real arithmetic, 2 and 3 operands
// A and B are plain numbers, 4 indirect target, 5 and 6 indirect operands,
// bits 8-11 the assignment operator, 12-15 the operand operator, 16 range
// (int 5 further targets).
#pragma once

#include "game/data/state/data_objects.h"
#include "game/data/state/event_interpreter.h"
#include "game/data/variables/variable_own_access.h"
#include "game/event/commands/variable_arithmetic.h"
#include "game/event/local_variables.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

#include <cstdint>

namespace variable_operation {

// The bits of the flag word.
constexpr int32_t kSixDigits = 0x1, kReal = 0x2, kPlainA = 0x4, kPlainB = 0x8, kIndirectTarget = 0x10,
                  kIndirectA = 0x20, kIndirectB = 0x40, kRange = 0x10000;
// The flags of every form the short path leaves to the handler.
constexpr int32_t kOtherForms = kReal | kIndirectTarget | kIndirectA | kIndirectB | kRange;

}  // namespace variable_operation

// Runs on (returns true).
bool CmdVariableOperation(EventInterpreter& interpreter, const EventCommand& command);

// The form event loops run most: one numeric variable named directly, its
// operands numbers or variables read directly, in integer arithmetic. Runs
// it as the handler would and returns true; false, with nothing done, for
// every other form. The variable's place is found once for the read of its
// value and the write: operand reads never move the numeric variables'
// places (only writes grow their lists), so the place still holds when the
// value is written; an absent place reads 0 and is made by the full write.
[[gnu::always_inline]] inline bool RunVariableOperationShortPath(const EventInterpreter& interpreter,
                                                                 const EventCommand& command) {
  using namespace variable_operation;
  if (command.ints.size() < 5) return false;
  const int32_t* ints = command.ints.data();
  const int32_t target = ints[1], flags = ints[4];
  if ((flags & kOtherForms) != 0 ||
      !variable_ids::In(target, variable_ids::kNumericFirst, variable_ids::kNumericLast)) {
    return false;
  }
  VariableStore& store = *TheVariableStore;
  int32_t* place = FindNumericVariable(store, target);
  store.mapOverride = -1;
  const int32_t current = place ? *place : 0;
  const int32_t a = flags & kPlainA ? ints[2] : GetLocalIntVariable(interpreter, ints[2]);
  const int32_t b = flags & kPlainB ? ints[3] : GetLocalIntVariable(interpreter, ints[3]);
  TheMapState->pageRefresh = 1;
  int32_t value = 0;
  if (!AssignInteger((flags >> 8) & 0xF, current, IntegerOperand((flags >> 12) & 0xF, a, b), &value)) return true;
  value = ClampSixDigits((flags & kSixDigits) != 0, value);
  if (place) {
    *place = value;
    store.mapOverride = -1;
  } else {
    SetLocalIntVariable(interpreter, target, value);
  }
  return true;
}
