// Words and searches in the Shift-JIS texts of scenario scripts that match only at
// character starts: a trail byte equal to a searched byte ("ァ" ends in
// 0x40 "@", "表" in 0x5C "\") never begins a match, so it cannot cut a name
// or a text in two. Byte kinds are those of sjis_walk.h.
#pragma once

#include <string>
#include <string_view>

// The first index at or after from (a character start) where needle begins
// at a character start; npos when there is none.
size_t FindAtCharacterStart(std::string_view text, std::string_view needle, size_t from = 0);

// The text with every "\n" (backslash and n) at a character start turned
// into a line feed.
std::string ReplaceLineBreakMarks(std::string_view text);

// The next word from at on, white space before it skipped (as a scan of
// "%s" reads it); at is left behind the word. Empty at the end.
std::string_view NextWord(std::string_view text, size_t& at);
