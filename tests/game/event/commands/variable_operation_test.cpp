// The variable operation (121): operators through the flag word, the
// operand forms, ranges, database cells, text targets, and targets built
// from arguments that address nothing.
#include "game/event/local_variables.h"
#include "tests/game/event/event_test.h"

#include <limits>

using namespace commands;

namespace {

// The smallest int32_t has no positive counterpart, so dividing it by -1, taking that remainder or
// its absolute value leaves the 32-bit range; the cases below pin what is stored then.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kTarget = 2000010, kA = 2000011, kB = 2000012;

// Operate feeds one command through the main interpreter and checks two results: the value left in
// the target, and the page-refresh flag as the probe command behind it saw it.
class VariableOperation : public EventTest {
protected:
  // Runs one 121 on the target with A and B in variables (plain numbers
  // with aPlain / bPlain) and returns what the target holds.
  int32_t Operate(int32_t flags, int32_t a, int32_t b, int32_t current) {
    SetVar(kTarget, current);
    SetVar(kA, a);
    SetVar(kB, b);
    // Both are reset so that a 1 seen afterwards can only come from this run; refreshFlagSeen
    // staying at -1 means the probe was not reached.
    TheMapState->pageRefresh = 0;
    refreshFlagSeen = -1;
    // The list is a named local because the interpreter needs it to outlive the run. The probe has
    // to come second, inside the same list, since the flag is cleared when the list ends.
    const CommandList list = {Variable(kTarget, kA, kB, flags), Cmd({kSeeRefreshFlag})};
    Run(list);
    return Var(kTarget);
  }

  // Lives as long as the fixture object, so the probe's code is bound for each test and the
  // previous table entry comes back afterwards.
  ScopedCommand seeRefreshFlag_{kSeeRefreshFlag, CommandKind::kRunsOn, SeeRefreshFlag};
};

}  // namespace

TEST_F(VariableOperation, OperatorsAndBoundsByTheFlagWord) {
  struct Case {
    int32_t flags, a, b, current, stored;
  };
  // The operand operator joins A and B first, then the assignment operator folds that into the
  // current value, and the bounds come last: 2 - 3 = -1, added to 10, stores 9. Without kReal a
  // result past two billion is held there, or at 999,999 with kSixDigits. With kReal the fraction
  // survives until the store, so 7 / 2 times 10 gives 35, not 30. A real product is still held at
  // two billion, but a real sum of 4,000,000,000 ends as kMin.
  const Case cases[] = {
      {Operand(0) | Assign(0), 2, 3, 99, 5},
      {Operand(1) | Assign(1), 2, 3, 10, 9},
      {Operand(2) | Assign(0), 2000000, 2000, 0, 2000000000},
      {Operand(2) | Assign(0), -2000000, 2000, 0, -2000000000},
      {Operand(2) | Assign(0) | kSixDigits, 2000000, 2000, 0, 999999},
      {Operand(3) | Assign(0), 7, 0, 0, 7},
      {Operand(3) | Assign(0), kMin, -1, 0, kMin},
      {Operand(4) | Assign(0), kMin, -1, 5, 0},
      {Operand(5) | Assign(0), 12, 10, 0, 8},
      {Operand(6) | Assign(0), 4, 4, 0, 4},
      {Operand(9) | Assign(0), 4, 4, 1, 0},
      {Operand(0) | Assign(3), 100000, 0, 100000, 2000000000},
      {Operand(0) | Assign(3) | kSixDigits, 100000, 0, 100000, 999999},
      {Operand(0) | Assign(4), 0, 0, 9, 9},
      {Operand(0) | Assign(4), -1, 0, kMin, kMin},
      {Operand(0) | Assign(5), 0, 0, 9, 0},
      {Operand(0) | Assign(6), 5, 0, 3, 5},
      {Operand(0) | Assign(7), 5, 0, 3, 3},
      {Operand(0) | Assign(8), -5, 0, 77, 5},
      {Operand(5) | Assign(8) | kSixDigits, kMin, -1, 77, -999999},
      {Operand(0) | Assign(9), 5, 0, 77, 77},
      {Operand(0) | Assign(1) | kSixDigits, 999999, 0, 5, 999999},
      {kReal | Operand(3) | Assign(0), 7, 2, 0, 3},
      {kReal | Operand(3) | Assign(3), 7, 2, 10, 35},
      {kReal | Operand(6) | Assign(0), 1, 9, 4, 0},
      {kReal | Operand(2) | Assign(0), 2000000, 2000, 0, 2000000000},
      {kReal | Operand(0) | Assign(0), 2000000000, 2000000000, 0, kMin},
      {kReal | Operand(3) | Assign(4), 1, 4, 1000000000, kMin},
      {kReal | Operand(3) | Assign(1) | kSixDigits, 1, 2, 5, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Operate(c.flags, c.a, c.b, c.current), c.stored)
        << std::hex << c.flags << std::dec << ": " << c.a << ", " << c.b << ", " << c.current;
    // This holds for Assign(9) too, which leaves the target at 77 yet still flags the pages.
    EXPECT_EQ(refreshFlagSeen, 1) << "every numeric pass flags the pages";
  }
}

TEST_F(VariableOperation, OperandForms) {
  SetVar(2000003, 30);
  SetVar(2000004, 2000003);
  SetVar(2000005, 3);
  MakeType(*TheVariableDatabase, 2, {1000, 1001}, 3);
  // The cell number is 1,100,000,000 + type * 1,000,000 + data * 100 + content, here 1,100,000,000
  // + 2,000,000 + 100 + 1. MakeType has to come first so that the type has three rows and two
  // number contents to hold it.
  SetVar(1102000101, 700);  // type 2, data 1, content 1
  struct Case {
    const char* form;
    int32_t a, flags;
    int32_t value;
  };
  const Case cases[] = {
      {"a number below 1,000,000", 42, 0, 42},
      {"a plain number of any size", 2000003, kPlainA, 2000003},
      {"a variable", 2000003, 0, 30},
      {"indirect through a variable", 2000004, kIndirectA, 30},
      {"indirect through a small number", 5, kPlainA | kIndirectA, 3},
      {"a database cell", 1102000101, 0, 700},
      {"a random number below", 8000000, 0, 0},
  };
  for (const Case& c : cases) {
    // B is the plain number 0 and both operators are 0, add and set, so the target ends up holding
    // exactly what A was read as.
    const CommandList list = {Variable(kTarget, c.a, 0, c.flags | kPlainB)};
    Run(list);
    EXPECT_EQ(Var(kTarget), c.value) << c.form;
  }
}

TEST_F(VariableOperation, TargetsAndOperandsOfEveryPlaceGiveTheSameValues) {
  MakeType(*TheVariableDatabase, 2, {1000, 1001}, 3);
  SetVar(1102000101, 700);  // type 2, data 1, content 1
  SetVar(2000003, 30);
  SetVar(kTarget, 4);
  struct Case {
    const char* what;
    int32_t target, a, b, flags;
    int32_t value;
  };
  // Targets on kTarget start at 4, so the assignment shows in the result: 700 - 1 = 699 and 4 -
  // 699 = -695; 30 % 7 = 2 and 4 * 2 = 8.
  const Case cases[] = {
      {"a target not kept yet is made by the write", 2900001, 2000003, 2, kPlainB | Assign(0), 32},
      {"a target not kept yet takes a sum", 2900002, 2000003, 2, kPlainB | Assign(1), 32},
      {"an operand not kept yet reads 0", kTarget, 2800007, 5, kPlainB | Assign(1), 9},
      {"operand B from the database after A from a variable", kTarget, 2000003, 1102000101, Assign(0), 730},
      {"operand A from the database", kTarget, 1102000101, 1, kPlainB | Operand(1) | Assign(2), -695},
      {"a random number between equal bounds", kTarget, 9, 9, kPlainA | kPlainB | Operand(6) | Assign(1), 13},
      {"a remainder of a variable", kTarget, 2000003, 7, kPlainB | Operand(4) | Assign(3), 8},
  };
  for (const Case& c : cases) {
    // Earlier cases leave their result in kTarget, so it goes back to 4 before each one.
    SetVar(kTarget, 4);
    TheMapState->pageRefresh = 0;
    refreshFlagSeen = -1;
    Run({Variable(c.target, c.a, c.b, c.flags), Cmd({kSeeRefreshFlag})});
    EXPECT_EQ(Var(c.target), c.value) << c.what;
    EXPECT_EQ(refreshFlagSeen, 1) << c.what;
  }
}

TEST_F(VariableOperation, ARangeRaisesItsTargetsInOrderAndReadsItsOwnWrites) {
  for (int32_t i = 3; i <= 7; ++i) SetVar(2000000 + i, i * 10);
  // Operand B is target 2000005: the passes after its own read the value it got.
  const CommandList list = {Variable(2000003, 0, 2000005, kPlainA | Assign(1) | kRange, 0, {4})};
  Run(list);
  // The extra argument 4 adds four targets to the first, five passes in all. The first three add
  // the old 50: 30, 40 and 50 become 80, 90 and 100. The last two add the new 100: 60 and 70
  // become 160 and 170.
  EXPECT_EQ(Var(2000003), 80);
  EXPECT_EQ(Var(2000004), 90);
  EXPECT_EQ(Var(2000005), 100);
  EXPECT_EQ(Var(2000006), 160);
  EXPECT_EQ(Var(2000007), 170);
}

TEST_F(VariableOperation, AnIndirectTargetNamesTheVariableItHolds) {
  SetVar(kTarget, 12);
  // kTarget holds 12, so the command adds 0 + 5 to variable 2,000,012, which goes from 1 to 6,
  // while kTarget itself is only read.
  const CommandList list = {Variable(kTarget, 0, 5, kPlainA | kPlainB | kIndirectTarget | Assign(1))};
  SetVar(2000012, 1);
  Run(list);
  EXPECT_EQ(Var(2000012), 6) << "a small number names normal variable 2,000,000 + it";
  EXPECT_EQ(Var(kTarget), 12);
}

TEST_F(VariableOperation, TheDatabaseCellTargetAndTargetsThatAddressNothing) {
  MakeType(*TheVariableDatabase, 2, {1000, 1001}, 3);
  SetVar(2000020, 2);  // type
  SetVar(2000021, 1);  // data
  SetVar(2000022, 1);  // content
  const int32_t set = kPlainA | kPlainB;
  // The three extra arguments are variables holding type 2, data 1 and content 1; they are
  // resolved when the command runs and complete the base number to 1,102,000,101.
  Run({Variable(1100000000, 0, 44, set, 0, {2000020, 2000021, 2000022})});
  EXPECT_EQ(Var(1102000101), 44);
  EXPECT_FALSE(DbReadErrorFlag);

  struct Case {
    const char* what;
    EventCommand command;
  };
  const Case cases[] = {
      {"a type that takes the cell past 32 bits", Variable(1100000000, 0, 1, set, 0, {2000030, 0, 0})},
      {"a cell above every range", Variable(1100000000, 0, 1, set, 0, {350, 0, 0})},
      {"a range running out of the common self variables", Variable(15999999, 0, 1, set | kRange, 0, {3})},
  };
  // Setting this after the cases are built is fine, as the command keeps only the variable's
  // number. A type of 1,000,000 would put the cell near 10 to the 12th; the plain 350 below it
  // gives 1,450,000,000, which still fits 32 bits.
  SetVar(2000030, 1000000);
  for (const Case& c : cases) {
    // Cleared for each case, or the flag raised by one case would let the next pass unnoticed.
    DbReadErrorFlag = false;
    const std::vector<std::string> before = BannerLines();
    const CommandList list = {c.command, Cmd({kCmdBlank})};
    EventInterpreter& main = BeginMain(list);
    EXPECT_TRUE(DispatchCommands(main)) << c.what;
    EXPECT_TRUE(DbReadErrorFlag) << c.what << ": reported as a database read out of range";
    EXPECT_EQ(BannerLines(), before) << c.what << ": nothing written, so the store shows nothing";
  }
  // The loop above leaves the flag raised.
  DbReadErrorFlag = false;
  Run({Variable(2999999, 0, 1, set | kRange, 0, {1})});
  EXPECT_EQ(Var(2999999), 1);
  EXPECT_FALSE(DbReadErrorFlag) << "2,999,999 + 1 is a string variable: the pass takes the text path";
}

TEST_F(VariableOperation, TextTargetsAssignOrAppendTexts) {
  SetText(3000001, "old");
  SetText(3000002, "new");
  struct Case {
    int32_t a, b, flags;
    std::string stored;
  };
  // Operand(1) yields an empty text here: setting it clears the target, appending it keeps "old".
  const Case cases[] = {
      {0, 3000002, Assign(0), "new"},
      {0, 3000002, Assign(1), "oldnew"},
      {0, 3000002, Assign(0) | Operand(1), ""},
      {0, 3000002, Assign(1) | Operand(1), "old"},
      {0, 2000001, Assign(0), ""},  // a number's text is an error text: nothing is taken
      {0, 0, Assign(1), "old"},
  };
  for (const Case& c : cases) {
    SetText(3000001, "old");
    Run({Variable(3000001, c.a, c.b, c.flags)});
    EXPECT_EQ(Text(3000001), c.stored) << c.b << " " << std::hex << c.flags;
  }
  const std::vector<std::string> none;
  EXPECT_EQ(BannerLines(), none);
  SetText(3000001, "kept");
  // The range covers three text targets, yet a single banner line is expected for the whole
  // command.
  Run({Variable(3000001, 5, 3000002, kPlainA | kRange, 0, {2})});
  EXPECT_EQ(Text(3000001), "kept") << "a number into a text";
  ASSERT_EQ(BannerLines().size(), 1u);
  // "エラー：[変数操作] 格納先の内容が文字列なのに"
  EXPECT_EQ(BannerLines()[0],
            "\x83G\x83\x89\x81[\x81"
            "F[\x95\xCF\x90\x94\x91\x80\x8D\xEC] \x8Ai\x94[\x90\xE6\x82\xCC\x93\xE0\x97"
            "e"
            "\x82\xAA\x95\xB6\x8E\x9A\x97\xF1\x82\xC8\x82\xCC\x82\xC9");
}
