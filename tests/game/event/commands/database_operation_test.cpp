// The database operation (250) over its modes, databases, counts, resets,
// banners, 32-bit wrap-around and cells that address nothing.
#include "tests/game/event/event_test.h"

namespace {

// Runs single database commands against three small databases and compares cells, variables and
// banners with expected values. The flags pack four fields: bits 0-3 choose how the source or
// destination is given, bits 4-7 the operator, bits 8-11 the database to read, and 0x1000 turns a
// write into a read. Adding a system-database text to a variable, for example, is 0x1000 + 0x100 +
// 0x10 = 0x1110. Negative row and content numbers select counts and resets instead of cells.
constexpr int32_t kRead = 0x1000;
constexpr int32_t Op(int32_t op) { return op << 4; }
constexpr int32_t FromDb(int32_t db) { return db << 8; }
constexpr int32_t kNumber = 2000001, kHeld = 2000002, kText = 3000001;

// The last number is the source of a write and the destination of a read. With the command code in
// ints[0], the type is ints[1] and the flags are ints[4], which the failure messages below print.
EventCommand Db(int32_t type, int32_t data, int32_t content, int32_t flags, int32_t other,
                const std::string& literal = "") {
  return Cmd({kCmdDatabaseOperation, type, data, content, flags, other}, {literal});
}

// The last characters of a write or read error banner name it.
std::string ErrorName(const std::string& line) { return line.substr(0, line.find('\x81')); }

class DatabaseOperation : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    // Type 2 has seven rows of two numbers and a text, with 5 and 6 as the numbers' initial
    // values. The expected results below are worked out from these.
    MakeType(*TheVariableDatabase, 2, {1000, 1001, 2000}, 7, {5, 6, 0});
    MakeType(*TheSystemDatabase, 3, {1000, 1001, 1002, 1003, 1004, 2000}, 5);
    MakeType(*TheUserDatabase, 1, {1000, 2000}, 2);
    SetDbIntItem(*TheSystemDatabase, 3, 4, 4, 345);
    SetDbTextItem(*TheSystemDatabase, 3, 4, 5, "sys");
    SetDbIntItem(*TheUserDatabase, 1, 1, 0, 11);
  }
  void Do(const EventCommand& command) {
    const CommandList list = {command};
    Run(list);
  }
  static int32_t Cell(int32_t data, int32_t content) { return GetDbInt(*TheVariableDatabase, 2, data, content); }
  static std::string TextCell(int32_t data) { return GetDbText(*TheVariableDatabase, 2, data, 2); }
};

}  // namespace

TEST_F(DatabaseOperation, WritesFoldNumbersAndTextsIntoTheVariableDatabase) {
  SetVar(kNumber, 9);
  SetText(kText, "\x83\x5Ctext");
  struct Case {
    const char* what;
    int32_t content, flags, other;
    std::string literal;
    int32_t number;    // content 0 or 1 afterwards
    std::string text;  // content 2 afterwards
  };
  // The number cell starts at 6 and the variable holds 9, so adding gives 15, subtracting -3 and
  // multiplying 54. Dividing by 0 keeps the 6, while the remainder of 0 is 0. Texts know two
  // operators, set and append; another one leaves the "t".
  const Case cases[] = {
      {"a variable", 1, Op(0), kNumber, "", 9, "t"},
      {"a plain number", 1, Op(0), 33, "", 33, "t"},
      {"add", 1, Op(1), kNumber, "", 15, "t"},
      {"subtract", 1, Op(2), kNumber, "", -3, "t"},
      {"multiply", 1, Op(3), kNumber, "", 54, "t"},
      {"divide by 0", 1, Op(4), 0, "", 6, "t"},
      {"remainder of 0", 1, Op(5), 0, "", 0, "t"},
      {"larger", 1, Op(6), kNumber, "", 9, "t"},
      {"smaller", 1, Op(7), kNumber, "", 6, "t"},
      {"operator 8", 1, Op(8), kNumber, "", 6, "t"},
      {"the variable a variable names", 1, Op(0) | 1, kHeld, "", 9, "t"},
      {"a text", 2, Op(0), kText, "", 6, "\x83\x5Ctext"},
      {"a text appended", 2, Op(1), kText, "", 6, "t\x83\x5Ctext"},
      {"a text under operator 3", 2, Op(3), kText, "", 6, "t"},
      {"a literal text", 2, Op(0) | 2, 0, "lit", 6, "lit"},
      {"a literal appended", 2, Op(1) | 2, 0, "lit", 6, "tlit"},
      {"source modes 3-15", 2, Op(0) | 3, kText, "", 6, "t"},
  };
  for (const Case& c : cases) {
    MakeType(*TheVariableDatabase, 2, {1000, 1001, 2000}, 7, {5, 6, 0});
    SetDbTextItem(*TheVariableDatabase, 2, 1, 2, "t");
    // Mode 1 goes through one more variable: kHeld holds the number 2000001, so the value written
    // is the 9 stored there.
    SetVar(kHeld, c.content == 2 ? kText : kNumber);
    Do(Db(2, 1, c.content, c.flags, c.other, c.literal));
    EXPECT_EQ(Cell(1, 1), c.number) << c.what;
    EXPECT_EQ(TextCell(1), c.text) << c.what;
  }
  EXPECT_TRUE(BannerLines().empty());

  SetDbIntItem(*TheVariableDatabase, 2, 0, 0, 2000000000);
  SetVar(kNumber, 2000000000);
  Do(Db(2, 0, 0, Op(1), kNumber));
  // 4000000000 does not fit, and 4000000000 - 4294967296 = -294967296.
  EXPECT_EQ(Cell(0, 0), -294967296) << "the sum wraps around in 32 bits";
}

TEST_F(DatabaseOperation, ResetsPutRowsBackToTheirInitialValues) {
  for (int32_t row = 0; row < 7; ++row) {
    // Gives the rows different numbers, so that a reset of the wrong row can be told apart.
    SetDbIntItem(*TheVariableDatabase, 2, row, 0, 100 + row);
    SetDbTextItem(*TheVariableDatabase, 2, row, 2, "x");
  }
  // Content -2 resets one row. The bits below the read flag are all set, which shows that mode,
  // operator and database selector do not matter to a reset.
  Do(Db(2, 5, -2, 0x0FFF, 0));
  EXPECT_EQ(Cell(5, 0), 5);
  EXPECT_EQ(TextCell(5), "");
  EXPECT_EQ(Cell(4, 0), 104) << "only row 5";
  // Row -2 resets the whole type, whatever content is named.
  Do(Db(2, -2, 0, 0, 0));
  for (int32_t row = 0; row < 7; ++row) EXPECT_EQ(Cell(row, 0), 5) << row;
  Do(Db(2, 9, -2, 0, 0));
  EXPECT_TRUE(BannerLines().empty()) << "a row past the end: nothing";
  // Unlike a missing row, a missing type is reported. The expected bytes are split before "C" and
  // "9", since both are hex digits and would be drawn into the escape before them.
  Do(Db(9, 1, -2, 0, 0));
  // "DB初期化:初期化しようとしたタイプ番号9がありません"
  EXPECT_EQ(BannerLines(), std::vector<std::string>{
                               "DB\x8F\x89\x8A\xFA\x89\xBB:\x8F\x89\x8A\xFA\x89\xBB\x82\xB5\x82\xE6\x82\xA4\x82\xC6"
                               "\x82\xB5\x82\xBD\x83^\x83"
                               "C\x83v\x94\xD4\x8D\x86"
                               "9\x82\xAA\x82\xA0\x82\xE8"
                               "\x82\xDC\x82\xB9\x82\xF1"});
}

TEST_F(DatabaseOperation, ReadsFromEachDatabaseAndCounts) {
  SetDbIntItem(*TheVariableDatabase, 2, 3, 1, 77);
  SetDbTextItem(*TheVariableDatabase, 2, 3, 2, "var");
  struct Case {
    const char* what;
    int32_t type, data, content, flags, destination;
    int32_t number;
    std::string text;
  };
  // Row -1 asks for the number of rows, 7, and content -1 for the number of contents, 3; if both
  // are -1, the contents win. A missing type or an unknown database selector counts as -1.
  const Case cases[] = {
      {"a variable-database number", 2, 3, 1, kRead | FromDb(0), kNumber, 77, ""},
      {"a system-database number", 3, 4, 4, kRead | FromDb(1), kNumber, 345, ""},
      {"a user-database number", 1, 1, 0, kRead | FromDb(2), kNumber, 11, ""},
      {"added", 2, 3, 1, kRead | Op(1), kNumber, 78, ""},
      {"the data count", 2, -1, 0, kRead, kNumber, 7, ""},
      {"the data count added", 2, -1, 0, kRead | Op(1), kNumber, 8, ""},
      {"the content count", 2, 0, -1, kRead, kNumber, 3, ""},
      {"both counts: the contents", 2, -1, -1, kRead, kNumber, 3, ""},
      {"the data count of a missing type", 8, -1, 0, kRead, kNumber, -1, ""},
      {"a count from selector 3", 2, -1, 0, kRead | FromDb(3), kNumber, -1, ""},
      {"a text", 2, 3, 2, kRead, kText, 1, "var"},
      {"a text appended", 2, 3, 2, kRead | Op(1), kText, 1, "oldvar"},
      {"a text under operator 2", 2, 3, 2, kRead | Op(2), kText, 1, "old"},
      {"a system-database text", 3, 4, 5, kRead | FromDb(1), kText, 1, "sys"},
      {"into the variable a variable names", 2, 3, 1, kRead | 1, kHeld, 77, ""},
  };
  for (const Case& c : cases) {
    // Starts at 1 so that adding differs from setting: 1 + 77 = 78 and 1 + 7 = 8. The text cases
    // must leave this 1 alone.
    SetVar(kNumber, 1);
    SetText(kText, "old");
    SetVar(kHeld, kNumber);
    Do(Db(c.type, c.data, c.content, c.flags, c.destination));
    EXPECT_EQ(Var(kNumber), c.number) << c.what;
    // An empty expected text stands for "unchanged", so number cases also prove that the text
    // variable kept "old".
    EXPECT_EQ(Text(kText), c.text.empty() ? "old" : c.text) << c.what;
  }
  EXPECT_TRUE(BannerLines().empty());
}

TEST_F(DatabaseOperation, MismatchesAndNegativeNumbersShowTheirBannersAndWriteNothing) {
  SetVar(kNumber, 9);
  SetText(kText, "t");
  struct Case {
    EventCommand command;
    std::vector<std::string> banners;  // the banners' first lines up to the colon
  };
  const std::string write = "DB\x8F\x91\x8D\x9E ", read = "DB\x93\xC7\x8D\x9E ", op = "DB\x91\x80\x8D\xEC";
  // Contents 0 and 1 are numbers and content 2 is a text; a source or destination of the other
  // kind is refused. Row -1 is a count in a read, but in a write it is an error like other
  // negative numbers. Three negative numbers in one command give three banners.
  const Case cases[] = {
      {Db(2, 1, 0, 0, kText), {write + "ERROR1"}},
      {Db(2, 1, 2, 0, kNumber), {write + "ERROR2"}},
      {Db(2, 1, 2, 0, 5), {write + "ERROR2"}},
      {Db(2, 1, 0, 1, kHeld), {write + "ERROR3"}},
      {Db(2, 1, 2, 1, 2000003), {write + "ERROR4"}},
      {Db(2, 1, 0, 2, 0, "lit"), {write + "ERROR5"}},
      {Db(2, 1, 2, kRead, kNumber), {read + "ERROR4"}},
      {Db(2, 1, 0, kRead, kText), {read + "ERROR3"}},
      {Db(-1, 1, 0, 0, kNumber), {op}},
      {Db(2, -1, 0, 0, kNumber), {op}},
      {Db(-3, -4, -5, kRead, kNumber), {op, op, op}},
  };
  // kHeld names a text variable and 2000003 a number variable, so the mode 1 cases mismatch only
  // after the extra step is followed.
  SetVar(kHeld, kText);
  SetVar(2000003, kNumber);
  for (const Case& c : cases) {
    // Banners pile up over the cases, so the ones already there are skipped.
    const size_t before = BannerLines().size();
    MakeType(*TheVariableDatabase, 2, {1000, 1001, 2000}, 7, {5, 6, 0});
    SetDbTextItem(*TheVariableDatabase, 2, 1, 2, "cell");
    Do(c.command);
    std::vector<std::string> shown;
    for (const std::string& line : BannerLines(before)) shown.push_back(ErrorName(line));
    EXPECT_EQ(shown, c.banners) << c.command.ints[1] << " " << c.command.ints[4];
    EXPECT_EQ(Cell(1, 0), 5);
    EXPECT_EQ(TextCell(1), "cell");
    EXPECT_EQ(Var(kNumber), 9);
    EXPECT_EQ(Text(kText), "t");
  }
}

TEST_F(DatabaseOperation, CellsBeyondThirtyTwoBitsOrEveryRangeAddressNothing) {
  // A type can be given as a variable number, so these two stand for types 1000000 and 2147.
  SetVar(2000010, 1000000);
  SetVar(2000011, 2147);
  SetVar(kNumber, 9);
  struct Case {
    const char* what;
    EventCommand command;
  };
  for (const Case& c : {Case{"a write past 32 bits", Db(2000010, 0, 0, 0, kNumber)},
                        Case{"a read past 32 bits", Db(2000011, 0, 0, kRead, kNumber)},
                        Case{"a system-database read above every range", Db(350, 0, 0, kRead | FromDb(1), kNumber)}}) {
    // Cleared for each case, so the case itself must raise it. The failed write raises this flag
    // too, and unlike a kind mismatch none of these shows a banner.
    DbReadErrorFlag = false;
    const CommandList list = {c.command, Cmd({kCmdBlank})};
    EventInterpreter& main = BeginMain(list);
    DispatchCommands(main);
    EXPECT_TRUE(DbReadErrorFlag) << c.what;
    EXPECT_EQ(Var(kNumber), 9) << c.what;
    EXPECT_TRUE(BannerLines().empty()) << c.what;
  }
  DbReadErrorFlag = false;
  // A row spans 100 contents, so row 0, content 101 is the same address as row 1, content 1, whose
  // initial value is 6. The variable held 9 before.
  Do(Db(2, 0, 101, kRead, kNumber));
  EXPECT_EQ(Var(kNumber), 6) << "a content past its span lands on the next row's cell (row 1, content 1)";
}
