// Byte-level helpers for Windows path text in Shift-JIS: splitting at
// separators without ever splitting a double-byte character (whose trail byte
// may be 0x5C, the backslash), and the case-folded form names are compared in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

struct SplitPath {
  bool absolute = false;                     // the text begins with a separator
  bool trailingSeparator = false;            // the text ends with one
  std::vector<std::string_view> components;  // empty components (doubled separators) dropped
};
SplitPath SplitWindowsPath(std::string_view path);

// Byte offset of the last separator that is not a trail byte, or npos.
size_t FindLastSeparator(std::string_view path);

// Uppercases ASCII letters and full-width Latin, Greek and Cyrillic letters of
// Shift-JIS text; double-byte characters stay whole.
std::string FoldSjisCase(std::string_view sjis);
void FoldSjisCaseInPlace(std::string& sjis);
// The same for one character: a byte, or (lead << 8) | trail.
unsigned FoldSjisChar(unsigned character);

bool IsAscii(std::string_view text);

// Windows drops trailing dots and spaces from a name ("a.txt. " is "a.txt");
// "." and ".." stay as they are.
std::string_view StripTrailingDotsAndSpaces(std::string_view name);
