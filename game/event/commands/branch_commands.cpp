// Branches, loops and labels. Lists carry no addresses: a branch writes its
// outcome into the branch result of its indent, and the case markers after
// it compare their numbers with it; loops keep their indent and counter on
// the interpreter's two loop stacks; a jump searches the list for its label.
// Every command here runs on.
//
// Loop counters: -100,000 and below an endless loop (it stays endless: the
// counter stops at INT_MIN); otherwise the passes left after this one.
#include "game/data/records/event_command_codes.h"
#include "game/data/state/event_interpreter.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/command_text.h"
#include "game/event/event_flow.h"
#include "game/event/local_variables.h"
#include "game/event/sjis_walk.h"

#include <iterator>
#include <limits>
#include <string_view>

namespace {

constexpr int32_t kEndlessCounter = -100000;
constexpr int32_t kCaseEntered = -100;

int32_t Minus(int32_t value, int32_t amount) { return static_cast<int32_t>(int64_t{value} - amount); }

void PushLoop(EventInterpreter& interpreter, int32_t indent, int32_t counter) {
  interpreter.loopIndents.push_back(indent);
  interpreter.loopCounters.push_back(counter);
}
void PopLoop(EventInterpreter& interpreter) {
  if (interpreter.loopIndents.empty()) return;
  interpreter.loopIndents.pop_back();
  interpreter.loopCounters.pop_back();
}
// One pass less; an endless counter stays endless.
void CountPass(EventInterpreter& interpreter) {
  int32_t& counter = interpreter.loopCounters.back();
  if (counter != std::numeric_limits<int32_t>::min()) --counter;
}

// Back to the nearest earlier command at the indent (the loop's start), so
// the body runs again from its first command. When no earlier command has
// the indent the loop is closed and the command after this one follows.
void BackToLoopStart(EventInterpreter& interpreter, int32_t indent) {
  const CommandList& list = *RunningCommandList(interpreter);
  for (int32_t line = interpreter.line - 1; line >= 0; --line) {
    if (list[static_cast<size_t>(line)].indent == indent) {
      interpreter.line = line;
      return;
    }
  }
  PopLoop(interpreter);
}

// BackToLoopStart from a loop end, which goes back to the same line on each
// pass: the line found is remembered for the rest of the dispatcher's run
// (a continue's indent is the open loop's, not its own: it searches).
void LoopEndBackToStart(EventInterpreter& interpreter, int32_t indent) {
  LoopStartMemo& memo = interpreter.loopStartMemo;
  if (memo.madeInRun == memo.dispatchRun && memo.loopEnd == interpreter.line) {
    interpreter.line = memo.loopStart;
    return;
  }
  const int32_t loopEnd = interpreter.line;
  BackToLoopStart(interpreter, indent);
  if (interpreter.line == loopEnd) return;  // no start: the loop was closed
  memo = {memo.dispatchRun, memo.dispatchRun, loopEnd, interpreter.line};
}

void LoopBreak(EventInterpreter& interpreter) {
  if (interpreter.loopIndents.empty()) return;
  const int32_t indent = interpreter.loopIndents.back();
  const CommandList& list = *RunningCommandList(interpreter);
  const int64_t lastButOne = static_cast<int64_t>(list.size()) - 2;
  for (int64_t line = int64_t{interpreter.line} + 1; line <= lastButOne; ++line) {
    const EventCommand& command = list[static_cast<size_t>(line)];
    if (IntAt(command.ints, 0) == kCmdLoopEnd && command.indent <= indent) {
      interpreter.line = static_cast<int32_t>(line);
      PopLoop(interpreter);
      return;
    }
  }
}

void LoopContinue(EventInterpreter& interpreter) {
  if (interpreter.loopIndents.empty()) return;
  CountPass(interpreter);
  BackToLoopStart(interpreter, interpreter.loopIndents.back());
}

// The comparison operators 0-5 hold under the orders of their bits (bit 0
// left below right, bit 1 equal, bit 2 above): the operator picks its bit
// with no jump on the operator. 6 tests the bits of right in left.
bool Holds(int32_t op, int32_t left, int32_t right) {
  static constexpr uint8_t kHoldingOrders[] = {0b100, 0b110, 0b010, 0b011, 0b001, 0b101};
  if (op == 6) return (left & right) == right;
  const int order = int{left >= right} + int{left > right};
  return static_cast<uint32_t>(op) < std::size(kHoldingOrders) && ((kHoldingOrders[op] >> order) & 1) != 0;
}

// Whether the needle occurs in the text starting at a character's first
// byte (never inside a double-byte character). An empty needle always does.
bool ContainsAtCharacterStart(std::string_view text, std::string_view needle) {
  if (needle.empty()) return true;
  bool found = false;
  WalkSjisBytes(text, [&](size_t i, SjisByte kind) {
    if (!found && kind != SjisByte::kTrail) found = text.substr(i, needle.size()) == needle;
  });
  return found;
}

bool TextsHold(int32_t op, const std::string& left, const std::string& right) {
  switch (op) {
    case 0: return left == right;
    case 1: return left != right;
    case 2: return ContainsAtCharacterStart(left, right);
    default: return false;
  }
}

// The outcome of a branch on variables: the number of the first of the
// conditions that holds, 0 for none. Int(n) gives int n of the command;
// Read(id, &value) reads an operand, false when it cannot, which ends the
// walk with false.
template <class Int, class Read>
[[gnu::always_inline]] inline bool VariablesOutcome(int32_t conditions, Int arg, Read read, int32_t* outcome) {
  *outcome = 0;
  for (int32_t i = 0; i < conditions && *outcome == 0; ++i) {
    const size_t at = 2 + 3 * static_cast<size_t>(i);
    const int32_t settings = arg(at + 2);
    int32_t left = 0, right = arg(at + 1);
    if (!read(arg(at), &left) || (!(settings & 0x10) && !read(right, &right))) return false;
    if (Holds(settings & 0xF, left, right)) *outcome = i + 1;
  }
  return true;
}

// A branch whose operands are not all numbers and numeric variables, or
// whose ints end before its last condition's (they read 0).
[[gnu::noinline]] bool BranchOnOtherVariables(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  int32_t outcome = 0;
  VariablesOutcome(
      args.Int(1) & 0xF, [&args](size_t n) { return args.Int(n); },
      [&interpreter](int32_t id, int32_t* value) {
        *value = GetLocalIntVariable(interpreter, id);
        return true;
      },
      &outcome);
  SetBranchResult(interpreter, args.Indent(), outcome);
  return true;
}

// Branches whose every int is stored and whose operands are numbers and
// numeric variables, which loops run most, are decided without calling out
// (no stack frame). A walk that meets another operand has changed nothing
// but the store's override, which the full walk's first read clears again,
// and starts over on the full path.
bool CmdBranchOnVariables(EventInterpreter& interpreter, const EventCommand& command) {
  const int32_t* ints = command.ints.data();
  const size_t count = command.ints.size();
  const int32_t conditions = count > 1 ? ints[1] & 0xF : 0;
  int32_t outcome = 0;
  if (count < 2 + 3 * static_cast<size_t>(conditions) ||
      !VariablesOutcome(
          conditions, [ints](size_t n) { return ints[n]; }, GetLocalIntVariableInline, &outcome)) {
    return BranchOnOtherVariables(interpreter, command);
  }
  SetBranchResult(interpreter, command.indent, outcome);
  return true;
}

bool CmdBranchOnStrings(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t conditions = args.Int(1) & 0xF;
  int32_t outcome = 0;
  for (int32_t i = 0; i < conditions && outcome == 0; ++i) {
    const int32_t settings = args.Int(2 + static_cast<size_t>(i));
    const std::string left = GetLocalTextVariable(interpreter, settings & 0xFFFFFF);
    const bool rightFromVariable = (settings >> 24) & 0xF;
    const std::string right = rightFromVariable
                                  ? GetLocalTextVariable(interpreter, args.Int(2 + static_cast<size_t>(conditions + i)))
                                  : args.Text(static_cast<size_t>(i));
    if (TextsHold((settings >> 28) & 0xF, left, right)) outcome = i + 1;
  }
  SetBranchResult(interpreter, args.Indent(), outcome);
  return true;
}

// The four case markers: the body runs when the branch's outcome is the
// marker's number, else the next command at the marker's indent follows.
bool CmdCaseMarker(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t indent = args.Indent();
  if (GetBranchResult(interpreter, indent) == args.Int(1)) {
    SetBranchResult(interpreter, indent, kCaseEntered);
  } else {
    SkipToSameIndent(interpreter);
  }
  return true;
}

bool CmdBranchEnd(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  SetBranchResult(interpreter, args.Indent(), kCaseEntered);
  return true;
}

bool CmdLoopStart(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  PushLoop(interpreter, args.Indent(), kEndlessCounter);
  return true;
}

bool CmdLoopCount(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t passes = GetLocalIntVariable(interpreter, args.Int(1));
  PushLoop(interpreter, args.Indent(), Minus(passes, 1));
  if (passes <= 0) LoopBreak(interpreter);
  return true;
}

bool CmdLoopBreak(EventInterpreter& interpreter, const EventCommand&) {
  LoopBreak(interpreter);
  return true;
}

bool CmdLoopContinue(EventInterpreter& interpreter, const EventCommand&) {
  if (interpreter.loopIndents.empty()) return true;
  const int32_t counter = interpreter.loopCounters.back();
  if (counter > 0 || counter <= kEndlessCounter) {
    LoopContinue(interpreter);
  } else {
    LoopBreak(interpreter);
  }
  return true;
}

bool CmdLoopEnd(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  if (interpreter.loopIndents.empty()) return true;
  const int32_t counter = interpreter.loopCounters.back();
  if (counter > kEndlessCounter && counter <= 0) {
    PopLoop(interpreter);
    return true;
  }
  CountPass(interpreter);
  LoopEndBackToStart(interpreter, args.Indent());
  return true;
}

bool CmdLabel(EventInterpreter&, const EventCommand&) { return true; }

// The loops around the label are entered afresh: the stacks are rebuilt by
// replaying the loop commands from the list's start to the label. The first
// label of the name from the top wins; without one nothing changes.
bool CmdJumpToLabel(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const std::string name = ExpandCommandText(interpreter, args.Text(0), true);
  std::vector<int32_t> indents, counters;
  indents.swap(interpreter.loopIndents);
  counters.swap(interpreter.loopCounters);
  const CommandList& list = *RunningCommandList(interpreter);
  const int64_t lastButOne = static_cast<int64_t>(list.size()) - 2;
  for (int64_t line = 0; line <= lastButOne; ++line) {
    const EventCommand& command = list[static_cast<size_t>(line)];
    switch (IntAt(command.ints, 0)) {
      case kCmdLoopStart: PushLoop(interpreter, command.indent, kEndlessCounter); break;
      case kCmdLoopCount:
        PushLoop(interpreter, command.indent, Minus(GetLocalIntVariable(interpreter, IntAt(command.ints, 1)), 1));
        break;
      case kCmdLoopEnd: PopLoop(interpreter); break;
      case kCmdLabel: {
        const std::string label = command.texts.empty() ? std::string() : command.texts[0];
        if (ExpandCommandText(interpreter, label, true) == name) {
          interpreter.line = static_cast<int32_t>(line);
          return true;
        }
        break;
      }
      default: break;
    }
  }
  interpreter.loopIndents.swap(indents);
  interpreter.loopCounters.swap(counters);
  return true;
}

}  // namespace

void RegisterBranchCommands(CommandTable& table) {
  constexpr CommandKind kOn = CommandKind::kRunsOn;
  table.Register(kCmdBranchOnVariables, "CmdBranchOnVariables", kOn, CmdBranchOnVariables);
  table.Register(kCmdBranchOnStrings, "CmdBranchOnStrings", kOn, CmdBranchOnStrings);
  table.Register(kCmdCaseMarker401, "CmdCaseMarker401", kOn, CmdCaseMarker);
  table.Register(kCmdCaseMarker402, "CmdCaseMarker402", kOn, CmdCaseMarker);
  table.Register(kCmdCaseMarker420, "CmdCaseMarker420", kOn, CmdCaseMarker);
  table.Register(kCmdCaseMarker421, "CmdCaseMarker421", kOn, CmdCaseMarker);
  table.Register(kCmdBranchEnd, "CmdBranchEnd", kOn, CmdBranchEnd);
  table.Register(kCmdLoopStart, "CmdLoopStart", kOn, CmdLoopStart);
  table.Register(kCmdLoopCount, "CmdLoopCount", kOn, CmdLoopCount);
  table.Register(kCmdLoopBreak, "CmdLoopBreak", kOn, CmdLoopBreak);
  table.Register(kCmdLoopContinue, "CmdLoopContinue", kOn, CmdLoopContinue);
  table.Register(kCmdLoopEnd, "CmdLoopEnd", kOn, CmdLoopEnd);
  table.Register(kCmdLabel, "CmdLabel", kOn, CmdLabel);
  table.Register(kCmdJumpToLabel, "CmdJumpToLabel", kOn, CmdJumpToLabel);
}
