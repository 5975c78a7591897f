// The variable operation: two operands under an operand operator, folded
// into a target (or a range of targets, or a cell of the variable database)
// under an assignment operator, in integer or real arithmetic, optionally
// bounded to six digits; a text target takes a text instead. Runs on.
//
// Flag word (int 4): bit 0 six digits, 1 real arithmetic, 2 and 3 operands
// A and B are plain numbers, 4 indirect target, 5 and 6 indirect operands,
// bits 8-11 the assignment operator, 12-15 the operand operator, 16 range
// (int 5 further targets). Target 1,100,000,000 names the variable-database
// cell of type int 5, data int 6, content int 7.
#include "game/data/error_banner.h"
#include "game/data/game_text.h"
#include "game/data/variable_store.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/command_text.h"
#include "game/event/computed_ids.h"
#include "game/event/local_variables.h"
#include "game/event/variable_arithmetic.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

namespace {

constexpr int32_t kVariableDbCell = 1100000000;

// "エラー：[変数操作] 格納先の内容が文字列なのに"
constexpr char kNumberIntoTextLine1[] =
    "\x83G\x83\x89\x81[\x81" "F[\x95\xCF\x90\x94\x91\x80\x8D\xEC] \x8Ai\x94[\x90\xE6\x82\xCC\x93\xE0\x97" "e\x82\xAA"
    "\x95\xB6\x8E\x9A\x97\xF1\x82\xC8\x82\xCC\x82\xC9";
// "　　数値を格納しようとしました"
constexpr char kNumberIntoTextLine2[] =
    "\x81@\x81@\x90\x94\x92l\x82\xF0\x8Ai\x94[\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

struct Flags {
  explicit Flags(int32_t word) : word(word) {}
  bool Has(int32_t bit) const { return (word >> bit) & 1; }
  int32_t assignment() const { return (word >> 8) & 0xF; }
  int32_t operandOperator() const { return (word >> 12) & 0xF; }
  int32_t word;
};

void AssignText(const EventInterpreter& interpreter, const CommandArguments& args, Flags flags, int32_t target) {
  std::string text = flags.assignment() == 1 ? GetLocalTextVariable(interpreter, target) : std::string();
  int32_t a = args.Int(2), b = args.Int(3);
  if (flags.Has(5)) a = GetLocalIntVariable(interpreter, a);
  if (flags.Has(6)) b = GetLocalIntVariable(interpreter, b);
  if (a != 0 && (IsNumericVariableId(a) || flags.Has(2))) {
    ShowErrorBanner(kNumberIntoTextLine1, kNumberIntoTextLine2, FormatErrorLocation());
    return;
  }
  std::string source;
  if (flags.operandOperator() == 0 && b != 0) {
    source = GetLocalTextVariable(interpreter, b);
    if (source == kErrorText) source.clear();
  }
  SetLocalTextVariable(interpreter, target, text + ExpandCommandText(interpreter, source, true));
}

// The cell a pass works on: the variable-database cell or the range's
// target. False when it addresses nothing.
bool PassCell(const EventInterpreter& interpreter, const CommandArguments& args, int32_t pass, int32_t* cell) {
  if (args.Int(1) == kVariableDbCell) {
    const int64_t type = GetLocalIntVariable(interpreter, args.Int(5));
    const int64_t data = GetLocalIntVariable(interpreter, args.Int(6));
    const int64_t content = GetLocalIntVariable(interpreter, args.Int(7));
    return TakeComputedId(kVariableDbCell + type * 1000000 + data * 100 + content, cell);
  }
  if (pass == 0) {
    *cell = args.Int(1);
    return true;
  }
  return TakeComputedId(int64_t{args.Int(1)} + pass, cell);
}

int32_t Operand(const EventInterpreter& interpreter, int32_t argument, bool plain, bool indirect) {
  int32_t value = plain ? argument : GetLocalIntVariable(interpreter, argument);
  if (indirect) value = GetLocalIntVariable(interpreter, IndirectVariableId(value));
  return value;
}

bool CmdVariableOperation(EventInterpreter& interpreter) {
  const CommandArguments args(interpreter);
  const Flags flags(args.Int(4));
  const int32_t lastPass = flags.Has(16) && args.Int(5) > 0 ? args.Int(5) : 0;
  for (int32_t pass = 0; pass <= lastPass; ++pass) {
    int32_t cell = 0;
    if (!PassCell(interpreter, args, pass, &cell)) {
      if (IsAboveEveryVariableRange(int64_t{args.Int(1)} + pass)) break;  // so are all later targets
      continue;
    }
    const int32_t target = flags.Has(4) ? GetLocalIntVariable(interpreter, cell) : cell;
    if (!IsNumericVariableId(target)) {
      AssignText(interpreter, args, flags, target);
      return true;
    }
    int32_t current = GetLocalIntVariable(interpreter, cell);
    const int32_t a = Operand(interpreter, args.Int(2), flags.Has(2), flags.Has(5));
    const int32_t b = Operand(interpreter, args.Int(3), flags.Has(3), flags.Has(6));
    int32_t write = cell;
    if (flags.Has(4)) {
      write = IndirectVariableId(current);
      current = GetLocalIntVariable(interpreter, write);
    }
    TheMapState->pageRefresh = 1;
    int32_t value = 0;
    const bool writes = flags.Has(1)
                            ? AssignReal(flags.assignment(), current, RealOperand(flags.operandOperator(), a, b), &value)
                            : AssignInteger(flags.assignment(), current, IntegerOperand(flags.operandOperator(), a, b),
                                            &value);
    if (writes) SetLocalIntVariable(interpreter, write, ClampSixDigits(flags.Has(0), value));
  }
  return true;
}

}  // namespace

void RegisterVariableOperation(CommandTable& table) {
  table.Register(121, "CmdVariableOperation", CommandKind::kRunsOn, CmdVariableOperation);
}
