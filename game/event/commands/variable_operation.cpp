// The variable operation: two operands under an operand operator, folded
// into a target (or a range of targets, or a cell of the variable database)
// under an assignment operator, in integer or real arithmetic, optionally
// bounded to six digits; a text target takes a text instead. Target
// 1,100,000,000 names the variable-database cell of type int 5, data int 6,
// content int 7.
//
// Flag word (int 4): bit 0 six digits, 1 real arithmetic, 2 and 3 operands
// A and B are plain numbers, 4 indirect target, 5 and 6 indirect operands,
// bits 8-11 the assignment operator, 12-15 the operand operator, 16 range
// (int 5 further targets).
#include "game/data/records/event_command_codes.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/event_interpreter.h"
#include "game/data/variables/variable_own_access.h"
#include "game/data/variables/variable_store.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/command_text.h"
#include "game/event/commands/variable_arithmetic.h"
#include "game/event/computed_ids.h"
#include "game/event/local_variables.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

#include <cstdint>

namespace {

constexpr int32_t kVariableDbCell = 1100000000;

// "エラー：[変数操作] 格納先の内容が文字列なのに"
constexpr char kNumberIntoTextLine1[] =
    "\x83G\x83\x89\x81[\x81"
    "F[\x95\xCF\x90\x94\x91\x80\x8D\xEC] \x8Ai\x94[\x90\xE6\x82\xCC\x93\xE0\x97"
    "e\x82\xAA"
    "\x95\xB6\x8E\x9A\x97\xF1\x82\xC8\x82\xCC\x82\xC9";
// "　　数値を格納しようとしました"
constexpr char kNumberIntoTextLine2[] =
    "\x81@\x81@\x90\x94\x92l\x82\xF0\x8Ai\x94[\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// The bits of the flag word.
constexpr int32_t kSixDigits = 0x1, kReal = 0x2, kPlainA = 0x4, kPlainB = 0x8, kIndirectTarget = 0x10,
                  kIndirectA = 0x20, kIndirectB = 0x40, kRange = 0x10000;
// The flags of every form the short path leaves to the handler.
constexpr int32_t kOtherForms = kReal | kIndirectTarget | kIndirectA | kIndirectB | kRange;

// The command's ints, taken apart once; ints 5-7 (the range's further
// targets, or the database cell's type, data and content) only by the forms
// that use them.
struct VariableOperation {
  explicit VariableOperation(const CommandArguments& args)
      : target(args.Int(1)), a(args.Int(2)), b(args.Int(3)), flags(args.Int(4)) {}
  bool Has(int32_t flag) const { return (flags & flag) != 0; }
  int32_t assignment() const { return (flags >> 8) & 0xF; }
  int32_t operandOperator() const { return (flags >> 12) & 0xF; }

  int32_t target, a, b, flags;
};

void AssignText(const EventInterpreter& interpreter, const VariableOperation& op, int32_t target) {
  std::string text = op.assignment() == 1 ? GetLocalTextVariable(interpreter, target) : std::string();
  int32_t a = op.a, b = op.b;
  if (op.Has(kIndirectA)) a = GetLocalIntVariable(interpreter, a);
  if (op.Has(kIndirectB)) b = GetLocalIntVariable(interpreter, b);
  if (a != 0 && (IsNumericVariableId(a) || op.Has(kPlainA))) {
    ShowErrorBanner(kNumberIntoTextLine1, kNumberIntoTextLine2, FormatErrorLocation());
    return;
  }
  std::string source;
  if (op.operandOperator() == 0 && b != 0) {
    source = GetLocalTextVariable(interpreter, b);
    if (source == kErrorText) source.clear();
  }
  SetLocalTextVariable(interpreter, target, text + ExpandCommandText(interpreter, source, true));
}

// The cell a pass works on: the variable-database cell or the range's
// target. False when it addresses nothing.
bool PassCell(const EventInterpreter& interpreter, const CommandArguments& args, const VariableOperation& op,
              int32_t pass, int32_t* cell) {
  if (op.target == kVariableDbCell) {
    const int64_t type = GetLocalIntVariable(interpreter, args.Int(5));
    const int64_t data = GetLocalIntVariable(interpreter, args.Int(6));
    const int64_t content = GetLocalIntVariable(interpreter, args.Int(7));
    return TakeComputedId(kVariableDbCell + type * 1000000 + data * 100 + content, cell);
  }
  if (pass == 0) {
    *cell = op.target;
    return true;
  }
  return TakeComputedId(int64_t{op.target} + pass, cell);
}

// Operand, Fold and the single passes are inlined into their callers: a
// single target's pass is what event loops run most.
[[gnu::always_inline]] inline int32_t Operand(const EventInterpreter& interpreter, int32_t argument, bool plain,
                                              bool indirect) {
  int32_t value = plain ? argument : GetLocalIntVariable(interpreter, argument);
  if (indirect) value = GetLocalIntVariable(interpreter, IndirectVariableId(value));
  return value;
}

// The real column, out of line (loops run the integer one): the value, or
// kNothingWritten for an assignment operator that writes nothing. The value
// comes back in a register: the common form keeps its own in registers.
constexpr int64_t kNothingWritten = INT64_MIN;
[[gnu::noinline]] int64_t RealResult(int32_t assignment, int32_t operandOperator, int32_t current, int32_t a,
                                     int32_t b) {
  int32_t value = 0;
  return AssignReal(assignment, current, RealOperand(operandOperator, a, b), &value) ? value : kNothingWritten;
}

// The value a pass writes over current, with the pages marked for a
// refresh; false when the assignment operator writes nothing.
[[gnu::always_inline]] inline bool Fold(const VariableOperation& op, int32_t current, int32_t a, int32_t b,
                                        int32_t* value) {
  TheMapState->pageRefresh = 1;
  bool writes = false;
  if (op.Has(kReal)) {
    const int64_t real = RealResult(op.assignment(), op.operandOperator(), current, a, b);
    writes = real != kNothingWritten;
    *value = static_cast<int32_t>(real);
  } else {
    writes = AssignInteger(op.assignment(), current, IntegerOperand(op.operandOperator(), a, b), value);
  }
  *value = ClampSixDigits(op.Has(kSixDigits), *value);
  return writes;
}

// One pass on a cell. False when the cell's target is a text slot: the text
// assignment ends the command.
[[gnu::always_inline]] inline bool RunPass(const EventInterpreter& interpreter, const VariableOperation& op,
                                           int32_t cell) {
  const int32_t target = op.Has(kIndirectTarget) ? GetLocalIntVariable(interpreter, cell) : cell;
  if (!IsNumericVariableId(target)) {
    AssignText(interpreter, op, target);
    return false;
  }
  int32_t current = GetLocalIntVariable(interpreter, cell);
  const int32_t a = Operand(interpreter, op.a, op.Has(kPlainA), op.Has(kIndirectA));
  const int32_t b = Operand(interpreter, op.b, op.Has(kPlainB), op.Has(kIndirectB));
  int32_t write = cell;
  if (op.Has(kIndirectTarget)) {
    write = IndirectVariableId(current);
    current = GetLocalIntVariable(interpreter, write);
  }
  int32_t value = 0;
  if (Fold(op, current, a, b, &value)) SetLocalIntVariable(interpreter, write, value);
  return true;
}

// The passes of a range, or the pass on the variable-database cell.
void RunPasses(const EventInterpreter& interpreter, const CommandArguments& args, const VariableOperation& op) {
  const int32_t more = args.Int(5);
  const int32_t lastPass = op.Has(kRange) && more > 0 ? more : 0;
  for (int32_t pass = 0; pass <= lastPass; ++pass) {
    int32_t cell = 0;
    if (!PassCell(interpreter, args, op, pass, &cell)) {
      if (IsAboveEveryVariableRange(int64_t{op.target} + pass)) break;  // so are all later targets
      continue;
    }
    if (!RunPass(interpreter, op, cell)) return;
  }
}

// The form event loops run most: one numeric variable named directly that
// exists already, its operands numbers or numeric variables read directly,
// in integer arithmetic with any operand operator but the random one. Runs
// it and returns true; false, with nothing written but the store's override
// cleared (as the full path's first read clears it), for every other form.
// It calls nothing, so it needs no stack frame: every other form is run by
// RunOtherForms. The variable's place is found once for the read of its
// value and the write: operand reads never move the numeric variables'
// places (only writes grow their lists).
[[gnu::always_inline]] inline bool RunShortPath(const EventCommand& command) {
  if (command.ints.size() < 5) return false;
  const int32_t* ints = command.ints.data();
  const int32_t target = ints[1], flags = ints[4];
  if ((flags & kOtherForms) != 0 ||
      !variable_ids::In(target, variable_ids::kNumericFirst, variable_ids::kNumericLast)) {
    return false;
  }
  const int32_t operandOperator = (flags >> 12) & 0xF;
  if (operandOperator == kRandomOperand) return false;
  VariableStore& store = *TheVariableStore;
  int32_t* place = FindNumericVariable(store, target);
  if (!place) return false;
  int32_t a = ints[2], b = ints[3];
  // Every read of a numeric variable clears the store's override: the
  // target's read is the first.
  store.mapOverride = -1;
  if ((!(flags & kPlainA) && !GetLocalIntVariableInline(a, &a)) ||
      (!(flags & kPlainB) && !GetLocalIntVariableInline(b, &b))) {
    return false;
  }
  TheMapState->pageRefresh = 1;
  int32_t value = 0;
  if (!AssignInteger((flags >> 8) & 0xF, *place, ArithmeticOperand(operandOperator, a, b), &value)) return true;
  *place = ClampSixDigits((flags & kSixDigits) != 0, value);
  return true;
}

// Every form but the short path's, out of line. Reads and writes in the
// order of the short path: the target's value, operand A, operand B, the
// pages marked for a refresh, the write.
[[gnu::noinline]] bool RunOtherForms(const EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const VariableOperation op(args);
  if (op.Has(kRange) || op.target == kVariableDbCell) {
    RunPasses(interpreter, args, op);
  } else {
    RunPass(interpreter, op, op.target);
  }
  return true;
}

bool CmdVariableOperation(EventInterpreter& interpreter, const EventCommand& command) {
  if (RunShortPath(command)) return true;
  return RunOtherForms(interpreter, command);
}

}  // namespace

void RegisterVariableOperation(CommandTable& table) {
  table.Register(kCmdVariableOperation, "CmdVariableOperation", CommandKind::kRunsOn, CmdVariableOperation);
}
