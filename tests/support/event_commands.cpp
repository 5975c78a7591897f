/*
 * Lays out event commands as integer lists, with the command's own number first, and hands each
 * list to Cmd together with its texts and indent. Every call builds one command and keeps no
 * state, so pairing a loop's start with its end, or a branch with its cases, is left to the test.
 */
#include "tests/support/event_commands.h"

#include "tests/support/event_writer.h"

namespace commands {

EventCommand Variable(int32_t target, int32_t a, int32_t b, int32_t flags, int8_t indent, std::vector<int32_t> more) {
  std::vector<int32_t> ints = {121, target, a, b, flags};
  ints.insert(ints.end(), more.begin(), more.end());
  return Cmd(std::move(ints), {}, indent);
}

EventCommand SetTo(int32_t target, int32_t value, int8_t indent) {
  // The value travels as operand b while a stays 0, and both are flagged as plain.
  return Variable(target, 0, value, kPlainA | kPlainB, indent);
}

EventCommand BranchOnVariables(const std::vector<Condition>& conditions, int8_t indent) {
  std::vector<int32_t> ints = {111, static_cast<int32_t>(conditions.size())};
  for (const Condition& c : conditions) {
    // Each condition adds three integers after the count. The third is the operator with 0x10 set
    // for a literal right side, so operator 2 becomes 0x12.
    ints.insert(ints.end(), {c.left, c.right, c.op | (c.literalRight ? 0x10 : 0)});
  }
  return Cmd(std::move(ints), {}, indent);
}

EventCommand CaseMarker(int32_t number, int8_t indent) { return Cmd({401, number}, {}, indent); }
EventCommand BranchEnd(int8_t indent) { return Cmd({499}, {}, indent); }
EventCommand LoopStart(int8_t indent) { return Cmd({170}, {}, indent); }
EventCommand LoopCount(int32_t passes, int8_t indent) { return Cmd({179, passes}, {}, indent); }
EventCommand LoopBreak(int8_t indent) { return Cmd({171}, {}, indent); }
EventCommand LoopContinue(int8_t indent) { return Cmd({176}, {}, indent); }
EventCommand LoopEnd(int8_t indent) { return Cmd({498}, {}, indent); }
EventCommand Label(const std::string& name, int8_t indent) { return Cmd({212}, {name}, indent); }
EventCommand JumpTo(const std::string& name, int8_t indent) { return Cmd({213}, {name}, indent); }

EventCommand Call(int32_t target, const std::vector<int32_t>& ints, const std::vector<int32_t>& textIds,
                  int8_t indent) {
  // One integer packs both counts, the integers in the low four bits and the texts from bit 4 up:
  // two integers and one text give 0x12. A sixteenth integer would spill into the text count.
  std::vector<int32_t> all = {210, target, static_cast<int32_t>(ints.size() | textIds.size() << 4)};
  all.insert(all.end(), ints.begin(), ints.end());
  all.insert(all.end(), textIds.begin(), textIds.end());
  return Cmd(std::move(all), {}, indent);
}

EventCommand CallPage(int32_t target, int32_t page, int8_t indent) { return Cmd({210, target, page}, {}, indent); }
EventCommand Reserve(int32_t target, int32_t page, int8_t indent) { return Cmd({211, target, page}, {}, indent); }

}  // namespace commands
