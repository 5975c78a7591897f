// The keyboard text-entry field that the string command opens on an
// interpreter, drawn every frame while it is open.
#pragma once

struct EventInterpreter;

// Draws the field of the innermost child (an interpreter with a child
// draws the child's): in the colours of system database type 12, at system
// variables 40 and 41 times the display scale. Nothing while no entry is
// open.
void DrawTextEntryField(EventInterpreter& interpreter);
