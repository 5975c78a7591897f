/*
 * Reads small files piece by piece through ApiReadTextLine and compares each length and text with
 * a table, once for each file mode. A CR LF pair ends a piece and is left out of it, while a long
 * line simply goes on in the next call. A length of 0 is an empty line; only -1 means the end of
 * the file.
 */
#include "engine/core/api.h"
#include "engine/core/files/file_table.h"
#include "tests/engine/core/files/file_modes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Piece {
  int length;  // -1: the end
  std::string text;
};

struct LineCase {
  const char* name;
  std::string bytes;
  // The buffer's size, its NUL included. With 4, "ab" comes back alone when a two-byte character
  // follows, since 2 + 2 + 1 bytes would need 5.
  int size;
  std::vector<Piece> pieces;
};

// clang-format off
const LineCase kCases[] = {
    {"CrLfSplitsLines", "ab\r\ncd", 10, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
    {"LongLineComesInPieces", "abcdef", 4, {{3, "abc"}, {3, "def"}, {-1, ""}}},
    {"DoubleByteCharacterStaysWhole", "ab\x82\xa0" "ef", 4,
     {{2, "ab"}, {3, "\x82\xa0" "e"}, {1, "f"}, {-1, ""}}},
    {"EmptyLines", "\r\n\r\nx", 10, {{0, ""}, {0, ""}, {1, "x"}, {-1, ""}}},
    // A lone lead byte at the very end of the file is a character of its own.
    {"LoneLeadByteEndsTheFile", "ab\x82", 10, {{3, "ab\x82"}, {-1, ""}}},
    {"LoneLeadByteAfterAFullPiece", "abc\x82", 4, {{3, "abc"}, {1, "\x82"}, {-1, ""}}},
    // A CR that is the last byte of a piece still pairs with the LF after it.
    {"CrLfAcrossThePieceBoundary", "abc\r\nxy", 5, {{3, "abc"}, {2, "xy"}, {-1, ""}}},
    {"LoneCrAtThePieceBoundary", "abc\rxy", 5, {{4, "abc\r"}, {2, "xy"}, {-1, ""}}},
};
// clang-format on

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class TextLineReader : public ::testing::TestWithParam<std::tuple<LineCase, FileMode>> {};

TEST_P(TextLineReader, ReturnsThePiecesInOrder) {
  const auto& [c, mode] = GetParam();
  InstallFileFunctionTable(nullptr);
  TempFolder folder;
  const int file = OpenLibraryFile(folder.Write("text.txt", c.bytes).c_str(), mode.readCache, 1, mode.asynchronous);
  ASSERT_GT(file, 0);
  for (size_t i = 0; i < c.pieces.size(); ++i) {
    // Filled with a character other than NUL, so the string comparison below depends on the
    // terminator the reader writes.
    std::vector<char> buffer(c.size, '?');
    const int length = ApiReadTextLine(buffer.data(), c.size, file);
    ASSERT_EQ(length, c.pieces[i].length) << "piece " << i;
    // At the end only the length is compared; the empty text of the -1 entries is not looked at.
    if (length >= 0) {
      EXPECT_EQ(std::string(buffer.data()), c.pieces[i].text) << "piece " << i;
    }
  }
  // One more read after the -1 already seen in the loop: the end stays the end.
  EXPECT_EQ(ApiReadTextLine(std::vector<char>(c.size).data(), c.size, file), -1);
  EXPECT_EQ(ApiCloseLibraryFile(file), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextLineReader,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kFileModes)),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs each full name to be unique, so a new case needs a name of that
                           // form not used by another.
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
