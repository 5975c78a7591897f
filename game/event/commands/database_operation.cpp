// The database operation: a number or text moved between a variable and a
// cell of a database, or a data row's (or type's) reset, or the count of a
// type's data rows or contents read. Cells are the variable IDs base +
// type x 1,000,000 + data x 100 + content (user 1,000,000,000, variable
// 1,100,000,000, system 1,300,000,000), taken in 64 bits. Numbers are plain
// 32-bit arithmetic that wraps around. Runs on.
//
// Ints: 1 type, 2 data (-2 write: reset the type; -1 read: the data count),
// 3 content (-2 write: reset the row; -1 read: the content count), 4 flags
// (bits 0-3 source mode, 4-7 operator, 8-11 database of read mode, 12-15
// mode: 0 write, 1 read), 5 the variable on the other side; text 0 a
// literal source.
#include "game/data/records/database.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/command_text.h"
#include "game/event/commands/variable_arithmetic.h"
#include "game/event/computed_ids.h"
#include "game/event/local_variables.h"

namespace {

constexpr int32_t kUserBase = 1000000000, kVariableBase = 1100000000, kSystemBase = 1300000000;
constexpr int32_t kReset = -2, kCount = -1;

// "DB操作：タイプ番号がマイナスです！"
constexpr char kNegativeType[] =
    "DB\x91\x80\x8D\xEC\x81"
    "F\x83^\x83"
    "C\x83v\x94\xD4\x8D\x86\x82\xAA\x83}\x83"
    "C\x83i\x83X\x82\xC5\x82\xB7\x81I";
// "DB操作：データ番号がマイナスです！"
constexpr char kNegativeData[] =
    "DB\x91\x80\x8D\xEC\x81"
    "F\x83"
    "f\x81[\x83^\x94\xD4\x8D\x86\x82\xAA\x83}\x83"
    "C\x83i\x83X\x82\xC5\x82\xB7\x81I";
// "DB操作：内容番号がマイナスです！"
constexpr char kNegativeContent[] =
    "DB\x91\x80\x8D\xEC\x81"
    "F\x93\xE0\x97"
    "e\x94\xD4\x8D\x86\x82\xAA\x83}\x83"
    "C\x83i\x83X\x82\xC5\x82\xB7\x81I";
// "DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました"
constexpr char kWriteError1[] =
    "DB\x8F\x91\x8D\x9E ERROR1\x81"
    "F"
    "\x95\xCF\x90\x94\x82\xF0\x8Ai\x94[\x82\xB7\x82\xD7\x82\xAB\x8F\xEA\x8F\x8A\x82\xC9\x95\xB6\x8E\x9A\x97\xF1\x82\xF0"
    "\x91\xE3\x93\xFC\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました"
constexpr char kWriteError2[] =
    "DB\x8F\x91\x8D\x9E ERROR2\x81"
    "F"
    "\x95\xB6\x8E\x9A\x97\xF1\x82\xF0\x8Ai\x94[\x82\xB7\x82\xD7\x82\xAB\x8F\xEA\x8F\x8A\x82\xC9\x95\xCF\x90\x94\x82\xF0"
    "\x91\xE3\x93\xFC\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "DB書込 ERROR3：変数を格納すべき場所に文字列を代入しようとしました"
constexpr char kWriteError3[] =
    "DB\x8F\x91\x8D\x9E ERROR3\x81"
    "F"
    "\x95\xCF\x90\x94\x82\xF0\x8Ai\x94[\x82\xB7\x82\xD7\x82\xAB\x8F\xEA\x8F\x8A\x82\xC9\x95\xB6\x8E\x9A\x97\xF1\x82\xF0"
    "\x91\xE3\x93\xFC\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"
constexpr char kWriteError4[] =
    "DB\x8F\x91\x8D\x9E ERROR4\x81"
    "F"
    "\x95\xB6\x8E\x9A\x97\xF1\x82\xF0\x8Ai\x94[\x82\xB7\x82\xD7\x82\xAB\x8F\xEA\x8F\x8A\x82\xC9\x95\xCF\x90\x94\x82\xF0"
    "\x91\xE3\x93\xFC\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました"
constexpr char kWriteError5[] =
    "DB\x8F\x91\x8D\x9E ERROR5\x81"
    "F"
    "\x95\xCF\x90\x94\x82\xF0\x8Ai\x94[\x82\xB7\x82\xD7\x82\xAB\x8F\xEA\x8F\x8A\x82\xC9\x95\xB6\x8E\x9A\x97\xF1\x82\xF0"
    "\x91\xE3\x93\xFC\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "DB読込 ERROR3：変数を格納すべき場所に文字列を代入しようとしました"
constexpr char kReadError3[] =
    "DB\x93\xC7\x8D\x9E ERROR3\x81"
    "F"
    "\x95\xCF\x90\x94\x82\xF0\x8Ai\x94[\x82\xB7\x82\xD7\x82\xAB\x8F\xEA\x8F\x8A\x82\xC9\x95\xB6\x8E\x9A\x97\xF1\x82\xF0"
    "\x91\xE3\x93\xFC\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "DB読込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"
constexpr char kReadError4[] =
    "DB\x93\xC7\x8D\x9E ERROR4\x81"
    "F"
    "\x95\xB6\x8E\x9A\x97\xF1\x82\xF0\x8Ai\x94[\x82\xB7\x82\xD7\x82\xAB\x8F\xEA\x8F\x8A\x82\xC9\x95\xCF\x90\x94\x82\xF0"
    "\x91\xE3\x93\xFC\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

void Report(const char* message) { ShowErrorBanner(message, FormatErrorLocation(), ""); }

struct Address {
  int32_t type, data, content;
};

// Each negative number shows its own banner; true when all are 0 or more.
bool NoneNegative(const Address& at) {
  if (at.type < 0) Report(kNegativeType);
  if (at.data < 0) Report(kNegativeData);
  if (at.content < 0) Report(kNegativeContent);
  return at.type >= 0 && at.data >= 0 && at.content >= 0;
}

bool CellOf(int64_t base, const Address& at, int32_t* cell) {
  return TakeComputedId(base + int64_t{at.type} * 1000000 + int64_t{at.data} * 100 + at.content, cell);
}

// Folds a number into a numeric variable or cell.
void FoldNumber(const EventInterpreter& interpreter, int32_t op, int32_t id, int32_t v) {
  int32_t result = 0;
  if (ApplyDatabaseOperator(op, GetLocalIntVariable(interpreter, id), v, &result)) {
    SetLocalIntVariable(interpreter, id, result);
  }
}

// Sets (operator 0) or extends (1) a text; other operators change nothing.
void FoldText(const EventInterpreter& interpreter, int32_t op, int32_t id, const std::string& incoming) {
  if (op == 0) SetLocalTextVariable(interpreter, id, incoming);
  if (op == 1) SetLocalTextVariable(interpreter, id, GetLocalTextVariable(interpreter, id) + incoming);
}

void ResetRows(const CommandArguments& args, const Address& at) {
  Database& variables = *TheVariableDatabase;
  if (args.Int(2) == kReset) {
    const int32_t rows = GetDbDataCount(variables, at.type);
    for (int32_t row = 0; row < rows; ++row) ResetDbData(variables, at.type, row);
  } else {
    ResetDbData(variables, at.type, at.data);
  }
}

void Write(const EventInterpreter& interpreter, const CommandArguments& args, int32_t flags, const Address& at) {
  if (args.Int(2) == kReset || args.Int(3) == kReset) {
    ResetRows(args, at);
    return;
  }
  int32_t cell = 0;
  if (!NoneNegative(at) || !CellOf(kVariableBase, at, &cell)) return;
  const bool numericCell = IsNumericVariableId(cell);
  if (numericCell) {
    GetLocalIntVariable(interpreter, cell);  // a row past the end grows the database first
  } else {
    GetLocalTextVariable(interpreter, cell);
  }
  const int32_t op = (flags >> 4) & 0xF;
  const int32_t mode = flags & 0xF;
  if (mode == 0 || mode == 1) {
    const int32_t source = mode == 0 ? args.Int(5) : GetLocalIntVariable(interpreter, args.Int(5));
    const bool numericSource = IsNumericVariableId(source);
    if (numericCell != numericSource) {
      Report(numericCell ? (mode == 0 ? kWriteError1 : kWriteError3) : (mode == 0 ? kWriteError2 : kWriteError4));
    } else if (numericCell) {
      FoldNumber(interpreter, op, cell, GetLocalIntVariable(interpreter, source));
    } else {
      FoldText(interpreter, op, cell, GetLocalTextVariable(interpreter, source));
    }
  } else if (mode == 2) {
    if (numericCell) {
      Report(kWriteError5);
    } else {
      FoldText(interpreter, op, cell, ExpandCommandText(interpreter, args.Text(0), true));
    }
  }
}

// The database read mode selects, with its cell base; none for selectors
// 3-15 (their cells are the plain numbers).
const Database* ReadDatabase(int32_t selector, int32_t* base) {
  switch (selector) {
    case 0: *base = kVariableBase; return &*TheVariableDatabase;
    case 1: *base = kSystemBase; return &*TheSystemDatabase;
    case 2: *base = kUserBase; return &*TheUserDatabase;
    default: *base = 0; return nullptr;
  }
}

void Read(const EventInterpreter& interpreter, const CommandArguments& args, int32_t flags, const Address& at) {
  const int32_t destination = (flags & 0xF) == 1 ? GetLocalIntVariable(interpreter, args.Int(5)) : args.Int(5);
  const int32_t op = (flags >> 4) & 0xF;
  int32_t base = 0;
  const Database* database = ReadDatabase((flags >> 8) & 0xF, &base);
  if (args.Int(2) == kCount || args.Int(3) == kCount) {
    int32_t count = -1;
    if (database) {
      count = args.Int(3) == kCount ? GetDbContentCount(*database, at.type) : GetDbDataCount(*database, at.type);
    }
    FoldNumber(interpreter, op, destination, count);
    return;
  }
  int32_t cell = 0;
  if (!NoneNegative(at) || !CellOf(base, at, &cell)) return;
  if (!IsNumericVariableId(cell)) {
    if (IsNumericVariableId(destination)) {
      Report(kReadError4);
    } else {
      FoldText(interpreter, op, destination, GetLocalTextVariable(interpreter, cell));
    }
  } else if (!IsNumericVariableId(destination)) {
    Report(kReadError3);
  } else {
    FoldNumber(interpreter, op, destination, GetLocalIntVariable(interpreter, cell));
  }
}

bool CmdDatabaseOperation(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t flags = args.Int(4);
  const Address at{GetLocalIntVariable(interpreter, args.Int(1)), GetLocalIntVariable(interpreter, args.Int(2)),
                   GetLocalIntVariable(interpreter, args.Int(3))};
  switch ((flags >> 12) & 0xF) {
    case 0: Write(interpreter, args, flags, at); break;
    case 1: Read(interpreter, args, flags, at); break;
    default: break;
  }
  return true;
}

}  // namespace

void RegisterDatabaseOperation(CommandTable& table) {
  table.Register(kCmdDatabaseOperation, "CmdDatabaseOperation", CommandKind::kRunsOn, CmdDatabaseOperation);
}
