// The database files read back into the records they were written from, in
// both forms; damaged files failing in order; the variable database's save
// record; a database of realistic size.
#include "game/data/files/database_file.h"
#include "game/data/files/save_buffer.h"
#include "game/data/records/database_texts.h"
#include "game/data/records/game_text.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/game_files/database_writer.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

// Compares a loaded database with the fixture its files were written from, type by type. An ASSERT
// here leaves this helper alone and not the calling test, so the caller goes on after a size
// mismatch.
void ExpectLoaded(const Database& loaded, const DbFixture& fixture) {
  ASSERT_EQ(loaded.contents.size(), fixture.types.size());
  ASSERT_EQ(loaded.definitions.size(), fixture.types.size());
  EXPECT_EQ(loaded.version, fixture.version);
  for (size_t t = 0; t < fixture.types.size(); ++t) {
    const DbFixtureType& want = fixture.types[t];
    const DbTypeContents& contents = loaded.contents[t];
    const DbTypeDefinition& definition = loaded.definitions[t];
    EXPECT_EQ(contents.itemCodes, want.itemCodes);
    // A marker of 0 or more stands for the older record layout, which stores no marker; the loaded
    // type then keeps the -2 it was constructed with. Negative markers come back as written.
    EXPECT_EQ(contents.formatMarker, want.layoutMarker < 0 ? want.layoutMarker : -2);
    // The data-name mode is in the file from marker -2 downwards. A type with marker -1 must load
    // with mode 0 even if the fixture has another value.
    EXPECT_EQ(contents.dataNameMode, want.layoutMarker <= -2 ? want.dataNameMode : 0);
    ASSERT_EQ(contents.rows.size(), want.rowNumbers.size());
    for (size_t r = 0; r < contents.rows.size(); ++r) {
      EXPECT_EQ(contents.rows[r].numbers, want.rowNumbers[r]);
      EXPECT_EQ(contents.rows[r].texts, want.rowTexts[r]);
    }
    EXPECT_EQ(definition.name, want.name);
    EXPECT_EQ(definition.typeNote, want.note);
    EXPECT_EQ(definition.dataNames, want.dataNames);
    EXPECT_EQ(definition.contentNames, want.contentNames);
    const size_t n = want.contentNames.size();
    // The older form ends a type after its note. Defaults and notes are still sized to the
    // contents, with 0 and empty texts, so that they can be indexed by content.
    if (fixture.version == kDbVersionOld) {
      EXPECT_EQ(definition.contentDefaults, std::vector<int32_t>(n, 0));
      EXPECT_EQ(definition.contentNotes, std::vector<std::string>(n));
    } else {
      EXPECT_EQ(definition.contentDefaults, want.defaults);
      EXPECT_EQ(definition.contentNotes, want.notes);
      EXPECT_EQ(definition.contentTextLists, want.textLists);
      EXPECT_EQ(definition.contentValueLists, want.valueLists);
      // The loaded flags can be longer than the list in the file, so the comparison runs over the
      // fixture's entries and not over the whole containers.
      for (size_t f = 0; f < want.flags.size(); ++f) EXPECT_EQ(definition.contentFlags[f], want.flags[f]);
    }
  }
}

std::string Damaged(const char* base) { return FormatGameText(kDbDamagedFormat, base); }

using DbFiles = GameState;

}  // namespace

TEST_F(DbFiles, BothFormsReadBackIntoTheirRecords) {
  for (uint8_t version : {kDbVersionOld, kDbVersionNew}) {
    // Two versions, each scrambled by the writer's default keys or plain, make four loads into a
    // fresh Database.
    for (bool plain : {false, true}) {
      const DbFixture fixture = SmallDbFixture(version);
      DataFileKeys keys;
      if (plain) keys = {{0, 0, 0}, 0x55};  // plain files are never checked
      folder_.Write("Data/BasicData/DataBase.dat", WriteDatabaseDat(fixture, keys));
      folder_.Write("Data/BasicData/DataBase.project", WriteDatabaseProject(fixture));
      Database db;
      ASSERT_TRUE(LoadDatabase(db, kUserDatabaseName)) << int(version) << plain;
      ExpectLoaded(db, fixture);
    }
  }
  // Checked once behind the loops: none of the four loads may have reported anything.
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(DbFiles, EachDatabaseReadsItsProjectInTheFormOfItsOwnFiles) {
  // The system database is of the newer form, the variable database of the
  // older one: reading the system database after the variable one must not
  // change how the variable database's ".project" is read from a save.
  PutDatabaseFiles(folder_, kVariableDatabaseName, SmallDbFixture(kDbVersionOld));
  PutDatabaseFiles(folder_, kSystemDatabaseName, SmallDbFixture(kDbVersionNew));
  // The order matters. The variable database is loaded first, so a version kept in one shared
  // place would be overwritten by the system database before the save is read below.
  ASSERT_TRUE(LoadDatabase(*TheVariableDatabase, kVariableDatabaseName));
  ASSERT_TRUE(LoadDatabase(*TheSystemDatabase, kSystemDatabaseName));
  EXPECT_EQ(TheVariableDatabase->version, kDbVersionOld);
  EXPECT_EQ(TheSystemDatabase->version, kDbVersionNew);

  // Changes a number in memory after loading. Finding 4444 later proves that the rows came from
  // the save record and not from the ".dat" on disk.
  SetDbIntItem(*TheVariableDatabase, 0, 2, 0, 4444);
  SaveBuffer save;
  WriteVariableDb(*TheVariableDatabase, save);
  // Writing leaves the cursor behind the record; reading has to start at its marker byte.
  save.cursor = 0;
  Database fresh;
  // The record carries no version of its own, so the caller passes the one the database was loaded
  // with. It decides how the ".project" on disk is parsed for the definitions.
  ASSERT_TRUE(ReadVariableDb(fresh, save, TheVariableDatabase->version));
  EXPECT_EQ(GetDbInt(fresh, 0, 2, 0), 4444);
  ASSERT_EQ(fresh.definitions.size(), 3u);
  EXPECT_EQ(fresh.definitions[1].name, "Type1");
  EXPECT_EQ(fresh.definitions[2].dataNames, TheVariableDatabase->definitions[2].dataNames);
  EXPECT_EQ(fresh.definitions[0].contentDefaults, std::vector<int32_t>(3, 0)) << "the older form has none";
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}

TEST_F(DbFiles, TheSaveRecordReadsBackAndFailsOnEveryShortBuffer) {
  PutDatabaseFiles(folder_, kVariableDatabaseName, SmallDbFixture(kDbVersionNew));
  ASSERT_TRUE(LoadDatabase(*TheVariableDatabase, kVariableDatabaseName));
  SaveBuffer save;
  WriteVariableDb(*TheVariableDatabase, save);
  // The record opens with the marker byte 111, followed by the type count and the types.
  EXPECT_EQ(save.buffer[0], 111);
  // Writing puts every type in the marker -2 form, and the database in memory is changed to match,
  // whatever layout its ".dat" had.
  for (const DbTypeContents& c : TheVariableDatabase->contents) EXPECT_EQ(c.formatMarker, -2);
  const std::vector<uint8_t> whole(save.buffer.begin(), save.buffer.end());
  // Every proper prefix of the record is tried, from no bytes to one byte short. The return value
  // is left aside here because it can be true for a short record; the overrun flag is what reports
  // the cut.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SaveBuffer shortSave;
    shortSave.buffer.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    Database db;
    ReadVariableDb(db, shortSave, kDbVersionNew);
    EXPECT_TRUE(shortSave.overrun) << "cut at " << cut;
  }
  // The uncut record is the counterpart: it must read without setting the flag, or the loop above
  // would prove nothing.
  SaveBuffer full;
  full.buffer.assign(whole.begin(), whole.end());
  Database db;
  EXPECT_TRUE(ReadVariableDb(db, full, kDbVersionNew));
  EXPECT_FALSE(full.overrun);
  EXPECT_EQ(db.contents[1].rows, TheVariableDatabase->contents[1].rows);
}

// Short of its type count, or of room for its types (8 bytes each at
// least), the record fails; past that, a type cut short leaves the overrun
// flag for the caller, and the definitions still come from the ".project"
// and give the result.
TEST_F(DbFiles, TheSaveRecordTakesTheDefinitionsOnceItsTypeCountIsRead) {
  PutDatabaseFiles(folder_, kVariableDatabaseName, SmallDbFixture(kDbVersionNew));
  ASSERT_TRUE(LoadDatabase(*TheVariableDatabase, kVariableDatabaseName));
  SaveBuffer save;
  WriteVariableDb(*TheVariableDatabase, save);
  // This makes 29 bytes. With 28, the count of 3 is read but 23 bytes remain where three types
  // need at least 24, so the record is refused. With 29 it is accepted, although the types
  // themselves are still cut short.
  const size_t counted = 1 + 4 + 3 * 8;  // marker, type count, three types
  for (size_t cut = 0; cut < save.buffer.size(); ++cut) {
    SaveBuffer shortSave;
    shortSave.buffer.assign(save.buffer.begin(), save.buffer.begin() + static_cast<std::ptrdiff_t>(cut));
    Database db;
    EXPECT_EQ(ReadVariableDb(db, shortSave, kDbVersionNew), cut >= counted) << "cut at " << cut;
    EXPECT_TRUE(shortSave.overrun) << "cut at " << cut;
    // A refused record must not have touched the definitions, so they stay empty; an accepted one
    // has all three from the ".project".
    EXPECT_EQ(db.definitions.size(), cut >= counted ? 3u : 0u) << "cut at " << cut;
  }
}

TEST_F(DbFiles, ADatTruncatedAnywhereFailsWithItsMessage) {
  const DbFixture fixture = SmallDbFixture(kDbVersionNew);
  const std::string dat = WriteDatabaseDat(fixture);
  // The ".project" stays whole during the loop, so each failure comes from the cut ".dat".
  folder_.Write("Data/BasicData/DataBase.project", WriteDatabaseProject(fixture));
  for (size_t cut = 0; cut < dat.size(); ++cut) {
    folder_.Write("Data/BasicData/DataBase.dat", dat.substr(0, cut));
    Database db;
    // The boxes add up over the loop. Counting them before each load shows that this cut raised
    // exactly one, and makes the last entry below the one it raised.
    const size_t boxes = hooks_.MessageBoxes().size();
    EXPECT_FALSE(LoadDatabase(db, kUserDatabaseName)) << "cut at " << cut;
    ASSERT_EQ(hooks_.MessageBoxes().size(), boxes + 1) << "cut at " << cut;
    EXPECT_EQ(hooks_.MessageBoxes().back().text, Damaged(kUserDatabaseName));
    EXPECT_EQ(hooks_.MessageBoxes().back().caption, "MsgBox");
  }
  // A cut file is reported by the message box alone; the banner of a wrong check byte must not
  // appear as well.
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(DbFiles, AProjectTruncatedAnywhereFailsWithItsMessage) {
  // The two forms put different fields behind the type note, so each has its own places to be cut.
  // The ".dat" goes with the version because the ".project" does not name its form itself.
  for (uint8_t version : {kDbVersionOld, kDbVersionNew}) {
    const DbFixture fixture = SmallDbFixture(version);
    const std::string project = WriteDatabaseProject(fixture);
    folder_.Write("Data/BasicData/DataBase.dat", WriteDatabaseDat(fixture));
    for (size_t cut = 0; cut < project.size(); ++cut) {
      folder_.Write("Data/BasicData/DataBase.project", project.substr(0, cut));
      Database db;
      EXPECT_FALSE(LoadDatabase(db, kUserDatabaseName)) << "cut at " << cut;
      EXPECT_EQ(hooks_.MessageBoxes().back().text, Damaged(kUserDatabaseName));
    }
  }
}

TEST_F(DbFiles, WrongCountsAndVersionsAreRefusedInOrder) {
  struct Case {
    const char* what;
    // Changes a fresh fixture before the files are written. A plain function pointer is enough,
    // since the lambdas capture nothing.
    void (*damage)(DbFixture&);
    // Whether the failed load shows a message box. A wrong leading version fails silently, while
    // the other cases raise one box.
    bool message;
  };
  // clang-format off
  const Case cases[] = {
      {"leading version", [](DbFixture& db) { db.version = 0xC2; }, false},
      {"end version", [](DbFixture& db) { db.endVersion = 0x00; }, true},
      {"flag count over 100",
       [](DbFixture& db) { db.types[0].flags.assign(101, 0); }, true},
      {"more defaults than contents",
       [](DbFixture& db) { db.types[1].defaults.push_back(1); }, true},
      {"more notes than contents", [](DbFixture& db) { db.types[2].notes.push_back("x"); }, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Built anew for each case, so that the damage of one does not carry over to the next.
    DbFixture fixture = SmallDbFixture(kDbVersionNew);
    c.damage(fixture);
    folder_.Write("Data/BasicData/DataBase.dat", WriteDatabaseDat(fixture));
    folder_.Write("Data/BasicData/DataBase.project", WriteDatabaseProject(fixture));
    Database db;
    const size_t boxes = hooks_.MessageBoxes().size();
    EXPECT_FALSE(LoadDatabase(db, kUserDatabaseName)) << c.what;
    // Counts the boxes of this load alone: one more for the cases with a message, none for the
    // leading version.
    EXPECT_EQ(hooks_.MessageBoxes().size(), boxes + (c.message ? 1 : 0)) << c.what;
  }
}

TEST_F(DbFiles, RowCountsAndTypeCountsBeyondTheFileAreRefused) {
  // A negative count, a huge one, and 70000, which is modest enough to be allocated without
  // trouble and must be refused all the same.
  for (int32_t count : {-1, 0x40000000, 70000}) {
    DbFixture fixture = SmallDbFixture(kDbVersionNew);
    // One type without contents or rows leaves the row count as the last item before the end
    // version. Since such rows take no bytes, the size of the file alone cannot show that the
    // count is wrong.
    fixture.types.resize(1);
    fixture.types[0].itemCodes.clear();  // rows of no contents take no bytes
    fixture.types[0].rowNumbers.clear();
    fixture.types[0].rowTexts.clear();
    std::string body = DatabaseDatBody(fixture);
    ByteWriter out;
    out.U32(static_cast<uint32_t>(count));
    // The body ends with the 4 bytes of the row count and 1 byte of end version, so the count
    // starts 5 bytes before the end.
    body.replace(body.size() - 5, 4, out.Take());  // the row count before the end version
    // The header is put on after the change, so it belongs to the altered body.
    folder_.Write("Data/BasicData/DataBase.dat", WriteDataFile(body, kDataFileHeader));
    folder_.Write("Data/BasicData/DataBase.project", WriteDatabaseProject(fixture));
    Database db;
    EXPECT_FALSE(LoadDatabase(db, kUserDatabaseName)) << count;
  }
  // The type count, and the first type's item count (older layout).
  for (size_t at : {1, 5}) {
    // Byte 0 of the body is the version, bytes 1 to 4 are the type count, and the first type
    // starts at 5 with its item count.
    std::string body = DatabaseDatBody(SmallDbFixture(kDbVersionNew));
    // The bytes are 0x3FFFFFFF with the lowest first, a positive number that a test for negative
    // counts would let through.
    body.replace(at, 4, std::string("\xFF\xFF\xFF\x3F", 4));
    folder_.Write("Data/BasicData/DataBase.dat", WriteDataFile(body, kDataFileHeader));
    Database db;
    EXPECT_FALSE(LoadDatabase(db, kUserDatabaseName)) << at;
    // For the type count the refusal has to come before the contents are resized. At offset 5 the
    // types have already been set up, so nothing is asked of them.
    if (at == 1) {
      EXPECT_TRUE(db.contents.empty()) << "nothing is sized to a count the file cannot hold";
    }
  }
}

TEST_F(DbFiles, AMissingFileEndsTheProcessWithItsMessage) {
  try {
    Database db;
    // The test writes no files, so the load finds none. It ends the process instead of returning
    // false, which arrives here as an exception.
    LoadDatabase(db, kSystemDatabaseName);
    FAIL() << "the process did not end";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  ASSERT_EQ(hooks_.MessageBoxes().size(), 1u);
  // The message names the path with backslashes, while the tests write their files with forward
  // slashes.
  EXPECT_EQ(hooks_.MessageBoxes()[0].text, FormatGameText(kDbMissingFileFormat, "Data\\BasicData\\SysDataBase.dat"));
  EXPECT_EQ(hooks_.MessageBoxes()[0].caption, kReadErrorCaption);
}

TEST_F(DbFiles, ADatabaseOfRealisticSizeLoads) {
  DbFixture fixture;
  // 100 types of 20 contents and 1000 rows hold two million values. The loops below sample the
  // first, a middle and the last type and row, where an offset gone wrong would show.
  for (int t = 0; t < 100; ++t) fixture.types.push_back(MakeDbFixtureType(t, 12, 8, 1000));
  PutDatabaseFiles(folder_, kUserDatabaseName, fixture);
  ASSERT_TRUE(LoadDatabase(*TheUserDatabase, kUserDatabaseName));
  EXPECT_EQ(GetDbTypeCount(*TheUserDatabase), 100);
  for (int t : {0, 57, 99}) {
    EXPECT_EQ(GetDbDataCount(*TheUserDatabase, t), 1000);
    EXPECT_EQ(GetDbContentCount(*TheUserDatabase, t), 20);
    for (int row : {0, 500, 999}) {
      const auto& want = fixture.types[static_cast<size_t>(t)];
      for (int c = 0; c < 20; ++c) {
        const int32_t code = want.itemCodes[static_cast<size_t>(c)];
        // An item code holds the kind in its thousands and the slot in the rest: 1003 is slot 3 of
        // a row's numbers, 2000 is slot 0 of its texts.
        const size_t slot = static_cast<size_t>(code % 1000);
        if (code / 1000 == 1) {
          EXPECT_EQ(GetDbInt(*TheUserDatabase, t, row, c), want.rowNumbers[static_cast<size_t>(row)][slot]);
        } else {
          EXPECT_EQ(GetDbText(*TheUserDatabase, t, row, c), want.rowTexts[static_cast<size_t>(row)][slot]);
        }
      }
    }
    // Row 999 is the last, so its name is right only if all names before it were read in full.
    EXPECT_EQ(GetDbDataName(*TheUserDatabase, t, 999), "Type" + std::to_string(t) + "/data999");
  }
  EXPECT_TRUE(banner_.Banners().empty());
}

// Files spelled byte by byte from the layout, not by the fixture writer.
// The ".dat" is stored plain (key bytes 0, 3 and 9 all 0), so its wrong
// check byte at 2 is never compared. It holds one type in each record
// layout: the older one (item count first), marker -1 (no data-name mode)
// and marker -2 (with the mode).
TEST_F(DbFiles, HandBuiltFilesReadAsTheLayoutDescribes) {
  // Text lengths count the closing zero: 'ab' is stored with 3, the empty text with 1. A row holds
  // its numbers first and then its texts, whatever the order of the codes: with number 0, text 0,
  // number 1 the first row is 11, 12, 'ab'.
  folder_.Write("Data/BasicData/DataBase.dat",
                HexBytes("00 11 99 00 22 33 44 55 66 00"                       // header
                         "C1  03 00 00 00"                                     // version, typeCount
                         "03 00 00 00  E8 03 00 00  D0 07 00 00  E9 03 00 00"  // 3 codes: number 0, text 0, number 1
                         "02 00 00 00"                                         // 2 rows
                         "0B 00 00 00  0C 00 00 00  03 00 00 00 'ab' 00"       // 11, 12, "ab"
                         "15 00 00 00  16 00 00 00  01 00 00 00 00"            // 21, 22, ""
                         "FF FF FF FF  01 00 00 00  D0 07 00 00"               // marker -1, 1 code: text 0
                         "01 00 00 00  02 00 00 00 'x' 00"                     // 1 row: "x"
                         "FE FF FF FF  01 00 00 00"                            // marker -2, data-name mode 1
                         "01 00 00 00  E8 03 00 00"                            // 1 code: number 0
                         "01 00 00 00  F9 FF FF FF"                            // 1 row: -7
                         "C1"));                                               // end version
  // Each list has its own count in front. The two files need not agree on them: T1 names no
  // contents and no data here, while its part of the ".dat" has one code and one row, and the load
  // still succeeds.
  folder_.Write("Data/BasicData/DataBase.project",
                HexBytes("03 00 00 00"          // typeCount
                         "03 00 00 00 'T0' 00"  // name
                         "03 00 00 00  03 00 00 00 'n0' 00  03 00 00 00 't1' 00  03 00 00 00 'n2' 00"
                         "02 00 00 00  03 00 00 00 'd0' 00  03 00 00 00 'd1' 00"
                         "03 00 00 00 'nt' 00"                                                  // type note
                         "03 00 00 00  01 02 03"                                                // flags
                         "03 00 00 00  02 00 00 00 'a' 00  01 00 00 00 00  02 00 00 00 'c' 00"  // notes
                         "03 00 00 00  01 00 00 00 02 00 00 00 'x' 00  00 00 00 00"             // text lists
                         "             02 00 00 00 02 00 00 00 'y' 00 02 00 00 00 'z' 00"
                         "03 00 00 00  01 00 00 00 05 00 00 00  00 00 00 00  00 00 00 00"  // value lists
                         "03 00 00 00  28 00 00 00  00 00 00 00  5A 00 00 00"              // defaults 40, 0, 90
                         "03 00 00 00 'T1' 00  00 00 00 00  00 00 00 00  01 00 00 00 00"   // no contents, no data
                         "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
                         "03 00 00 00 'T2' 00  00 00 00 00  01 00 00 00  02 00 00 00 'd' 00  01 00 00 00 00"
                         "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"));
  Database db;
  ASSERT_TRUE(LoadDatabase(db, kUserDatabaseName));
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
  ASSERT_EQ(db.contents.size(), 3u);
  const DbTypeContents& older = db.contents[0];
  EXPECT_EQ(older.itemCodes, (std::vector<int32_t>{1000, 2000, 1001}));
  EXPECT_EQ(older.formatMarker, -2) << "the older layout keeps the constructed marker";
  EXPECT_EQ(older.dataNameMode, 0);
  // Numbers and texts are kept apart in a row, so the second row has 21 and 22 beside one empty
  // text, and not three entries.
  EXPECT_EQ(older.rows, (std::vector<DbDataRow>{{{11, 12}, {"ab"}}, {{21, 22}, {""}}}));
  EXPECT_EQ(db.contents[1].formatMarker, -1);
  // Marker -1 stores no mode, so the mode stays 0 and the next number in the file is the item
  // count.
  EXPECT_EQ(db.contents[1].dataNameMode, 0);
  EXPECT_EQ(db.contents[1].rows, (std::vector<DbDataRow>{{{}, {"x"}}}));
  EXPECT_EQ(db.contents[2].formatMarker, -2);
  EXPECT_EQ(db.contents[2].dataNameMode, 1);
  EXPECT_EQ(db.contents[2].rows, (std::vector<DbDataRow>{{{-7}, {}}}));

  ASSERT_EQ(db.definitions.size(), 3u);
  const DbTypeDefinition& t0 = db.definitions[0];
  EXPECT_EQ(t0.name, "T0");
  EXPECT_EQ(t0.contentNames, (std::vector<std::string>{"n0", "t1", "n2"}));
  EXPECT_EQ(t0.dataNames, (std::vector<std::string>{"d0", "d1"}));
  EXPECT_EQ(t0.typeNote, "nt");
  // Three flags were stored; the entry behind them must still be 0.
  EXPECT_EQ(std::vector<uint8_t>(t0.contentFlags.begin(), t0.contentFlags.begin() + 4),
            (std::vector<uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(t0.contentNotes, (std::vector<std::string>{"a", "", "c"}));
  EXPECT_EQ(t0.contentTextLists, (std::vector<std::vector<std::string>>{{"x"}, {}, {"y", "z"}}));
  EXPECT_EQ(t0.contentValueLists, (std::vector<std::vector<int32_t>>{{5}, {}, {}}));
  EXPECT_EQ(t0.contentDefaults, (std::vector<int32_t>{40, 0, 90}));
  EXPECT_EQ(db.definitions[1].name, "T1");
  EXPECT_EQ(db.definitions[2].dataNames, std::vector<std::string>{"d"});

  // Read through the accessors.
  EXPECT_EQ(GetDbInt(db, 0, 1, 2), 22);
  // Content 1 has code 2000, which leads to text slot 0 of the row. Content 2 above has code 1001
  // and so reads number slot 1, the 22 of the second row.
  EXPECT_EQ(GetDbText(db, 0, 0, 1), "ab");
  EXPECT_EQ(GetDbInt(db, 2, 0, 0), -7);
  EXPECT_EQ(GetDbDataName(db, 2, 0), "") << "mode 1: the row's first text, and it has none";
  // With mode 0 the name comes from the ".project" and not from the row.
  EXPECT_EQ(GetDbDataName(db, 0, 1), "d1");
  EXPECT_TRUE(banner_.Banners().empty());
  EXPECT_EQ(GetDbInt(db, 0, 2, 2), 90) << "beyond the rows: the content's default";
}

TEST_F(DbFiles, AHandBuiltOlderFormProjectEndsEachTypeAfterItsNote) {
  // The first 10 bytes are the header with all keys 0, so the body is read as it stands. It holds
  // one type in the older layout with two number contents and one row, 1 and 2.
  folder_.Write("Data/BasicData/DataBase.dat",
                HexBytes("00 00 00 00 00 00 00 00 00 00  C0  01 00 00 00"
                         "02 00 00 00  E8 03 00 00  E9 03 00 00  01 00 00 00  01 00 00 00  02 00 00 00"
                         "C0"));
  // The second type follows straight after the note 'nt'. Read in the newer form, the length of
  // the name 'T1' would be taken for the flag count.
  folder_.Write("Data/BasicData/DataBase.project",
                HexBytes("02 00 00 00"
                         "03 00 00 00 'T0' 00  02 00 00 00  03 00 00 00 'n0' 00  03 00 00 00 'n1' 00"
                         "01 00 00 00  03 00 00 00 'd0' 00  03 00 00 00 'nt' 00"
                         "03 00 00 00 'T1' 00  00 00 00 00  00 00 00 00  01 00 00 00 00"));
  Database db;
  ASSERT_TRUE(LoadDatabase(db, kUserDatabaseName));
  EXPECT_EQ(db.version, kDbVersionOld);
  // The definitions follow the ".project" and its count of 2, although the ".dat" holds one type.
  ASSERT_EQ(db.definitions.size(), 2u);
  EXPECT_EQ(db.definitions[0].typeNote, "nt");
  EXPECT_EQ(db.definitions[0].contentDefaults, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(db.definitions[0].contentNotes, std::vector<std::string>(2));
  // The name is right only if nothing was read between the first type's note and this type.
  EXPECT_EQ(db.definitions[1].name, "T1");
  EXPECT_EQ(GetDbInt(db, 0, 0, 1), 2);
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}

TEST_F(DbFiles, TheSaveRecordIsWrittenByteForByteAsDescribed) {
  Database db;
  db.contents.resize(1);
  db.contents[0].formatMarker = 3;  // written as -2 whatever it was
  db.contents[0].itemCodes = {1000, 2000};
  // One row with the number 5 and the text "q", matching the two codes 1000 and 2000.
  db.contents[0].rows = {{{5}, {"q"}}};
  const std::string want = HexBytes(
      "6F  01 00 00 00"                        // marker 111, typeCount
      "FE FF FF FF  00 00 00 00"               // format marker -2, data-name mode 0
      "02 00 00 00  E8 03 00 00  D0 07 00 00"  // codes
      "01 00 00 00  05 00 00 00  02 00 00 00 'q' 00");
  SaveBuffer save;
  WriteVariableDb(db, save);
  EXPECT_EQ(std::string(save.buffer.begin(), save.buffer.end()), want);
  // Writing changes the database it is given as well: the 3 set above is now -2, in step with the
  // bytes.
  EXPECT_EQ(db.contents[0].formatMarker, -2);

  SaveBuffer read;
  read.buffer.assign(want.begin(), want.end());
  // Skips the marker byte and the 4 bytes of the type count, because ReadDbTypeContents starts at
  // a single type's format marker.
  read.cursor = 5;
  DbTypeContents got;
  ASSERT_TRUE(ReadDbTypeContents(got, read));
  EXPECT_EQ(got.itemCodes, db.contents[0].itemCodes);
  EXPECT_EQ(got.rows, db.contents[0].rows);
  // The type is the last thing in the record, so the cursor must stand at its end, 39 bytes in,
  // with nothing left over or read twice.
  EXPECT_EQ(static_cast<size_t>(read.cursor), want.size());
}
