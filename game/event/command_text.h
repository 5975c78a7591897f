// Texts given as command arguments (labels, assigned texts, the string
// operation's results, database texts) are expanded before use: variable
// codes become their values and formatting codes their internal form;
// self-variable codes read the running event's map event, common event and
// map.
#pragma once

#include <string>
#include <string_view>

struct EventInterpreter;

// With takeNumberLine a leading line of an at-sign and digits goes to system
// variable 0.
std::string ExpandCommandText(const EventInterpreter& interpreter, std::string text, bool takeNumberLine);

// The text expanded without the number line: the text itself when it
// expands to itself (no copy is made), else its expansion, kept in held.
std::string_view ExpandedCommandText(const EventInterpreter& interpreter, std::string_view text, std::string& held);
