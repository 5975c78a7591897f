// Branches, loops and labels, through the dispatcher: the outcome of
// branches and the cases entered, counted, endless and nested loops with
// their breaks and continues, loop ends in a list changed between frames,
// and jumps to labels into and out of loops.
#include "game/event/local_variables.h"
#include "tests/game/event/event_test.h"

#include <limits>

using namespace commands;

namespace {

constexpr int32_t kV1 = 2000001, kHits = 2000002, kOther = 2000003, kTrace = 2000004;

// Adds 1 to the variable.
EventCommand Inc(int32_t variable, int8_t indent) {
  return Variable(variable, 0, 1, kPlainA | kPlainB | Assign(1), indent);
}
// Multiplies the trace by 10.
EventCommand TimesTen(int8_t indent) { return Variable(kTrace, 0, 10, kPlainA | kPlainB | Assign(3), indent); }

class Branches : public EventTest {
protected:
  // Runs the list for one frame; it must end in it.
  void RunToEnd(const CommandList& list) {
    EventInterpreter& main = Run(list);
    ASSERT_FALSE(IsInterpreterRunning(main));
    EXPECT_TRUE(main.loopIndents.empty() && main.loopCounters.empty()) << "no loop left open";
  }
};

// The body of case n: adds n to the trace variable (trace = trace x 10 + n).
std::vector<EventCommand> Case(int32_t n, int8_t indent) {
  return {CaseMarker(n, indent), Variable(kTrace, 0, 10, kPlainA | kPlainB | Assign(3), indent + 1),
          Variable(kTrace, 0, n, kPlainA | kPlainB | Assign(1), indent + 1)};
}

CommandList Join(std::initializer_list<std::vector<EventCommand>> parts) {
  CommandList list;
  for (const auto& part : parts) list.insert(list.end(), part.begin(), part.end());
  return list;
}

}  // namespace

TEST_F(Branches, TheFirstConditionThatHoldsChoosesTheOnlyCaseThatRuns) {
  struct Row {
    const char* what;
    std::vector<Condition> conditions;
    int32_t v1;
    int32_t trace;  // the cases that ran, in order
  };
  const Row rows[] = {
      {"the first of three that hold", {{kV1, 5, 0}, {kV1, 3, 0}, {kV1, 10, 2}}, 10, 1},
      {"the second", {{kV1, 5, 0}, {kV1, 3, 0}}, 4, 2},
      {"none: no case 0, no body", {{kV1, 5, 0}}, 4, 0},
      {"AND with 0 always holds", {{kV1, 0, 6}}, 0x55, 1},
      {"AND needs every bit", {{kV1, 0x14, 6}}, 0x15, 1},
      {"AND without them", {{kV1, 0x12, 6}}, 0x15, 0},
      {"against a variable", {{kV1, kOther, 2, false}}, 7, 1},
      {"operators 7-15 never hold", {{kV1, 0, 7}, {kV1, 0, 15}}, 0, 0},
      {"!=, <, <=, >=", {{kV1, 3, 5}, {kV1, 3, 4}}, 3, 0},
  };
  for (const Row& row : rows) {
    SetVar(kV1, row.v1);
    SetVar(kOther, 7);
    SetVar(kTrace, 0);
    const CommandList list =
        Join({{BranchOnVariables(row.conditions)}, Case(1, 0), Case(2, 0), Case(3, 0), {BranchEnd(), Inc(kHits, 0)}});
    RunToEnd(list);
    EXPECT_EQ(Var(kTrace), row.trace) << row.what;
  }
}

TEST_F(Branches, EachOperatorHoldsUnderItsOwnOrdersOfLeftAndRight) {
  struct Row {
    int32_t op;
    bool belowHolds, equalHolds, aboveHolds;  // left 2, 3 and 4 against right 3
  };
  // clang-format off
  const Row rows[] = {
      {0, false, false, true},  {1, false, true, true},  {2, false, true, false}, {3, true, true, false},
      {4, true, false, false},  {5, true, false, true},  {7, false, false, false},
  };
  // clang-format on
  for (const Row& row : rows) {
    const bool expected[] = {row.belowHolds, row.equalHolds, row.aboveHolds};
    for (int32_t left = 2; left <= 4; ++left) {
      SetVar(kV1, left);
      SetVar(kTrace, 0);
      RunToEnd(Join({{BranchOnVariables({{kV1, 3, row.op}})}, Case(1, 0), {BranchEnd()}}));
      EXPECT_EQ(Var(kTrace), expected[left - 2] ? 1 : 0) << left << " op " << row.op << " 3";
    }
  }
}

TEST_F(Branches, ConditionsReadEveryRangeAndShortCommandsReadZero) {
  MakeType(*TheVariableDatabase, 2, {1000, 1001}, 3);
  SetVar(1102000101, 700);  // type 2, data 1, content 1
  SetVar(kV1, 3);
  SetVar(kOther, 700);
  struct Row {
    const char* what;
    EventCommand branch;
    int32_t trace;
  };
  const Row rows[] = {
      {"a database cell after a variable", BranchOnVariables({{kV1, 5, 0}, {1102000101, 700, 2}}), 2},
      {"a database cell on the right", BranchOnVariables({{kOther, 1102000101, 2, false}}), 1},
      {"a variable not kept yet reads 0", BranchOnVariables({{2900001, 0, 2}}), 1},
      {"a right side and settings cut off read 0: v1 > 0", Cmd({kCmdBranchOnVariables, 2, kV1, 3, 5, kV1}), 2},
      {"a left side cut off reads 0", Cmd({kCmdBranchOnVariables, 1}), 0},
  };
  for (const Row& row : rows) {
    SetVar(kTrace, 0);
    RunToEnd(Join({{row.branch}, Case(1, 0), Case(2, 0), {BranchEnd()}}));
    EXPECT_EQ(Var(kTrace), row.trace) << row.what;
  }
}

TEST_F(Branches, TextConditionsCompareAndSearchAtCharacterStarts) {
  struct Row {
    std::string left, right;
    int32_t op;
    bool holds;
  };
  // clang-format off
  const Row rows[] = {
      {"abc", "abc", 0, true},   {"abc", "ab", 1, true},  {"abc", "", 2, true},
      {"", "", 2, true},         {"xabc", "bc", 2, true}, {"abc", "d", 2, false},
      {"\x83\x41", "A", 2, false},                        // "ア" ends in the byte of "A"
      {"x\x83\x41" "A", "A", 2, true},                    // the "A" after it
      {"\x83\x5C\\", "\\", 2, true},                      // "ソ\": the single backslash
      {"\x83\x5C", "\\", 2, false},                       // the backslash byte of "ソ"
      {"\x83\x41", "\x83\x41", 2, true},
      {"abc", "abc", 3, false},
  };
  // clang-format on
  for (const Row& row : rows) {
    SetText(3000001, row.left);
    SetText(3000002, row.right);
    SetVar(kTrace, 0);
    const int32_t literalCondition = 3000001 | row.op << 28;
    const int32_t variableCondition = 3000001 | 1 << 24 | row.op << 28;
    for (const EventCommand& branch : {Cmd({kCmdBranchOnStrings, 1, literalCondition}, {row.right}),
                                       Cmd({kCmdBranchOnStrings, 1, variableCondition, 3000002})}) {
      SetVar(kTrace, 0);
      RunToEnd(Join({{branch}, Case(1, 0), {BranchEnd()}}));
      EXPECT_EQ(Var(kTrace), row.holds ? 1 : 0) << row.left << " op " << row.op << " " << row.right;
    }
  }
}

TEST_F(Branches, NestedBranchesKeepTheirOwnLevel) {
  SetVar(kV1, 2);
  SetVar(kOther, 9);
  const CommandList list = Join({{BranchOnVariables({{kV1, 2, 2}})},
                                 {CaseMarker(1, 0), BranchOnVariables({{kOther, 1, 2}, {kOther, 9, 2}}, 1)},
                                 Case(1, 1),
                                 Case(2, 1),
                                 {BranchEnd(1), TimesTen(1)},
                                 Case(2, 0),
                                 {BranchEnd(0)}});
  RunToEnd(list);
  EXPECT_EQ(Var(kTrace), 20) << "the inner case 2, then the line after the inner branch";
}

TEST_F(Branches, CountedLoopsRunTheirPassesAndBreakAndContinue) {
  struct Row {
    const char* what;
    int32_t passes;
    int32_t hits;
  };
  for (const Row& row : {Row{"3 passes", 3, 3}, Row{"0", 0, 0}, Row{"negative", -4, 0},
                         Row{"INT_MIN", std::numeric_limits<int32_t>::min(), 0}}) {
    SetVar(kHits, 0);
    RunToEnd({LoopCount(row.passes), Inc(kHits, 1), LoopEnd(), Cmd({kCmdBlank})});
    EXPECT_EQ(Var(kHits), row.hits) << row.what;
  }
  SetVar(kHits, 0);
  RunToEnd({LoopCount(1), Inc(kHits, 1), LoopContinue(1), Inc(kOther, 1), LoopEnd(), Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kHits), 1) << "a continue in the last pass leaves";
  EXPECT_EQ(Var(kOther), 0);

  SetVar(kHits, 0);
  SetVar(kOther, 0);
  RunToEnd({LoopCount(3), Inc(kHits, 1), LoopContinue(1), Inc(kOther, 1), LoopEnd(), Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kHits), 3);
  EXPECT_EQ(Var(kOther), 0);
}

TEST_F(Branches, ABreakLeavesOnlyTheInnermostLoop) {
  const CommandList list = {LoopCount(3),                           // outer
                            Inc(kOther, 1),                         //
                            LoopStart(1),                           // inner, endless
                            Inc(kHits, 2),                          //
                            BranchOnVariables({{kHits, 0, 5}}, 2),  // always: kHits != 0
                            CaseMarker(1, 2),                       //
                            LoopBreak(3),                           //
                            BranchEnd(2),                           //
                            LoopEnd(1),                             //
                            TimesTen(1),                            //
                            LoopEnd(0),                             //
                            Cmd({kCmdBlank})};
  SetVar(kTrace, 1);
  RunToEnd(list);
  EXPECT_EQ(Var(kOther), 3);
  EXPECT_EQ(Var(kHits), 3) << "one pass of the inner loop per outer pass";
  EXPECT_EQ(Var(kTrace), 1000);
}

TEST_F(Branches, NestedLoopEndsEachGoBackToTheirOwnStart) {
  // Both loop ends are reached again and again in one frame.
  SetVar(kTrace, 0);
  RunToEnd({LoopCount(3), TimesTen(1), Variable(kTrace, 0, 1, kPlainA | kPlainB | Assign(1), 1),     // trace x 10 + 1
            LoopCount(2, 1), TimesTen(2), Variable(kTrace, 0, 2, kPlainA | kPlainB | Assign(1), 2),  // x 10 + 2
            LoopEnd(1), LoopEnd(0), Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kTrace), 122122122);
}

namespace {

// A command of the test's own that holds the interpreter until the next
// frame each time it is reached.
constexpr int32_t kPauseOnce = 996, kPaused = 2000005;
bool PauseOnce(EventInterpreter& interpreter, const EventCommand&) {
  const bool pausedBefore = GetLocalIntVariable(interpreter, kPaused) != 0;
  SetLocalIntVariable(interpreter, kPaused, pausedBefore ? 0 : 1);
  return pausedBefore;
}

}  // namespace

TEST_F(Branches, ALoopEndFindsItsStartAnewInAListChangedBetweenFrames) {
  ScopedCommand pause(kPauseOnce, CommandKind::kReturns, PauseOnce);
  struct Row {
    const char* what;
    size_t line;          // the command changed after the first frame with a pass
    EventCommand change;  // what it becomes
    int32_t hits, other;
  };
  const Row rows[] = {
      {"nothing changed", 1, LoopCount(kV1), 4, 0},
      // The loop end now goes back to the count and runs the passes left
      // without it.
      {"the count moved to the loop's indent", 3, Inc(kHits, 0), 2, 0},
      // The loop end now goes back to the list's first command: the command
      // in the start's place runs on every pass.
      {"the start replaced by a command of the body", 1, Inc(kOther, 1), 4, 2},
  };
  for (const Row& row : rows) {
    SetVar(kV1, 4);
    SetVar(kHits, 0);
    SetVar(kOther, 0);
    SetVar(kPaused, 0);
    CommandList list = {Cmd({kCmdBlank}), LoopCount(kV1), Cmd({kPauseOnce}, {}, 1),
                        Inc(kHits, 1),    LoopEnd(),      Cmd({kCmdBlank})};
    EventInterpreter& main = BeginMain(list);
    RunFrames(main, 2);  // the first pass, and the loop end back to the pause of the second
    ASSERT_EQ(Var(kHits), 1) << row.what;
    ASSERT_EQ(main.line, 2) << row.what;
    list[row.line] = row.change;
    RunFrames(main, 20);
    EXPECT_FALSE(IsInterpreterRunning(main)) << row.what;
    EXPECT_EQ(Var(kHits), row.hits) << row.what;
    EXPECT_EQ(Var(kOther), row.other) << row.what;
  }
}

TEST_F(Branches, JumpsToLabels) {
  // Out of a loop to a label after it.
  SetVar(kHits, 0);
  RunToEnd({LoopStart(), Inc(kHits, 1), JumpTo("out", 1), LoopEnd(), Label("out"), Inc(kOther, 0), Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kHits), 1);
  EXPECT_EQ(Var(kOther), 1);

  // Into a counted loop: it is entered with the count its start gives.
  SetVar(kHits, 0);
  SetVar(2000009, 2);
  RunToEnd(
      {JumpTo("in"), LoopCount(2000009), Inc(kOther, 1), Label("in", 1), Inc(kHits, 1), LoopEnd(), Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kHits), 2) << "the rest of the first pass and one more";

  // Two labels of the name: the one nearer the top wins, wherever the jump is.
  SetVar(kHits, 0);
  SetVar(kOther, 0);
  RunToEnd({Label("x"), Inc(kHits, 0), BranchOnVariables({{kHits, 2, 4}}), CaseMarker(1), JumpTo("x", 1), BranchEnd(),
            Label("x"), Inc(kOther, 0), Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kHits), 2) << "back to the top once";
  EXPECT_EQ(Var(kOther), 1);
}

TEST_F(Branches, AJumpToAMissingLabelChangesNothing) {
  SetVar(kHits, 0);
  SetVar(kOther, 0);
  RunToEnd({LoopCount(2), LoopCount(2, 1), Inc(kHits, 2), JumpTo("nowhere", 2), LoopEnd(1), Inc(kOther, 1), LoopEnd(),
            Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kHits), 4) << "both loops keep their passes";
  EXPECT_EQ(Var(kOther), 2);
}

TEST_F(Branches, MalformedLoopsNeitherScanPastTheListNorPopEmptyStacks) {
  // A loop end whose indent no earlier command has: the loop is closed.
  SetVar(kHits, 0);
  RunToEnd({LoopStart(1), Inc(kHits, 2), LoopEnd(3), Inc(kHits, 0), Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kHits), 2);
  // A continue of a loop whose indent no earlier command has, likewise.
  const CommandList list = {Cmd({kCmdBlank}), LoopContinue(1), Cmd({kCmdBlank})};
  EventInterpreter& main = BeginMain(list);
  main.line = 1;
  main.loopIndents = {7};
  main.loopCounters = {3};
  TheCommandTable().Find(kCmdLoopContinue).handler(main, list[1]);
  EXPECT_EQ(main.line, 1);
  EXPECT_TRUE(main.loopIndents.empty() && main.loopCounters.empty());
  // Loop ends before any start replayed by a jump.
  SetVar(kHits, 0);
  RunToEnd({LoopEnd(), LoopEnd(), JumpTo("x"), Inc(kOther, 0), Label("x"), Inc(kHits, 0), Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kHits), 1);
  // Loop commands without an open loop do nothing.
  SetVar(kHits, 0);
  RunToEnd({LoopBreak(), LoopContinue(), LoopEnd(), Inc(kHits, 0), Cmd({kCmdBlank})});
  EXPECT_EQ(Var(kHits), 1);
}

TEST_F(Branches, AnEndlessLoopStaysEndless) {
  const CommandList list = {LoopStart(), Inc(kHits, 1), LoopEnd(), Cmd({kCmdBlank})};
  EventInterpreter& main = BeginMain(list);
  main.line = 2;
  main.loopIndents = {0};
  main.loopCounters = {std::numeric_limits<int32_t>::min()};  // after 2^31 - 100,000 passes
  main.currentInts = list[2].ints;
  TheCommandTable().Find(kCmdLoopEnd).handler(main, list[2]);
  EXPECT_EQ(main.line, 0) << "back to the loop's start";
  EXPECT_EQ(main.loopCounters, (std::vector<int32_t>{std::numeric_limits<int32_t>::min()}));

  BeginMain(list);
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kHits), 25000) << "an endless loop runs into the frame's budget";
  EXPECT_EQ(BannerLines().size(), 1u);
}

TEST_F(Branches, IndentsOutsideTheLevelsReadNoOutcomeAndWriteNone) {
  for (int8_t indent : {int8_t{-1}, int8_t{-128}, int8_t{50}, int8_t{127}}) {
    SetVar(kV1, 0);
    SetVar(kTrace, 0);
    SetVar(kHits, 0);
    const auto body = static_cast<int8_t>(indent + 1);
    const CommandList list = Join({{BranchOnVariables({{kV1, 0, 2}}, indent)},
                                   Case(1, indent),
                                   {CaseMarker(0, indent), Inc(kHits, body), BranchEnd(indent)}});
    EventInterpreter& main = Run(list);
    EXPECT_EQ(Var(kTrace), 0) << int{indent} << ": the outcome 1 is not kept";
    EXPECT_EQ(Var(kHits), 1) << int{indent} << ": so case 0 runs";
    EXPECT_EQ(main.branchResults, (std::array<int32_t, 50>{})) << int{indent};
  }
}
