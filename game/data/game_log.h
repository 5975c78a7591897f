// The game's lines in the library log. Like the start-up's progress lines,
// these go to the library's log writer directly.
#pragma once

#include <string>

void WriteGameLog(const std::string& line);
