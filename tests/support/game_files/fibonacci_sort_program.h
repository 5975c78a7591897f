// A program of common events that exercises the interpreter as a game
// would: common event 1, automatic while variable 2,000,000 is 1, runs once
// (it clears that variable), fills 20 Fibonacci numbers into variables
// through indirect access and sorts 16 numbers in place by calling common
// event 2, a compare-and-swap taking the two variables as arguments. The
// event-layer test and the whole-game run share it, and what it must leave.
#pragma once

#include "game/data/records/event_records.h"
#include "tests/support/game_files/event_writer.h"

#include <cstdint>
#include <vector>

namespace fibonacci_sort {

constexpr int32_t kCondition = 2000000;  // 1 starts the main program once
constexpr int32_t kSwaps = 2000007;      // the swaps, summed from the callee's result
constexpr int32_t kFibonacci = 2000100, kFibonacciCount = 20;
constexpr int32_t kNumbers = 2000200, kNumberCount = 16;  // sorted in place

// Common event 1: the Fibonacci numbers, then the sort.
CommandList MainProgram();
// Common event 2: swaps the variables its two int arguments name when the
// first holds more; its self variable 4 tells whether it did.
CommandList CompareAndSwap();
// The common events 0 to 2: 0 holds firstEvent's commands (with its
// trigger, condition variable and value as given), 1 and 2 the program.
std::vector<CommonEventFixture> ProgramEvents(const CommonEvent& firstEvent = {});

// The 16 numbers the program sorts: repeats, zero, both signs and the ends
// of the int range.
const std::vector<int32_t>& InputNumbers();
// What the program must leave: the Fibonacci numbers from 0, the input
// sorted, and the count of swaps (one per inverted pair of the input).
std::vector<int32_t> ExpectedFibonacci();
std::vector<int32_t> ExpectedSorted();
int32_t ExpectedSwaps();

}  // namespace fibonacci_sort
