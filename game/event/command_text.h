// Texts given as command arguments (labels, assigned texts, the string
// operation's results, database texts) are expanded before use: variable
// codes become their values and formatting codes their internal form;
// self-variable codes read the running event's map event, common event and
// map.
#pragma once

#include <string>

struct EventInterpreter;

// With takeNumberLine a leading line of an at-sign and digits goes to system
// variable 0.
std::string ExpandCommandText(const EventInterpreter& interpreter, const std::string& text, bool takeNumberLine);
