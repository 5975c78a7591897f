// The database accessors: reads with their banners and fallbacks, writes,
// row counts, resets and data names.
#include "game/data/records/database.h"
#include "game/data/records/database_texts.h"
#include "game/data/records/game_text.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

// Type 0: contents [number slot 0, text slot 0, number slot 1], defaults
// 5, 0, 9, two rows; type 1: no rows.
Database SmallDatabase() {
  Database db;
  // Contents and definitions run in parallel: the same index names the same type in both.
  db.contents.resize(2);
  db.definitions.resize(2);
  DbTypeContents& t = db.contents[0];
  // The thousands of a code give the kind, 1 for numbers and 2 for texts, and the rest gives the
  // slot within the row. Content 2 has code 1001, so in row 1 it reads number slot 1, which is 22.
  t.itemCodes = {1000, 2000, 1001};
  t.rows.resize(2);
  t.rows[0] = {{11, 12}, {"zero"}};
  t.rows[1] = {{21, 22}, {"one"}};
  // Defaults are indexed by content and not by slot, so the 9 belongs to content 2 and the 0 only
  // fills the place of the text content.
  db.definitions[0].contentDefaults = {5, 0, 9};
  db.definitions[0].dataNames = {"first", "second"};
  // A constructed type already has a row, so an empty type has to be made explicitly.
  db.contents[1].rows.clear();
  return db;
}

using DbDatabase = GameState;

}  // namespace

TEST_F(DbDatabase, NumberReadsGiveValuesOrTheDesignedFallbacks) {
  const Database db = SmallDatabase();
  struct Case {
    int type, data, content;
    int32_t result;
    bool flagged;
    const char* banner;  // "" none
  };
  // These strings are named variables because the cases keep only c_str() pointers, which must
  // stay valid through the loop.
  const std::string noType5 = FormatGameText(kDbIntNoTypeFormat, 5);
  const std::string noTypeNeg = FormatGameText(kDbIntNoTypeFormat, -1);
  const std::string noData = FormatGameText(kDbIntNoDataFormat, 0, 2);
  const std::string noDataEmpty = FormatGameText(kDbIntNoDataFormat, 1, 0);
  // clang-format off
  const Case cases[] = {
      {0, 1, 2, 22, false, ""},
      {0, 0, 0, 11, false, ""},
      {0, 1, 1, 0, false, ""},                    // a text content reads 0
      {0, -1, 0, -1, false, ""},                  // negative data
      {0, 0, 3, -1, false, ""},                   // content beyond the contents
      {0, 0, -2, -1, false, ""},
      {0, 2, 2, 9, true, noData.c_str()},          // beyond the rows: the content's default
      {1, 0, 0, 0, true, noDataEmpty.c_str()},     // a type without rows has no data numbers
      {5, 0, 0, 0, true, noType5.c_str()},
      {-1, 0, 0, 0, true, noTypeNeg.c_str()},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Reads set this global flag but do not clear it, so each case has to start from false.
    DbReadErrorFlag = false;
    const size_t before = banner_.Banners().size();
    EXPECT_EQ(GetDbInt(db, c.type, c.data, c.content), c.result) << c.type << "," << c.data << "," << c.content;
    EXPECT_EQ(DbReadErrorFlag, c.flagged);
    if (*c.banner) {
      ASSERT_EQ(banner_.Banners().size(), before + 1);
      EXPECT_EQ(banner_.Banners().back().lines[0], c.banner);
    } else {
      EXPECT_EQ(banner_.Banners().size(), before);
    }
  }
  // An arbitrary start value that shows whether the call wrote to out.
  int32_t out = 77;
  GetDbInt(db, 0, 0, 1, &out);
  EXPECT_EQ(out, 77) << "a text content leaves out untouched";
  GetDbInt(db, 0, 0, 2, &out);
  EXPECT_EQ(out, 12);
}

TEST_F(DbDatabase, TextReadsGiveTextsOrErrorWithTheDesignedBanners) {
  const Database db = SmallDatabase();
  EXPECT_EQ(GetDbText(db, 0, 1, 1), "one");
  EXPECT_EQ(GetDbText(db, 0, 1, 0), kErrorText) << "a number content";
  EXPECT_EQ(GetDbText(db, 0, -1, 1), kErrorText);
  EXPECT_TRUE(banner_.Banners().empty());
  EXPECT_FALSE(DbReadErrorFlag);

  // Missing type, row and content each raise their own banner. The second call names a number
  // content, yet reports the row, so the row is checked before the kind. A content beyond the end
  // has a banner here, while the number read gives -1 silently.
  EXPECT_EQ(GetDbText(db, 9, 0, 0), kErrorText);
  EXPECT_EQ(GetDbText(db, 0, 2, 0), kErrorText);
  EXPECT_EQ(GetDbText(db, 0, 0, 3), kErrorText);
  EXPECT_TRUE(DbReadErrorFlag);
  EXPECT_EQ(BannerLines(), (std::vector<std::string>{kDbTextNoType, kDbTextNoData, kDbTextNoContent}));
  EXPECT_EQ(banner_.Banners()[2].lines[1], FormatGameText(kDbTextNoContentDetailFormat, 0, 0, 3, 3));
}

TEST_F(DbDatabase, CodesPointingBeyondTheRowAreReadAndWrittenAsOtherKinds) {
  Database db = SmallDatabase();
  // The codes point to number slot 7 and text slot 5, but the rows hold two numbers and one text.
  // The slot has to be checked against the row itself; a mismatch then counts as the wrong kind
  // and raises no banner.
  db.contents[0].itemCodes = {1007, 2005};
  EXPECT_EQ(GetDbInt(db, 0, 0, 0), 0);
  EXPECT_EQ(GetDbText(db, 0, 0, 1), kErrorText);
  EXPECT_FALSE(SetDbIntItem(db, 0, 0, 0, 1));
  EXPECT_FALSE(SetDbTextItem(db, 0, 0, 1, "x"));
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(DbDatabase, WritesGoOnlyIntoCellsOfTheirKind) {
  Database db = SmallDatabase();
  // Writing takes the same route as reading: content 2 leads to number slot 1 of row 1.
  EXPECT_TRUE(SetDbIntItem(db, 0, 1, 2, -4));
  EXPECT_FALSE(SetDbIntItem(db, 0, 1, 1, 3));
  EXPECT_TRUE(SetDbTextItem(db, 0, 0, 1, "new"));
  EXPECT_FALSE(SetDbTextItem(db, 0, 0, 0, "no"));
  EXPECT_FALSE(SetDbIntItem(db, 0, 5, 0, 1));
  EXPECT_FALSE(SetDbIntItem(db, -3, 0, 0, 1));
  EXPECT_EQ(GetDbInt(db, 0, 1, 2), -4);
  EXPECT_EQ(GetDbText(db, 0, 0, 1), "new");
}

TEST_F(DbDatabase, RowCountsGrowWithDefaultsAndShrinkForGood) {
  Database db = SmallDatabase();
  // Grows from two rows to five; rows 2 to 4 are filled from the content defaults, 5 for content 0
  // and 9 for content 2.
  SetDbDataCount(db, 0, 5);
  EXPECT_EQ(GetDbDataCount(db, 0), 5);
  EXPECT_EQ(GetDbInt(db, 0, 1, 0), 21) << "old rows keep their values";
  for (int row = 2; row < 5; ++row) {
    EXPECT_EQ(GetDbInt(db, 0, row, 0), 5);
    EXPECT_EQ(GetDbInt(db, 0, row, 2), 9);
    EXPECT_EQ(GetDbText(db, 0, row, 1), "");
  }
  // The list of data names is resized together with the rows.
  EXPECT_EQ(db.definitions[0].dataNames.size(), 5u);
  // Marks a row that the next call cuts off. After growing back it must show the default 5, not
  // 123.
  SetDbIntItem(db, 0, 4, 0, 123);
  SetDbDataCount(db, 0, 1);
  SetDbDataCount(db, 0, 5);
  EXPECT_EQ(GetDbInt(db, 0, 4, 0), 5) << "cut values do not come back";
  EXPECT_EQ(db.definitions[0].dataNames.size(), 5u);
  EXPECT_TRUE(banner_.Banners().empty());

  // A negative type is refused like a missing one; a negative count changes nothing.
  SetDbDataCount(db, -1, 3);
  SetDbDataCount(db, 7, 3);
  SetDbDataCount(db, 0, -5);
  EXPECT_EQ(GetDbDataCount(db, 0), 5);
  // Two banners for three calls: the negative count is ignored silently.
  EXPECT_EQ(BannerLines(), (std::vector<std::string>{FormatGameText(kDbResizeNoTypeFormat, -1),
                                                     FormatGameText(kDbResizeNoTypeFormat, 7)}));
}

TEST_F(DbDatabase, ResetPutsARowBackToItsDefaults) {
  Database db = SmallDatabase();
  ResetDbData(db, 0, 1);
  EXPECT_EQ(GetDbInt(db, 0, 1, 0), 5);
  EXPECT_EQ(GetDbInt(db, 0, 1, 2), 9);
  EXPECT_EQ(GetDbText(db, 0, 1, 1), "");
  EXPECT_EQ(GetDbInt(db, 0, 0, 0), 11);
  // Row 2 is just past the last row and row -1 just before the first; both are ignored.
  ResetDbData(db, 0, 2);
  ResetDbData(db, 0, -1);
  EXPECT_TRUE(banner_.Banners().empty()) << "a missing row of an existing type is no error";
  ResetDbData(db, -2, 0);
  ResetDbData(db, 2, 0);
  EXPECT_EQ(BannerLines(), (std::vector<std::string>{FormatGameText(kDbResetNoTypeFormat, -2),
                                                     FormatGameText(kDbResetNoTypeFormat, 2)}));
}

// Each type has a different name mode: 0 takes the stored data names, 1 the first text of the row,
// 2 an earlier type's names, 10000 a linked database, and 77 stands for an unknown mode.
TEST_F(DbDatabase, DataNamesFollowTheTypesNameMode) {
  Database db;
  db.contents.resize(5);
  db.definitions.resize(5);
  db.definitions[0].dataNames = {"a0", "a1"};
  db.definitions[1].dataNames = {"b0", "b1", "b2"};
  db.contents[1].dataNameMode = 1;
  db.contents[1].rows[0].texts = {"row text"};
  db.contents[1].rows.resize(2);
  // A row without texts must give an empty name instead of reading a first text that is not there.
  db.contents[1].rows[1].texts.clear();
  db.definitions[2].dataNames = {"c0", "c1", "c2"};
  db.contents[2].dataNameMode = 2;  // the nearest earlier type not of mode 2 is 1
  db.contents[3].dataNameMode = 10000;
  db.definitions[3].dataNames = {"d0", "d1"};
  db.contents[4].dataNameMode = 77;
  db.definitions[4].dataNames = {"e0"};
  EXPECT_EQ(GetDbDataName(db, 0, 1), "a1");
  EXPECT_EQ(GetDbDataName(db, 1, 0), "row text");
  EXPECT_EQ(GetDbDataName(db, 1, 1), "");
  // Type 1 is of mode 1 itself, but its stored names are used here, not its row texts; it has only
  // two rows, so data 2 can come only from the stored list.
  EXPECT_EQ(GetDbDataName(db, 2, 2), "b2");
  EXPECT_EQ(GetDbDataName(db, 3, 1), kDbNoDataName) << "no database linked";
  Database other;
  other.definitions.resize(1);
  other.definitions[0].dataNames = {"x0", "x1"};
  // The link is a plain pointer, so other has to outlive the lookups through it.
  db.nameLinks[0] = &other;
  EXPECT_EQ(GetDbDataName(db, 3, 1), "x1");
  // An unknown mode gives an empty name, although "e0" is stored.
  EXPECT_EQ(GetDbDataName(db, 4, 0), "");
  EXPECT_EQ(GetDbDataName(db, 0, 2), kDbNoDataName);
  EXPECT_EQ(GetDbDataName(db, -1, 0), kDbNoDataName);

  // With every type in mode 2 the search backwards runs out of types and has to end with the
  // fallback name.
  Database allTwo;
  allTwo.contents.resize(2);
  allTwo.definitions.resize(2);
  allTwo.contents[0].dataNameMode = allTwo.contents[1].dataNameMode = 2;
  EXPECT_EQ(GetDbDataName(allTwo, 1, 0), kDbNoDataName);
  EXPECT_EQ(GetDbTypeName(db, 9), kDbNoDataName);
  EXPECT_EQ(GetDbContentName(db, 0, 4), kDbNoDataName);
  // Type 0 still has its constructed contents here: content 0 is of kind 2, and content 1 does not
  // exist, which gives -1.
  EXPECT_EQ(GetDbContentKind(db, 0, 0), 2);
  EXPECT_EQ(GetDbContentKind(db, 0, 1), -1);
}
