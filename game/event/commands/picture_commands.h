// What the picture command family offers the other commands: the effects
// of the character-effect command on a range of pictures.
#pragma once

struct EventInterpreter;

// The character-effect command at the interpreter's line on pictures: its
// effect kind (int 1 bits 4-7) with the parameters of ints 5, 6 and 7 and
// the frames of int 2 (all read through the local variables) on every
// picture from int 3 to int 4, none when the first is larger.
void SetPictureEffectsOfCommand(const EventInterpreter& interpreter);
