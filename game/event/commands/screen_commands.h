// What the screen command family offers the other commands: the screen-in
// transition of command 162, which a load into the running game starts too.
#pragma once

struct EventInterpreter;

// Captures the screen first when it is not hidden; false (the command
// yields) while a transition draws; else starts the screen-in transition.
bool CmdScreenIn(EventInterpreter& interpreter);
