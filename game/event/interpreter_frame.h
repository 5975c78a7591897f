// Running interpreters, one frame at a time.
#pragma once

struct CommonEventRunner;
struct EventInterpreter;

// Runs the interpreter for one frame.
void RunInterpreterFrame(EventInterpreter& interpreter);
// Draws the text-entry field of the innermost child, when one is open.
void DrawTextEntryField(EventInterpreter& interpreter);
// One frame of a parallel common event: an idle interpreter begins the
// event's list again, then runs.
void RunCommonEventRunner(CommonEventRunner& runner);
