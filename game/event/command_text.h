// Texts given as command arguments (labels, assigned texts, file names) are
// expanded before use: variable codes become their values and formatting
// codes their internal form. Until the message codes are built, a text
// passes through unchanged.
#pragma once

#include <string>

struct EventInterpreter;

// With takeNumberLine a leading line of an at-sign and digits goes to system
// variable 0.
std::string ExpandCommandText(const EventInterpreter& interpreter, const std::string& text, bool takeNumberLine);
