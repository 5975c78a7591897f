// The variable access of every command handler: the IDs of "this event"
// become the running event's own, and the store addresses self variables on
// the map the list began on.
//
// Translation, n the ID:
//   1,100,000-1,199,999 (the int operations): 1,000,000 + map event x 10 + n mod 10
//   1,600,000-1,699,999 (all four): 15,000,000 + common event x 100 + n mod 100
//   9,190,000-9,199,999 (the int operations): 9,100,000 + map event x 10 + n mod 10
#pragma once

#include "game/data/event_interpreter.h"

#include <cstdint>
#include <string>

// An ID below 1,000,000 is a number: it is returned without reading anything.
int32_t GetLocalIntVariable(const EventInterpreter& interpreter, int32_t id);
void SetLocalIntVariable(const EventInterpreter& interpreter, int32_t id, int32_t value);
std::string GetLocalTextVariable(const EventInterpreter& interpreter, int32_t id);
void SetLocalTextVariable(const EventInterpreter& interpreter, int32_t id, const std::string& text);
