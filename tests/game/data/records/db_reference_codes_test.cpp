// Expanding number and database references in texts.
#include "game/data/records/db_reference_codes.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

using DbReferences = GameState;

// Type 0: [number, text], rows "zero"/10 and "\cdb[0:1:1]" (itself)/11.
Database Sample(const std::string& tag) {
  Database db;
  db.contents.resize(1);
  db.definitions.resize(1);
  db.contents[0].itemCodes = {1000, 2000};
  db.contents[0].rows = {{{10}, {tag + "zero"}}, {{11}, {"\\cdb[0:1:1]"}}};
  db.definitions[0].dataNames = {tag + "-first", tag + "-second"};
  return db;
}

}  // namespace

TEST_F(DbReferences, CodesExpandOnceFromLeftToRight) {
  const Database user = Sample("u"), system = Sample("s"), variable = Sample("v");
  struct Case {
    std::string text, expanded;
  };
  const Case cases[] = {
      {"a\\d[5]b", "a7b"},
      {"\\d[-3]", "-1"},
      {"\\d[5", "[5"},
      {"\\udb[0:1]", "u-second"},
      {"\\sdb[0:0:1]", "szero"},
      {"\\cdb[0:0:0]", "10"},      // a number cell
      {"\\udb[0:1", "\\udb[0:1"},  // no closing bracket
      {"\\udb[01]", "\\udb[01]"},  // no colon
      {"[\\udb[0:0]|\\cdb[0:1]]", "[u-first|v-second]"},
      // A cell whose text refers to itself expands once.
      {"\\cdb[0:1:1]", "\\cdb[0:1:1]"},
      // "表" ends in the byte of "\", which starts no code.
      {"\x95\\d[5]", "\x95\\d[5]"},
      {"\x95\\udb[0:0]", "\x95\\udb[0:0]"},
      {"\x95\\\\d[5]", "\x95\\7"},
      // A number code inside a database code is expanded first.
      {"\\udb[0:\\d[-1]]", "u-second"},
      {"\\sdb[\\d[-2]:\\d[-2]:\\d[-1]]", "szero"},
      // A code inside another: the "]" is the inner one's; the inner code
      // expands, the outer one has no "]" of its own.
      {"\\udb[0:\\cdb[0:1]]", "\\udb[0:v-second]"},
      {"\\d[\\d[1]]", "[3]"},
      // Malformed codes stay (or lose "\d") and the scan goes on after them.
      {"\\udb[0]\\udb[0:1]", "\\udb[0]u-second"},
      {"\\d[x\\d[1]", "[x3"},
      {"\\udb[0:1\\sdb[0:0]", "\\udb[0:1s-first"},
      {"\\udb[\\udb[\\udb[", "\\udb[\\udb[\\udb["},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandDbReferenceCodes(c.text, user, system, variable, 2), c.expanded) << c.text;
  }
  EXPECT_TRUE(banner_.Banners().empty());
}

// Cells whose texts hold codes: the inserted texts are not expanded again,
// so a cell referring to itself, or two cells referring to each other, end.
TEST_F(DbReferences, InsertedTextsAreNotExpandedAgain) {
  Database user = Sample("u");
  user.contents[0].rows.push_back({{12}, {"\\udb[0:3:1]"}});
  user.contents[0].rows.push_back({{13}, {"\\udb[0:2:1]"}});
  const Database other = Sample("o");
  EXPECT_EQ(ExpandDbReferenceCodes("\\udb[0:2:1]+\\udb[0:3:1]", user, other, other, 0), "\\udb[0:3:1]+\\udb[0:2:1]");
  EXPECT_EQ(ExpandDbReferenceCodes("<\\udb[0:1:1]>", user, other, other, 0), "<\\cdb[0:1:1]>");
  // A long text of codes without their "]": each "\d[" loses "\d", the
  // rest stays.
  std::string open;
  for (int i = 0; i < 20000; ++i) open += "\\udb[\\d[";
  EXPECT_EQ(ExpandDbReferenceCodes(open, user, other, other, 0).size(), 20000u * 6);
  EXPECT_TRUE(banner_.Banners().empty());
}
