// Running interpreters, one frame at a time.
#pragma once

struct CommonEventRunner;
struct EventInterpreter;

// Runs the interpreter for one frame: its child first (the interpreter
// waits while it has one), then, unless a text entry, a pause or a wait
// holds it, commands until one yields, its list ends with no next event,
// or 50,000 commands have run in the frame (a banner, then a wait of
// 5 ticks).
void RunInterpreterFrame(EventInterpreter& interpreter);
// Runs commands from the line on through the command table: runs-on
// commands go straight on; a returning command's result is the result.
// True at the list's end (the event ends). False, holding the command that
// has not run, when the frame's commands run out.
bool DispatchCommands(EventInterpreter& interpreter);
// One frame of a parallel common event: an idle interpreter begins the
// event's list again, then runs.
void RunCommonEventRunner(CommonEventRunner& runner);
