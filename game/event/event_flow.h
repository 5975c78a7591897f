// Where an interpreter's events begin and end, and the one move along the
// list that several commands share.
#pragma once

struct EventInterpreter;

// Main interpreter, idle at depth 0: begins the next event, if any, in this
// order: the reserved common event, the first started map event, the first
// automatic common event whose condition holds. A reservation beyond the
// common events is dropped.
void PickNextEvent(EventInterpreter& interpreter);
// Ends the running list: the interpreter is idle; its line, ids, branch
// results and waits stay until the next list begins.
void EndEvent(EventInterpreter& interpreter);
// Moves the line to the command before the next one at the indent of the
// command at the line; at the list's last command when there is none.
void SkipToSameIndent(EventInterpreter& interpreter);
