// A folder path far deeper than the 260 bytes that Windows programs assume
// of a whole path, as a game kept deep in a home folder has: Japanese names
// (three bytes a character in UTF-8, several with the trail byte 0x5C in
// Shift-JIS), '/' separators, relative, no separator at either end.
#pragma once

#include <string>

// The UTF-8 form, at least `bytes` long.
std::string DeepJapaneseFolder(size_t bytes = 1000);
