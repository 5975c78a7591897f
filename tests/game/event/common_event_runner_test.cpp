// The runners of parallel common events, run frame by frame.
#include "game/data/state/common_event_runner.h"
#include "game/event/interpreter_frame.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

// Events 1 to 3 cover the trigger kinds that matter to a runner: one that runs without a
// condition, one bound to a variable, and an automatic one that gets no interpreter. Event 0 keeps
// its default trigger.
class Runners : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    TheMapState->mapId = 4;
    CommonEvent& parallel = TheCommonEventList->events[1];
    parallel.trigger = kCommonTriggerParallel;
    parallel.commands = {Cmd({103}), Cmd({300}), Cmd({kCmdBlank})};  // codes passed over
    CommonEvent& whileHolds = TheCommonEventList->events[2];
    whileHolds.trigger = 0x20 | kCommonTriggerParallelWhile;  // variable == value
    whileHolds.conditionVariable = 2000003;
    whileHolds.conditionValue = 1;
    TheCommonEventList->events[3].trigger = 0x21;  // automatic
  }
};

}  // namespace

TEST_F(Runners, RunnersHoldAnInterpreterOnlyWhileTheirEventShouldRun) {
  EXPECT_EQ(CommonEventRunner(0).interpreters.size(), 0u) << "kind 0";
  EXPECT_EQ(CommonEventRunner(3).interpreters.size(), 0u) << "kind 1";
  EXPECT_EQ(CommonEventRunner(99).interpreters.size(), 0u) << "not in the list";
  // Building the runner only creates the interpreter; its list is not begun until the runner is
  // run.
  const CommonEventRunner always(1);
  ASSERT_EQ(always.interpreters.size(), 1u);
  EXPECT_FALSE(IsInterpreterRunning(always.interpreters[0]));
  EXPECT_FALSE(always.interpreters[0].isMain);

  // Variable 2,000,003 does not hold 1 yet, so the runner starts empty. The refresh after each
  // write is what tests the condition again and adds or drops the interpreter.
  CommonEventRunner runner(2);
  EXPECT_TRUE(runner.interpreters.empty());
  WriteIntVariable(*TheVariableStore, 2000003, 1);
  RefreshCommonEventRunner(runner);
  ASSERT_EQ(runner.interpreters.size(), 1u);
  RunCommonEventRunner(runner);
  WriteIntVariable(*TheVariableStore, 2000003, 0);
  RefreshCommonEventRunner(runner);
  EXPECT_TRUE(runner.interpreters.empty()) << "a running parallel event stops at once";
}

TEST_F(Runners, AnEndedListBeginsAgainInTheNextFrame) {
  CommonEventRunner runner(1);
  // One call both begins the list and runs it to its end, since none of its commands waits.
  RunCommonEventRunner(runner);
  const EventInterpreter& interpreter = runner.interpreters[0];
  EXPECT_FALSE(IsInterpreterRunning(interpreter)) << "the list ran to its end";
  EXPECT_EQ(interpreter.line, 4) << "one past the end it reached";
  EXPECT_EQ(interpreter.commonEventId, 1);
  EXPECT_EQ(interpreter.mapEventId, 0);
  EXPECT_EQ(interpreter.mapId, 4);
  EXPECT_EQ(ErrorLocationCommonEvent, 1);
  // An impossible position: finding 4 again after the next run shows that the line was reset
  // rather than continued from.
  runner.interpreters[0].line = 99;
  RunCommonEventRunner(runner);
  EXPECT_EQ(runner.interpreters[0].line, 4) << "begun again from the first command";

  // The same list ends within one frame when run normally, so an interpreter still running
  // afterwards shows that the frame did not carry it through.
  InterpreterAbort = true;
  BeginEventList(runner.interpreters[0], TheCommonEventList->events[1].commands, 0, 1);
  RunInterpreterFrame(runner.interpreters[0]);
  EXPECT_TRUE(IsInterpreterRunning(runner.interpreters[0])) << "an abort returns at once";
}
