// The end of a keyboard text entry that the string command opened: the
// entered text (each single-byte backslash doubled) goes after the entry's
// initial text into its target variable, or the initial text alone when
// the entry was cancelled; system variable 39 tells which.
#pragma once

#include <string>

struct EventInterpreter;

// False while the player still types. Otherwise writes the target, closes
// the entry and returns true.
bool FinishTextEntry(EventInterpreter& interpreter);
// The text with every backslash that stands as a single-byte character
// doubled (a backslash byte inside a double-byte character stays).
std::string DoubleBackslashes(const std::string& text);
