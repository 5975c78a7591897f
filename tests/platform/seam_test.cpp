#include "platform/seam.h"

#include <gtest/gtest.h>

namespace {

struct Answers {
  int (*number)();
  const char* (*name)();
};

constinit Seam<Answers> TestSeam{{.number = [] { return 1; }, .name = [] { return "real"; }}};

constexpr Answers kTwo{.number = [] { return 2; }, .name = [] { return "two"; }};
constexpr Answers kThree{.number = [] { return 3; }, .name = [] { return "three"; }};
constexpr Answers kFour{.number = [] { return 4; }, .name = [] { return "four"; }};

class Seams : public ::testing::Test {
protected:
  void TearDown() override { TestSeam.Reset(); }
};

TEST_F(Seams, OverridesEndInReverseOrderAndRestoreWhatWasInForce) {
  {
    Seam<Answers>::Override outer(TestSeam, kTwo);
    EXPECT_EQ(TestSeam->number(), 2);
    {
      Seam<Answers>::Override inner(TestSeam, kThree);
      EXPECT_EQ(TestSeam.Get().number(), 3);
      EXPECT_STREQ(TestSeam->name(), "three");
    }
    EXPECT_EQ(TestSeam->number(), 2) << "the outer override again";
  }
  EXPECT_EQ(TestSeam->number(), 1) << "the real entries again";
  EXPECT_EQ(TestSeam.Real().number(), 1);
}

TEST_F(Seams, SetAndResetReplaceTheTableUntilTheNextChange) {
  TestSeam.Set(kTwo);
  EXPECT_EQ(TestSeam->number(), 2);
  EXPECT_EQ(TestSeam.Real().number(), 1) << "the real entries are kept";
  TestSeam.Set(kThree);
  EXPECT_EQ(TestSeam->number(), 3);
  TestSeam.Reset();
  EXPECT_EQ(TestSeam->number(), 1);
}

// What was set or reset while an override was in force does not outlive it:
// the override puts back what was in force when it began.
TEST_F(Seams, AnOverrideUndoesWhatWasSetDuringIt) {
  struct Case {
    const char* name;
    bool setBefore;    // a table set before the override (else the real one in force)
    void (*during)();  // a change made while the override is in force
    int after;
  };
  const Case cases[] = {
      {"set over the real entries", false, [] { TestSeam.Set(kFour); }, 1},
      {"set over a set table", true, [] { TestSeam.Set(kFour); }, 2},
      {"reset over a set table", true, [] { TestSeam.Reset(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSeam.Reset();
    if (c.setBefore) TestSeam.Set(kTwo);
    {
      Seam<Answers>::Override override(TestSeam, kThree);
      c.during();
    }
    EXPECT_EQ(TestSeam->number(), c.after);
  }
}

}  // namespace
