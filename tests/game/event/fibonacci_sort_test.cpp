// End to end: "BasicData\CommonEvent.dat" holding an automatic common event
// that runs once (it clears its own condition), fills 20 Fibonacci numbers
// into variables and sorts 16 numbers by calling a compare-and-swap common
// event with arguments; loaded as the game loads it and run by the
// interpreter frame after frame.
#include "tests/game/event/event_test.h"

#include <algorithm>

using namespace commands;

namespace {

constexpr int32_t kCondition = 2000000, kI = 2000001, kP1 = 2000002, kP2 = 2000003, kPT = 2000004,
                  kJ = 2000005, kK = 2000006, kSwaps = 2000007;
constexpr int32_t kFibonacci = 2000100;  // 20 numbers from here
constexpr int32_t kNumbers = 2000200;    // 16 numbers from here, sorted in place
constexpr int32_t kSet = kPlainA | kPlainB;

// target = value of variable a + b (a number).
EventCommand SumOf(int32_t target, int32_t a, int32_t b, int8_t indent) {
  return Variable(target, a, b, kPlainB, indent);
}
EventCommand Add(int32_t target, int32_t amount, int8_t indent) {
  return Variable(target, 0, amount, kSet | Assign(1), indent);
}

// Common event 1: automatic while variable 2,000,000 is 1.
CommandList MainProgram() {
  return {
      SetTo(kCondition, 0),  // runs once
      SetTo(kFibonacci, 0),
      SetTo(kFibonacci + 1, 1),
      SetTo(kI, 2),
      LoopCount(18),
      SumOf(kP1, kI, 99, 1),  // the three places as small numbers: 100 + i - 1, ...
      SumOf(kP2, kI, 98, 1),
      SumOf(kPT, kI, 100, 1),
      Variable(kPT, kP1, kP2, kIndirectTarget | kIndirectA | kIndirectB, 1),
      Add(kI, 1, 1),
      LoopEnd(),
      LoopCount(15),
      SetTo(kJ, kNumbers - 2000000, 1),
      LoopCount(15, 1),
      SumOf(kK, kJ, 1, 2),
      Call(500002, {kJ, kK}, {}, 2),
      Variable(kSwaps, 15000204, 0, kPlainB | Assign(1), 2),  // the callee's result
      Add(kJ, 1, 2),
      LoopEnd(1),
      LoopEnd(),
      Cmd({0}),
  };
}

// Common event 2: swaps the variables its two int arguments name when the
// first holds more; its self variable 4 tells whether it did.
CommandList CompareAndSwap() {
  return {
      Variable(1600002, 1600000, 0, kIndirectA | kPlainB),
      Variable(1600003, 1600001, 0, kIndirectA | kPlainB),
      SetTo(1600004, 0),
      BranchOnVariables({{1600002, 1600003, 0, false}}),
      CaseMarker(1),
      Variable(1600000, 0, 1600003, kPlainA | kIndirectTarget, 1),
      Variable(1600001, 0, 1600002, kPlainA | kIndirectTarget, 1),
      SetTo(1600004, 1, 1),
      BranchEnd(),
      Cmd({0}),
  };
}

class FibonacciAndSort : public EventTest {};

}  // namespace

TEST_F(FibonacciAndSort, TheGamesCommonEventsComputeAndSort) {
  std::vector<CommonEventFixture> events(3);
  for (int32_t i = 0; i < 3; ++i) events[static_cast<size_t>(i)].event.number = i;
  events[1].event.trigger = 0x21;  // automatic, variable == value
  events[1].event.conditionVariable = kCondition;
  events[1].event.conditionValue = 1;
  events[1].event.commands = MainProgram();
  events[2].event.commands = CompareAndSwap();
  folder_.Write("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(events));

  // As the game starts: the common events, the store sized by them, the
  // main interpreter with their automatic events.
  ASSERT_TRUE(LoadCommonEvents(*TheCommonEventList, kCommonEventFileName));
  ASSERT_EQ(TheCommonEventList->events.size(), 3u);
  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  TheMainInterpreter.Build(*TheCommonEventList);
  TheVariableStore->interpreter = &*TheMainInterpreter;

  const std::vector<int32_t> numbers = {93, -7, 0, 512, 93, 41, -2000000000, 8, 77, 3, 2000000000, 15, -1, 60, 4, 22};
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

  int32_t a = 0, b = 1;
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(Var(kFibonacci + i), a) << "Fibonacci number " << i;
    const int32_t next = a + b;
    a = b;
    b = next;
  }
  std::vector<int32_t> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int32_t> result;
  for (int32_t i = 0; i < 16; ++i) result.push_back(Var(kNumbers + i));
  EXPECT_EQ(result, sorted);
  int32_t inversions = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    for (size_t j = i + 1; j < numbers.size(); ++j) inversions += numbers[i] > numbers[j] ? 1 : 0;
  }
  EXPECT_EQ(Var(kSwaps), inversions) << "one swap per inversion, read back from the callee";

  RunFrames(main, 3);
  EXPECT_FALSE(IsInterpreterRunning(main)) << "the event ran once";
}
