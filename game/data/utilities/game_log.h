// The game's lines in the library log, written through the API layer: the
// pump thread writes the log too, so every write takes the library lock.
#pragma once

#include <string>

void WriteGameLog(const std::string& line);
