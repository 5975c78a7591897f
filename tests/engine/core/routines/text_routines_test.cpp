#include "engine/core/routines/text_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The text in a heap block of exactly its size with the NUL, so a scan that
// reads past the NUL is caught by the address sanitizer.
std::vector<char> Exact(const std::string& text) {
  return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

TEST(FindCharMultiByte, MatchesOnlySingleByteCharacters) {
  struct Case {
    std::string text;
    char wanted;
    int expected;  // index, -1 for not found
  };
  // clang-format off
  const Case cases[] = {
      {"abc\\def", '\\', 3},
      {"\x95\x5c\\x", '\\', 2},            // a kanji with trail byte 0x5C, then a real backslash
      {"\x95\x5c\x83\x5c", '\\', -1},      // two such kanji and no backslash
      {"\x82\x41" "A", 'A', 2},            // trail byte 'A' is stepped over
      {"\xE0\x40" "@", '@', 2},            // lead bytes of the upper range
      {"abc", 'x', -1},
      {"", 'a', -1},
      {"a\x81", 'x', -1},                  // lone lead byte at the end
      {"\x81", '\\', -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<char> text = Exact(c.text);
    const char* found = FindCharMultiByte(text.data(), c.wanted);
    const int index = found ? static_cast<int>(found - text.data()) : -1;
    EXPECT_EQ(index, c.expected) << "text of " << c.text.size() << " bytes";
  }
}

TEST(UpperCaseMultiByte, LeavesDoubleByteCharactersAlone) {
  struct Case {
    std::string text, expected;
  };
  // clang-format off
  const Case cases[] = {
      {"abc-XYZ_09", "ABC-XYZ_09"},
      {"a\x82\x61z", "A\x82\x61Z"},        // trail byte 'a' is kept
      {"\x81\x7a" "b", "\x81\x7a" "B"},
      {"q\x81", "Q\x81"},                  // lone lead byte at the end
      {"", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<char> text = Exact(c.text);
    UpperCaseMultiByte(text.data());
    EXPECT_EQ(std::string(text.data()), c.expected);
  }
}

TEST(CompareStrings, ReportsOnlyEqualOrNot) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {{"a", "ab", 1}, {"ab", "a", 1}, {"ab", "ab", 0}, {"", "", 0}, {"b", "a", 1}, {"a", "b", 1}};
  for (const Case& c : cases) EXPECT_EQ(CompareStrings(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(CompareStringsN, ComparesExactlyNBytesNulIncluded) {
  EXPECT_EQ(CompareStringsN("abX", "abY", 2), 0);
  EXPECT_EQ(CompareStringsN("abX", "abY", 3), 1);
  EXPECT_EQ(CompareStringsN("a\0x", "a\0y", 3), 1);  // bytes behind the NUL count
  EXPECT_EQ(CompareStringsN("a\0x", "a\0x", 3), 0);
}

TEST(CompareBytes, ReportsOnlyEqualOrNot) {
  const unsigned char a[] = {1, 2, 3}, b[] = {1, 2, 4};
  EXPECT_EQ(CompareBytes(a, b, 2), 0);
  EXPECT_EQ(CompareBytes(b, a, 3), 1);
  EXPECT_EQ(CompareBytes(a, b, 3), 1);
}

TEST(MoveBytes, OverlappingBlocksKeepTheirContent) {
  char up[] = "abcdef";
  MoveBytes(up + 1, up, 5);
  EXPECT_STREQ(up, "aabcde");  // the first byte is not smeared along

  char down[] = "abcdef";
  MoveBytes(down, down + 1, 5);
  EXPECT_STREQ(down, "bcdeff");

  char same[] = "abc";
  MoveBytes(same, same, 3);
  EXPECT_STREQ(same, "abc");
}

TEST(StringCopies, CopyAndAppendCarryTheNul) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  CopyString(buffer, "ab");
  AppendString(buffer, "cd");
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(buffer[5], 'x');

  char bytes[4] = {};
  EXPECT_EQ(CopyBytes(bytes, "xyz", 3), bytes);
  SetBytes(bytes + 1, 'q', 2);
  EXPECT_EQ(std::string(bytes, 3), "xqq");
}

int FormatV(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatV(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = FormatStringV(buffer, size, format, args);
  va_end(args);
  return result;
}

TEST(FormatString, NeverWritesPastTheBuffer) {
  struct Case {
    size_t size;
    const char* argument;
    const char* expected;
    int count;
  };
  // clang-format off
  const Case cases[] = {
      {8, "0123", "<0123>", 6},
      {8, "0123456789", "<012345", 7},
      {5, "ab\x82\xa0", "<ab", 3},           // a double-byte character that does not fit is left out whole
      {6, "ab\x82\xa0", "<ab\x82\xa0", 5},
      {1, "abc", "", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<char> buffer(c.size + 4, '#');
    EXPECT_EQ(FormatV(buffer.data(), c.size, "<%s>", c.argument), c.count);
    EXPECT_STREQ(buffer.data(), c.expected);
    for (size_t i = c.size; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "byte " << i << " written";
  }

  char untouched = '#';
  EXPECT_EQ(FormatV(&untouched, 0, "%d", 12), 0);
  EXPECT_EQ(untouched, '#');

  char buffer[16];
  EXPECT_EQ(FormatString(buffer, sizeof buffer, "%d:%s", 42, "x"), 0);
  EXPECT_STREQ(buffer, "42:x");
}

}  // namespace
