/*
 * Turns readable arguments into event commands: int 0 holds the command code and the later ints
 * its arguments. Each builder hands its list to Cmd, SetTo by way of Variable, and nothing is kept
 * between calls. Labels and jumps carry their name as text. The indent is passed on unchecked, so
 * the caller matches it to the nesting of branches and loops.
 */
#include "tests/support/game_files/event_commands.h"

#include "tests/support/game_files/event_writer.h"

namespace commands {

EventCommand Variable(int32_t target, int32_t a, int32_t b, int32_t flags, int8_t indent, std::vector<int32_t> more) {
  std::vector<int32_t> ints = {kCmdVariableOperation, target, a, b, flags};
  ints.insert(ints.end(), more.begin(), more.end());
  return Cmd(std::move(ints), {}, indent);
}

EventCommand SetTo(int32_t target, int32_t value, int8_t indent) {
  return Variable(target, 0, value, kPlainA | kPlainB, indent);
}

EventCommand BranchOnVariables(const std::vector<Condition>& conditions, int8_t indent) {
  std::vector<int32_t> ints = {kCmdBranchOnVariables, static_cast<int32_t>(conditions.size())};
  for (const Condition& c : conditions) {
    // The operator sits in the low four bits and 0x10 marks a literal right side: operator 2
    // against a number gives 0x12, against a variable 2.
    ints.insert(ints.end(), {c.left, c.right, c.op | (c.literalRight ? 0x10 : 0)});
  }
  return Cmd(std::move(ints), {}, indent);
}

EventCommand CaseMarker(int32_t number, int8_t indent) { return Cmd({kCmdCaseMarker401, number}, {}, indent); }
EventCommand BranchEnd(int8_t indent) { return Cmd({kCmdBranchEnd}, {}, indent); }
EventCommand LoopStart(int8_t indent) { return Cmd({kCmdLoopStart}, {}, indent); }
EventCommand LoopCount(int32_t passes, int8_t indent) { return Cmd({kCmdLoopCount, passes}, {}, indent); }
EventCommand LoopBreak(int8_t indent) { return Cmd({kCmdLoopBreak}, {}, indent); }
EventCommand LoopContinue(int8_t indent) { return Cmd({kCmdLoopContinue}, {}, indent); }
EventCommand LoopEnd(int8_t indent) { return Cmd({kCmdLoopEnd}, {}, indent); }
EventCommand Label(const std::string& name, int8_t indent) { return Cmd({kCmdLabel}, {name}, indent); }
EventCommand JumpTo(const std::string& name, int8_t indent) { return Cmd({kCmdJumpToLabel}, {name}, indent); }

EventCommand Call(int32_t target, const std::vector<int32_t>& ints, const std::vector<int32_t>& textIds,
                  int8_t indent) {
  // One int packs both counts, the int arguments in the low four bits and the text IDs above them:
  // 2 ints and 1 text give 0x12. More than 15 ints would run into the text count.
  std::vector<int32_t> all = {kCmdCallEvent, target, static_cast<int32_t>(ints.size() | textIds.size() << 4)};
  all.insert(all.end(), ints.begin(), ints.end());
  all.insert(all.end(), textIds.begin(), textIds.end());
  return Cmd(std::move(all), {}, indent);
}

EventCommand CallPage(int32_t target, int32_t page, int8_t indent) {
  return Cmd({kCmdCallEvent, target, page}, {}, indent);
}
EventCommand Reserve(int32_t target, int32_t page, int8_t indent) {
  return Cmd({kCmdReserveEvent, target, page}, {}, indent);
}

}  // namespace commands
