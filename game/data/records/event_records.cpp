#include "game/data/records/event_records.h"

#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"

#include <algorithm>

void ResetPageCommands(EventPage& page, int32_t n) {
  const int32_t at = std::clamp<int32_t>(std::min(n, page.commandCount), 0, static_cast<int32_t>(page.commands.size()));
  page.commands.insert(page.commands.begin() + at, EventCommand());
}

namespace {

// Self-variable forms turned into this event's: the left side any self
// variable, the right side only the this-event form.
// The sum is taken in 32 bits: an event id from a file may be any value.
int32_t ThisEventId(int32_t id, int32_t eventId, int32_t selfFirst) {
  const auto form = [&](uint32_t base) {
    return static_cast<int32_t>(base + static_cast<uint32_t>(eventId) * 10u + static_cast<uint32_t>(id % 10));
  };
  if (id >= selfFirst && id <= 1199999) return form(1000000u);
  if (id >= 9190000 && id <= 9199999) return form(9100000u);
  return id;
}

bool Compare(int op, int32_t a, int32_t b, int32_t storedRight) {
  switch (op) {
    case 0: return a > b;
    case 1: return a >= b;
    case 2: return a == b;
    case 3: return a <= b;
    case 4: return a < b;
    case 5: return a != b;
    case 6: return (a & b) == storedRight;
    default: return false;
  }
}

}  // namespace

bool TestPageCondition(const PageCondition& condition, int32_t eventId) {
  for (int i = 0; i < 4; ++i) {
    if (!(condition.flags[i] & 1)) return true;
    const int32_t left = ThisEventId(condition.left[i], eventId, 1000000);
    const int32_t right = ThisEventId(condition.right[i], eventId, 1100000);
    const int32_t a = ReadIntVariable(*TheVariableStore, left);
    const int32_t b = ReadIntVariable(*TheVariableStore, right);
    if (!Compare(condition.flags[i] >> 4, a, b, condition.right[i])) return false;
  }
  return true;
}
