// The variable access of every command handler: the IDs of "this event"
// become the running event's own, and the store addresses self variables on
// the map the list began on.
//
// Translation, n the ID:
//   1,100,000-1,199,999 (the int operations): 1,000,000 + map event x 10 + n mod 10
//   1,600,000-1,699,999 (all four): 15,000,000 + common event x 100 + n mod 100
//   9,190,000-9,199,999 (the int operations): 9,100,000 + map event x 10 + n mod 10
#pragma once

#include "game/data/state/data_objects.h"
#include "game/data/state/event_interpreter.h"
#include "game/data/variables/variable_own_access.h"

#include <cstdint>
#include <string>

// The access of every ID but the numeric variables' (below).
int32_t GetLocalIntVariableOfOtherRanges(const EventInterpreter& interpreter, int32_t id);
void SetLocalIntVariableOfOtherRanges(const EventInterpreter& interpreter, int32_t id, int32_t value);

// The reads GetLocalIntVariable makes without calling out: an ID below
// 1,000,000 is a number, returned without reading anything; a numeric
// variable is read on the store's short path. False, with nothing read nor
// changed, for every other ID. Commands run most with such IDs: a handler's
// path that calls nothing needs no stack frame.
inline bool GetLocalIntVariableInline(int32_t id, int32_t* value) {
  using namespace variable_ids;
  if (id < kSelfFirst) {
    *value = id;
    return true;
  }
  if (!In(id, kNumericFirst, kNumericLast)) return false;
  *value = TakeNumericVariable(*TheVariableStore, id);
  return true;
}

// The other ranges of the store's own (self and common self variables) take
// its short path after the translation.
inline int32_t GetLocalIntVariable(const EventInterpreter& interpreter, int32_t id) {
  int32_t value = 0;
  if (GetLocalIntVariableInline(id, &value)) return value;
  return GetLocalIntVariableOfOtherRanges(interpreter, id);
}
inline void SetLocalIntVariable(const EventInterpreter& interpreter, int32_t id, int32_t value) {
  using namespace variable_ids;
  if (In(id, kNumericFirst, kNumericLast) && PutNumericVariable(*TheVariableStore, id, value)) return;
  SetLocalIntVariableOfOtherRanges(interpreter, id, value);
}
std::string GetLocalTextVariable(const EventInterpreter& interpreter, int32_t id);
void SetLocalTextVariable(const EventInterpreter& interpreter, int32_t id, const std::string& text);
// The texts of the store's own in their places (ReadOwnText, OwnTextPlace)
// after the translation; null for every other ID, which the two above take.
const std::string* FindLocalOwnText(const EventInterpreter& interpreter, int32_t id);
std::string* LocalOwnTextPlace(const EventInterpreter& interpreter, int32_t id);
