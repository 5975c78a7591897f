// How an event hands a message or a list of choices to the windows: the
// texts go to the system state, the interpreter pauses and is recorded as
// the window's owner, which the window releases when it closes.
#pragma once

#include <string>

struct EventCommand;
struct EventInterpreter;

// Pauses the interpreter as the message window's owner, with the text as
// the pending message.
void HandOverMessageText(EventInterpreter& interpreter, const std::string& text);
// The choices of a choices command: the rows' texts expanded, one a line,
// as the pending choice text; the row count, cancel number and option bits;
// the interpreter paused as the choice window's owner at the command's
// indent.
void SetupChoices(EventInterpreter& interpreter, const EventCommand& command);
