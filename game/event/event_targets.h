// The character a command argument names: -1 the running map event, -2 the
// hero, -3 to -7 its followers, 0 and up a map event by id.
#pragma once

#include <cstdint>

struct Character;
struct EventInterpreter;

// The argument is read through the interpreter (an ID below 1,000,000 is
// the value itself); null when the value names no character on the map.
Character* ResolveEventTarget(const EventInterpreter& interpreter, int32_t argument);
