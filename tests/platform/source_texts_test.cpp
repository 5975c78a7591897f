// Every Shift-JIS text of the player is spelled as escaped bytes with its
// UTF-8 text beside it; the two must say the same (source_text_check.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/source_text_check.h"

namespace {

// One line for each problem, so the empty string means the source was accepted.
std::string Problems(std::string_view source, bool rawBytesAllowed = false) {
  std::string out;
  for (const SourceTextProblem& p : CheckSourceTexts(source, rawBytesAllowed))
    out += std::to_string(p.line) + ": " + p.what + "\n";
  return out;
}

// A small C++ source to check; the name says in a failure which one it was.
struct Case {
  const char* name;
  const char* source;
};

// The sources are C++ inside C++ literals: "\\x90" reaches the checker as the four characters
// \x90, which it decodes itself. In the split constant, 83 7D, 83 45 and 83 58 are マ, ウ and ス,
// their second bytes spelled as }, E and X; E needs a literal of its own because it is a hex
// digit.
TEST(SourceTexts, AcceptsTheTextBesideItsBytes) {
  // clang-format off
  const Case cases[] = {
      {"above a one-line constant", "// \"成功\\n\"\nconstexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\\n\";\n"},
      {"above a declaration that goes on over lines, the bytes split where a letter follows an escape",
       "// \"マウス\"\ninline constexpr char kA[] =\n    \"\\x83}\\x83\" \"E\"\n    \"\\x83X\";\n"},
      {"a note after the quoted text, a description above it",
       "// Shown first.\n// \"エラー\": the caption\nconstexpr char kA[] = \"\\x83G\\x83\\x89\\x81[\";\n"},
      {"at the end of a table entry's line",
       "constexpr Row kRows[] = {\n    {200, \"\\x81\\xAA\"},  // \"↑\"\n    {1, \"Esc\"},\n};\n"},
      {"above a call whose arguments go on over lines",
       "  // \"完了\\n\"\n  WriteLogText(kPrefix,\n               \"\\x8A\\xAE\\x97\\xB9\\n\");\n"},
      {"a quoted text that goes on over the next comment line",
       "// \"完\n// 了\"\nconstexpr char kA[] = \"\\x8A\\xAE\\x97\\xB9\";\n"},
      {"a trail byte 0x5C spelled \\\\, a backslash standing for itself in the comment",
       "// \"表\\c\"\nconstexpr char kA[] = \"\\x95\\\\\\\\c\";\n"},
      {"an escaped quote in the comment", "// \"\\\"成功\\\"\"\nconstexpr char kA[] = \"\\\"\\x90\\xAC\\x8C\\xF7\\\"\";\n"},
      {"half-width katakana and a format", "// \"ｽｷｯﾌﾟ%d\"\nconstexpr char kA[] = \"\\xBD\\xB7\\xAF\\xCC\\xDF%d\";\n"},
      {"texts in comments and character literals are not texts",
       "// \"\\x82\\xA0\" is あ\nbool Lead(char c) { return c == '\\x82'; }\n/* \"\\x83\" */\n"},
      {"ASCII literals need no comment", "constexpr char kA[] = \"plain\\n\";\n"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Problems(c.source), "") << c.name << "\n" << c.source;
}

// Asserts that some problem is reported, not which one, so a new case should be wrong in one way
// only. The macro case shows how: DB 81 46 is exactly "DB：", so the bytes agree with the comment
// and only the name after them is refused. In the case of two constants, the semicolon ending the
// first stops the search for the second's comment.
TEST(SourceTexts, RefusesTextsWhoseCommentIsMissingOrDiffers) {
  // clang-format off
  const Case cases[] = {
      {"no comment", "constexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\";\n"},
      {"a description instead of the text", "// success\nconstexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\";\n"},
      {"one character differs", "// \"成効\"\nconstexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\";\n"},
      {"the comment lacks the bytes' line end", "// \"成功\"\nconstexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\\n\";\n"},
      {"a blank line between comment and constant", "// \"成功\"\n\nconstexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\";\n"},
      {"a comment serves only the constant right below it",
       "// \"成功\"\nconstexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\";\nconstexpr char kB[] = \"\\x90\\xAC\\x8C\\xF7\";\n"},
      {"a second quoted text on the same comment line is no comment of the next constant",
       "// \"成功\", \"成功\"\nconstexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\";\n"
       "constexpr char kB[] = \"\\x90\\xAC\\x8C\\xF7\";\n"},
      {"a text under a directive does not take the comment above the directive",
       "// \"成功\"\n#include \"a.h\"\nconstexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\";\n"},
      {"an unquoted text at the end of the line", "  {200, \"\\x81\\xAA\"},  // ↑\n"},
      {"a text joined with a macro",
       "// \"DB：\"\nconstexpr char kA[] = \"DB\\x81\" \"F\" KARU_TAIL;\n"},
      {"a quoted text never closed", "// \"成功\nconstexpr char kA[] = \"\\x90\\xAC\\x8C\\xF7\";\n"},
      {"a comment that is no code page 932 text", "// \"€\"\nconstexpr char kA[] = \"\\x80\";\n"},
      {"raw UTF-8 in a literal", "// \"成功\"\nconstexpr char kA[] = \"成功\";\n"},
      {"a UTF-8 literal", "constexpr char kA[] = u8\"成功\";\n"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_NE(Problems(c.source), "") << c.name << "\n" << c.source;
}

// Fixes the whole message. The line is the literal's, 4, not that of the comment on 2 or the
// declaration on 3, and the bytes are shown both as text and as escapes.
TEST(SourceTexts, TellsTheLineAndWhatTheBytesSay) {
  EXPECT_EQ(Problems("int a;\n// \"成効\"\nconstexpr char kA[] =\n    \"\\x90\\xAC\\x8C\\xF7\";\n"),
            "4: the text beside, \"成効\", is not the bytes, which read \"成功\" (\\x90\\xAC\\x8C\\xF7)\n");
}

// The same source both times: with raw bytes allowed the label holds no escape and is not compared
// with anything, otherwise it is refused.
TEST(SourceTexts, UtfEightIsAllowedWhereTheBoundaryAsksForIt) {
  EXPECT_EQ(Problems("Button kButtons[] = {{1, \"はい\"}};\n", /*rawBytesAllowed=*/true), "");
  EXPECT_NE(Problems("Button kButtons[] = {{1, \"はい\"}};\n", /*rawBytesAllowed=*/false), "");
}

// The player's own sources: every Shift-JIS text in engine/, game/, app/
// and platform/ (where UTF-8 literals speak to the system's libraries).
TEST(SourceTexts, ThePlayersTextsSayWhatTheirBytesSay) {
  const std::filesystem::path root = KARU_SOURCE_ROOT;
  std::string problems;
  // Guards against passing on nothing: a walk that found no files would also find no problems.
  int textsInKnownHeaders = 0;
  for (const char* folder : {"engine", "game", "app", "platform"}) {
    // A missing folder makes the iterator throw, so a wrong root fails the test instead of
    // checking less.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::filesystem::path& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
      // Read in binary, so the checker gets the file's bytes with their line ends unchanged.
      std::ifstream in(path, std::ios::binary);
      std::stringstream source;
      source << in.rdbuf();
      // The generic form has forward slashes on Windows too, which the comparison with the two
      // header paths below needs.
      const std::string relative = path.lexically_relative(root).generic_string();
      // Problems are gathered over all files and reported together at the end, so one run shows
      // the full list. Raw UTF-8 literals pass in platform/ only.
      for (const SourceTextProblem& p : CheckSourceTexts(source.str(), std::string_view(folder) == "platform"))
        problems += relative + ":" + std::to_string(p.line) + ": " + p.what + "\n";
      const int here = CountSourceTexts(source.str());
      if (relative == "engine/core/input/input_texts.h" || relative == "engine/graphics/display/display_texts.h") {
        textsInKnownHeaders += here;
        // Reached only when a header of that path turns up, so the total after the loops covers
        // the case where neither does.
        EXPECT_GT(here, 0) << relative;
      }
    }
  }
  EXPECT_TRUE(problems.empty()) << problems;
  EXPECT_GT(textsInKnownHeaders, 0) << "the scan did not reach the message headers";
}

}  // namespace
