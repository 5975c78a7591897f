// Checks how a C++ source file holds its Shift-JIS texts. The one form: the
// bytes as escapes in a string literal, with the text itself in UTF-8 as a
// quoted comment beside them, either on the line(s) directly above the
// declaration or statement that holds the literal, or at the end of the line
// where the literal ends (for an entry of a table or an argument):
//
//   // "初期化成功\n"
//   constexpr char kLogInitSucceeded[] = "\x8F\x89\x8A\xFA\x89\xBB\x90\xAC\x8C\xF7\n";
//   {200, "\x81\xAA"},  // "↑"
//
// The comment's text is read with the escapes \n \r \t \" and \\ (any other
// backslash stands for itself); text after its closing quote is a note. A
// quoted text may go on over the comment lines that follow its first, joined
// without a space. The comment's text converted to code page 932 must give
// exactly the bytes beside it, so the two cannot drift apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SourceTextProblem {
  int line = 0;  // 1-based line where the literal starts
  std::string what;
};

// A string literal is a Shift-JIS text when it holds a byte of 0x80 or more;
// adjacent literals make one text. Raw non-ASCII bytes in a literal are
// reported unless `rawBytesAllowed` (code at the UTF-8 boundary).
std::vector<SourceTextProblem> CheckSourceTexts(std::string_view source, bool rawBytesAllowed);

// The number of Shift-JIS texts CheckSourceTexts looks at in the source.
int CountSourceTexts(std::string_view source);
