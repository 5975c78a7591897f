#include "platform/files/wildcard.h"

#include <gtest/gtest.h>

namespace {

TEST(Wildcard, MatchesAsWindowsDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*", "anything.at.all", true},
      {"*", ".", true},
      {"*.*", "noextension", true},
      {"*.*", "a.b", true},
      {"*.png", "A.B.PNG", true},  // '*' takes dots, case is ignored
      {"*.png", "a.png.bak", false},
      {"*.png", "png", false},
      {"*.", "noextension", true},  // "*." is the names without a dot
      {"*.", "has.dot", false},
      {"*.", "..", true},
      {"name.*", "name", true},  // ".*" also matches no extension
      {"name.*", "name.txt", true},
      {"name.*", "names", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "a.c", false},            // '?' does not take a dot
      {"a??", "a", true},               // '?' at the end may match nothing
      {"file?.txt", "file.txt", true},  // ... and before a dot
      {"file?.txt", "file1.txt", true},
      {"file?.txt", "file12.txt", false},
      {"*a*b*c", "xxaxxbxxbxxc", true},  // needs more than one way back
      {"*a*b*c", "xxaxxbxxbxxd", false},
      {"**.txt", "a.txt", true},
      {"Map0??.mps", "MAP001.MPS", true},
      {"Map0??.mps", "Map01.mps", true},  // the last '?' matches nothing before the dot
      {"Map0??.mps", "Map0123.mps", false},
      {"title.png", "TITLE.PNG", true},
      {"*.tx?", "LIST.TXT", true},  // the scenario folders' search
      {"*.tx?", "a.tx", true},
      {"*.tx?", "a.text", false},
      {"*.tx?", "a.txt.bak", false},
      {"\x82\x81*", "\x82\x60\x82\x62", true},           // full-width a* matches full-width AC
      {"\x95\x5C*", "\x95\x5C\x8E\xA6.txt", true},       // trail byte 0x5C is no separator or letter
      {"\x95\x5C?.txt", "\x95\x5C\x8E\xA6.txt", true},   // '?' is one double-byte character
      {"\x95\x5C??.txt", "\x95\x5C\x8E\xA6.txt", true},  // the second '?' matches nothing before '.'
      {"\x95*", "\x95\x5C", false},                      // lead byte pairs with '*', no match on a split character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardPattern(c.pattern).Matches(c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(Wildcard, KnowsWhetherThePatternHasWildcards) {
  EXPECT_FALSE(WildcardPattern("plain.txt").HasWildcards());
  EXPECT_TRUE(WildcardPattern("a?.txt").HasWildcards());
  EXPECT_TRUE(WildcardPattern("*").HasWildcards());
}

TEST(Wildcard, LongNamesAndPatternsStayCheap) {
  const std::string name(255, 'a');
  const std::string pattern = std::string(40, '*') + "a*a*a*b";
  EXPECT_FALSE(WildcardPattern(pattern).Matches(name));
  EXPECT_TRUE(WildcardPattern(pattern).Matches(name + "b"));
}

}  // namespace
