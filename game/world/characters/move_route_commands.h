// What each move command does to the moving character.
#pragma once

#include "game/data/records/event_records.h"

struct Character;
struct EventCharacter;

// Carries out the prepared command. With event given (a map event's own
// route) steps, random steps, toward steps and forward steps are the
// event's touch-checking ones; otherwise the plain ones. Codes 0-7 step in
// 2, 4, 6, 8, 1, 3, 7, 9 turning first, 8-15 face the same directions,
// 16-21 and 53-54 are the composite moves and the jump, 22-27 turns, 28 and
// 55 write a variable (and have pages selected again), 29-52 change the
// character's settings, graphic, opacity, step size and rest pattern, play
// a sound or wait; 42, 43 and 56-255 do nothing.
void CarryOutMoveCommand(Character& character, EventCharacter* event, const MoveCommand& command);
