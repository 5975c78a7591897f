/*
 * Inserts blank commands into events, numbers the event list, and tests the condition an event
 * puts on one variable. Both tests read that variable through TheVariableStore, so it must point
 * to a store before either runs. They share the ordered operators 0 to 4 and differ from 5 upward.
 */
#include "game/data/records/common_event.h"

#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"

#include <algorithm>

void ResetCommonEventCommands(CommonEvent& event, int32_t n) {
  const int32_t at = std::clamp<int32_t>(n, 0, static_cast<int32_t>(event.commands.size()));
  event.commands.insert(event.commands.begin() + at, EventCommand());
}

void CommonEventList::NumberCommonEvents(int32_t count) {
  events.resize(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < events.size(); ++i) events[i].number = static_cast<int32_t>(i);
}

namespace {
// a and c of an event's condition, and its operator.
struct Condition {
  int32_t a, c;
  int op;
};
Condition ReadCondition(const CommonEvent& event) {
  // The operator is the high nibble of trigger: the default 0x20 gives 2, equality.
  return {ReadIntVariable(*TheVariableStore, event.conditionVariable), event.conditionValue, event.trigger >> 4};
}
bool CompareOrdered(int op, int32_t a, int32_t c) {
  switch (op) {
    case 0: return a > c;
    case 1: return a >= c;
    case 2: return a == c;
    case 3: return a <= c;
    case 4: return a < c;
    default: return false;
  }
}
}  // namespace

bool TestCommonEventCondition(const CommonEvent& event) {
  const Condition k = ReadCondition(event);
  // Passes on one shared bit: 6 and 3 share bit 2. A c of 0 never passes.
  if (k.op == 5) return (k.a & k.c) != 0;
  return CompareOrdered(k.op, k.a, k.c);
}

bool TestCommonEventRunnerCondition(const CommonEvent& event) {
  const Condition k = ReadCondition(event);
  if (k.op == 5) return k.a != k.c;
  if (k.op == 6) return (k.a & k.c) == k.c;
  return CompareOrdered(k.op, k.a, k.c);
}
