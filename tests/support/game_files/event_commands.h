// Builders of event commands by what they do, for the tests and
// benchmarks that write command lists.
#pragma once

#include "game/data/records/event_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace commands {

// Variable operation (121): flag bits and the two operator fields.
constexpr int32_t kSixDigits = 0x1, kReal = 0x2, kPlainA = 0x4, kPlainB = 0x8, kIndirectTarget = 0x10,
                  kIndirectA = 0x20, kIndirectB = 0x40, kRange = 0x10000;
constexpr int32_t Assign(int32_t op) { return op << 8; }
constexpr int32_t Operand(int32_t op) { return op << 12; }
// target (op) A (operand op) B; ints 5-7 for a range or a database cell.
EventCommand Variable(int32_t target, int32_t a, int32_t b, int32_t flags, int8_t indent = 0,
                      std::vector<int32_t> more = {});
// target = value (B a plain number, A 0).
EventCommand SetTo(int32_t target, int32_t value, int8_t indent = 0);

// Branch on variables (111): each condition left (a variable) against right
// (a number, or a variable without literalRight) by the operator.
struct Condition {
  int32_t left, right, op;
  bool literalRight = true;
};
EventCommand BranchOnVariables(const std::vector<Condition>& conditions, int8_t indent = 0);
EventCommand CaseMarker(int32_t number, int8_t indent = 0);
EventCommand BranchEnd(int8_t indent = 0);

EventCommand LoopStart(int8_t indent = 0);
EventCommand LoopCount(int32_t passes, int8_t indent = 0);  // passes through the variable access
EventCommand LoopBreak(int8_t indent = 0);
EventCommand LoopContinue(int8_t indent = 0);
EventCommand LoopEnd(int8_t indent = 0);
EventCommand Label(const std::string& name, int8_t indent = 0);
EventCommand JumpTo(const std::string& name, int8_t indent = 0);

// Call (210) of a target with int arguments and the variable IDs of text
// arguments; a page call's int 2 is its page.
EventCommand Call(int32_t target, const std::vector<int32_t>& ints = {}, const std::vector<int32_t>& textIds = {},
                  int8_t indent = 0);
EventCommand CallPage(int32_t target, int32_t page, int8_t indent = 0);
EventCommand Reserve(int32_t target, int32_t page = 0, int8_t indent = 0);

}  // namespace commands
