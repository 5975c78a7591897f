/*
 * Builds the command lists of the test program and works out separately, in plain C++, what they
 * must leave behind. MainProgram calls CompareAndSwap for each neighbouring pair, and
 * ProgramEvents places both in numbered events. The Expected functions use the same constants and
 * input numbers, so a change to the program's ranges reaches both sides.
 */
#include "tests/support/game_files/fibonacci_sort_program.h"

#include "tests/support/game_files/event_commands.h"

#include <algorithm>

namespace fibonacci_sort {

using namespace commands;

namespace {

constexpr int32_t kI = 2000001, kP1 = 2000002, kP2 = 2000003, kPT = 2000004, kJ = 2000005, kK = 2000006;
constexpr int32_t kSet = kPlainA | kPlainB;

// target = value of variable a + b (a number).
EventCommand SumOf(int32_t target, int32_t a, int32_t b, int8_t indent) {
  return Variable(target, a, b, kPlainB, indent);
}
EventCommand Add(int32_t target, int32_t amount, int8_t indent) {
  return Variable(target, 0, amount, kSet | Assign(1), indent);
}

}  // namespace

// Indirect access uses small variable numbers: with i = 2, P1 = 101, P2 = 100 and PT = 102, so
// variable 102 gets the sum of 101 and 100, which is 1. The sort makes 15 passes over 15
// neighbouring pairs, starting at j = 200, k = 201. kSwaps is added to but not cleared here, so it
// must start at 0.
CommandList MainProgram() {
  return {
      SetTo(kCondition, 0),  // runs once
      SetTo(kFibonacci, 0),
      SetTo(kFibonacci + 1, 1),
      SetTo(kI, 2),
      LoopCount(kFibonacciCount - 2),
      SumOf(kP1, kI, 99, 1),  // the three places as small numbers: 100 + i - 1, ...
      SumOf(kP2, kI, 98, 1),
      SumOf(kPT, kI, 100, 1),
      Variable(kPT, kP1, kP2, kIndirectTarget | kIndirectA | kIndirectB, 1),
      Add(kI, 1, 1),
      LoopEnd(),
      LoopCount(kNumberCount - 1),
      SetTo(kJ, kNumbers - 2000000, 1),
      LoopCount(kNumberCount - 1, 1),
      SumOf(kK, kJ, 1, 2),
      Call(500002, {kJ, kK}, {}, 2),
      Variable(kSwaps, 15000204, 0, kPlainB | Assign(1), 2),  // the callee's result
      Add(kJ, 1, 2),
      LoopEnd(1),
      LoopEnd(),
      Cmd({kCmdBlank}),
  };
}

// Both values are copied to self variables 2 and 3 before anything is written, so the swap cannot
// lose one: 93 and -7 become -7 and 93. The result is zeroed first because the branch sets it only
// on a swap. Equal values stay put.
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
      Cmd({kCmdBlank}),
  };
}

std::vector<CommonEventFixture> ProgramEvents(const CommonEvent& firstEvent) {
  std::vector<CommonEventFixture> events(3);
  events[0].event = firstEvent;
  // The numbering follows the copy of firstEvent, so that event becomes number 0 whatever number
  // it came with.
  for (int32_t i = 0; i < 3; ++i) events[static_cast<size_t>(i)].event.number = i;
  events[1].event.trigger = 0x21;  // automatic, variable == value
  events[1].event.conditionVariable = kCondition;
  events[1].event.conditionValue = 1;
  events[1].event.commands = MainProgram();
  events[2].event.commands = CompareAndSwap();
  return events;
}

const std::vector<int32_t>& InputNumbers() {
  static const std::vector<int32_t> numbers = {93, -7, 0,          512, 93, 41, -2000000000, 8,
                                               77, 3,  2000000000, 15,  -1, 60, 4,           22};
  return numbers;
}

std::vector<int32_t> ExpectedFibonacci() {
  std::vector<int32_t> numbers;
  int32_t a = 0, b = 1;
  for (int32_t i = 0; i < kFibonacciCount; ++i) {
    numbers.push_back(a);
    const int32_t next = a + b;
    a = b;
    b = next;
  }
  return numbers;
}

std::vector<int32_t> ExpectedSorted() {
  std::vector<int32_t> sorted = InputNumbers();
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

int32_t ExpectedSwaps() {
  const std::vector<int32_t>& numbers = InputNumbers();
  int32_t inversions = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // Swapping two neighbours that are out of order removes exactly one inverted pair, so the
    // pairs counted here equal the swaps of the sort. The strict comparison leaves the two 93s
    // out.
    for (size_t j = i + 1; j < numbers.size(); ++j) inversions += numbers[i] > numbers[j] ? 1 : 0;
  }
  return inversions;
}

}  // namespace fibonacci_sort
