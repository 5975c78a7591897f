// End to end in the event layer: the Fibonacci-and-sort common events in
// "BasicData\CommonEvent.dat", loaded as the game loads them and run by the
// interpreter frame after frame.
#include "tests/game/event/event_test.h"
#include "tests/support/game_files/fibonacci_sort_program.h"

using namespace fibonacci_sort;

namespace {

class FibonacciAndSort : public EventTest {};

}  // namespace

TEST_F(FibonacciAndSort, TheGamesCommonEventsComputeAndSort) {
  folder_.Write("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(ProgramEvents()));

  // As the game starts: the common events, the store sized by them, the
  // main interpreter with their automatic events.
  ASSERT_TRUE(LoadCommonEvents(*TheCommonEventList, kCommonEventFileName));
  ASSERT_EQ(TheCommonEventList->events.size(), 3u);
  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  TheMainInterpreter.Build(*TheCommonEventList);
  TheVariableStore->interpreter = &*TheMainInterpreter;

  const std::vector<int32_t>& numbers = InputNumbers();
  for (size_t i = 0; i < numbers.size(); ++i) SetVar(kNumbers + static_cast<int32_t>(i), numbers[i]);
  SetVar(kCondition, 1);

  EventInterpreter& main = *TheMainInterpreter;
  int frames = 0;
  do {
    RunInterpreterFrame(main);
  } while (++frames < 60 && (IsInterpreterRunning(main) || Var(kCondition) != 0));
  EXPECT_FALSE(IsInterpreterRunning(main));
  EXPECT_EQ(Var(kCondition), 0);
  EXPECT_TRUE(BannerLines().empty());

  std::vector<int32_t> fibonacci, sorted;
  for (int32_t i = 0; i < kFibonacciCount; ++i) fibonacci.push_back(Var(kFibonacci + i));
  for (int32_t i = 0; i < kNumberCount; ++i) sorted.push_back(Var(kNumbers + i));
  EXPECT_EQ(fibonacci, ExpectedFibonacci());
  EXPECT_EQ(sorted, ExpectedSorted());
  EXPECT_EQ(Var(kSwaps), ExpectedSwaps()) << "one swap per inversion, read back from the callee";

  RunFrames(main, 3);
  EXPECT_FALSE(IsInterpreterRunning(main)) << "the event ran once";
}
