// The gap text against a plain string: seeded edits here and there, each
// followed by every read, must leave both the same.
#include "game/display/gap_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

void ExpectSame(const GapText& gap, const std::string& plain, std::mt19937& rng) {
  ASSERT_EQ(gap.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(gap[i], plain[i]) << i;
  const size_t from = rng() % (plain.size() + 2), to = rng() % (plain.size() + 2);
  for (char c : {'a', 'b', ']'}) {
    const size_t expected = from >= std::min(to, plain.size()) ? std::string::npos : plain.find(c, from);
    EXPECT_EQ(gap.Find(c, from, to), expected < std::min(to, plain.size()) ? expected : std::string::npos)
        << c << " in [" << from << ", " << to << ")";
    EXPECT_EQ(gap.Find(c, from), plain.find(c, std::min(from, plain.size())));
  }
  const size_t at = rng() % (plain.size() + 1);
  EXPECT_EQ(gap.Copy(at, 5), plain.substr(at, 5));
  EXPECT_TRUE(gap.StartsWith(at, plain.substr(at, 3)));
  EXPECT_FALSE(gap.StartsWith(at, plain.substr(at) + "x"));
}

}  // namespace

TEST(GapText, EditsAnywhereReadAsAPlainString) {
  std::mt19937 rng(77);
  std::string plain = "ab]ab]";
  GapText gap(plain);
  for (int edit = 0; edit < 400; ++edit) {
    SCOPED_TRACE(edit);
    // Mostly near the last edit, sometimes anywhere; spans past the end are cut.
    const size_t at = rng() % (plain.size() + 1);
    const size_t span = rng() % 6;
    std::string with(rng() % (edit % 50 == 0 ? 300 : 5), 'x');
    for (char& c : with) c = "ab]x"[rng() % 4];
    plain.replace(at, span, with);
    gap.Replace(at, span, with);
    ExpectSame(gap, plain, rng);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(gap.Take(), plain);
  EXPECT_EQ(gap.size(), 0u);
}
