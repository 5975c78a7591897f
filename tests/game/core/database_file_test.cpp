// The database files read back into the records they were written from, in
// both forms; damaged files failing in order; the variable database's save
// record; a database of realistic size.
#include "game/core/database_file.h"
#include "game/core/database_messages.h"
#include "game/core/game_text.h"
#include "game/core/save_buffer.h"
#include "tests/game/core/game_state_fixture.h"
#include "tests/support/byte_writer.h"
#include "tests/support/database_writer.h"

namespace {

// Builds three types that together take the loader through each layout marker the tests know: a
// count (3), -1 and -2. Their content and row counts differ as well, so values read from the wrong
// type or row are unlikely to match by chance. The version goes to both ends of the file, and a
// test that wants them to disagree changes one afterwards.
DbFixture SmallFixture(uint8_t version) {
  DbFixture db;
  db.version = db.endVersion = version;
  db.types.push_back(MakeDbFixtureType(0, 2, 1, 3));
  db.types.push_back(MakeDbFixtureType(1, 0, 2, 2));
  db.types.push_back(MakeDbFixtureType(2, 3, 0, 1));
  // The marker must equal the type's number of contents, here 2 + 1 = 3, because in this layout it
  // is read as the count.
  db.types[0].layoutMarker = 3;  // older layout: the item count stands first
  db.types[1].layoutMarker = -1;
  db.types[2].layoutMarker = -2;
  // Only a marker of -2 or below carries this mode, so type 2 is the one type where a nonzero
  // value can come back.
  db.types[2].dataNameMode = 1;
  db.types[0].itemCodes[0] = 1000;  // (already) the older layout's count is the item count
  return db;
}

// Compares every type field by field with the fixture it was written from. The size assertions
// come first because the loops index both sides with one counter. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void ExpectLoaded(const Database& loaded, const DbFixture& fixture) {
  ASSERT_EQ(loaded.contents.size(), fixture.types.size());
  ASSERT_EQ(loaded.definitions.size(), fixture.types.size());
  EXPECT_EQ(loaded.version, fixture.version);
  for (size_t t = 0; t < fixture.types.size(); ++t) {
    const DbFixtureType& want = fixture.types[t];
    const DbTypeContents& contents = loaded.contents[t];
    const DbTypeDefinition& definition = loaded.definitions[t];
    EXPECT_EQ(contents.itemCodes, want.itemCodes);
    // A count in the marker's place is loaded as -2, while negative markers are kept: 3 gives -2,
    // -1 stays -1 and -2 stays -2.
    EXPECT_EQ(contents.formatMarker, want.layoutMarker < 0 ? want.layoutMarker : -2);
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
    // The older form has no defaults or notes, so the loader has to fill in one zero and one empty
    // note for each content. Lists and flags are compared for the newer form only.
    if (fixture.version == kDbVersionOld) {
      EXPECT_EQ(definition.contentDefaults, std::vector<int32_t>(n, 0));
      EXPECT_EQ(definition.contentNotes, std::vector<std::string>(n));
    } else {
      EXPECT_EQ(definition.contentDefaults, want.defaults);
      EXPECT_EQ(definition.contentNotes, want.notes);
      EXPECT_EQ(definition.contentTextLists, want.textLists);
      EXPECT_EQ(definition.contentValueLists, want.valueLists);
      // Goes by the number of flags the fixture wrote; loaded flags beyond that are not compared.
      for (size_t f = 0; f < want.flags.size(); ++f) EXPECT_EQ(definition.contentFlags[f], want.flags[f]);
    }
  }
}

std::string Damaged(const char* base) { return FormatGameText(kDbDamagedFormat, base); }

using DbFiles = GameState;

}  // namespace

// Writes the same fixture four ways, two versions by two sets of keys, and expects identical
// records. Each pass overwrites both files, so every load sees a matching pair.
TEST_F(DbFiles, BothFormsReadBackIntoTheirRecords) {
  for (uint8_t version : {kDbVersionOld, kDbVersionNew}) {
    for (bool plain : {false, true}) {
      const DbFixture fixture = SmallFixture(version);
      DataFileKeys keys;
      if (plain) keys = {{0, 0, 0}, 0x55};  // plain files are never checked
      folder_.Write("Data/BasicData/DataBase.dat", WriteDatabaseDat(fixture, keys));
      folder_.Write("Data/BasicData/DataBase.project", WriteDatabaseProject(fixture));
      Database db;
      ASSERT_TRUE(LoadDatabase(db, kUserDatabaseName)) << int(version) << plain;
      ExpectLoaded(db, fixture);
    }
  }
  // Checked once after all four loads, since the hooks gather messages over the whole test.
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(DbFiles, EachDatabaseReadsItsProjectInTheFormOfItsOwnFiles) {
  // The system database is of the newer form, the variable database of the
  // older one: reading the system database after the variable one must not
  // change how the variable database's ".project" is read from a save.
  PutDatabaseFiles(folder_, kVariableDatabaseName, SmallFixture(kDbVersionOld));
  PutDatabaseFiles(folder_, kSystemDatabaseName, SmallFixture(kDbVersionNew));
  ASSERT_TRUE(LoadDatabase(TheVariableDatabase, kVariableDatabaseName));
  ASSERT_TRUE(LoadDatabase(TheSystemDatabase, kSystemDatabaseName));
  EXPECT_EQ(TheVariableDatabase.version, kDbVersionOld);
  EXPECT_EQ(TheSystemDatabase.version, kDbVersionNew);

  // Changes a value after loading, so that 4444 can reach the fresh database only through the save
  // and not from the files on disk.
  SetDbIntItem(TheVariableDatabase, 0, 2, 0, 4444);
  SaveBuffer save;
  WriteVariableDb(TheVariableDatabase, save);
  // Writing and reading share one cursor, so it must go back to the start of the record before the
  // read.
  save.cursor = 0;
  Database fresh;
  // The fresh database has loaded no files and knows no version of its own, so the caller passes
  // the one to read by.
  ASSERT_TRUE(ReadVariableDb(fresh, save, TheVariableDatabase.version));
  EXPECT_EQ(GetDbInt(fresh, 0, 2, 0), 4444);
  ASSERT_EQ(fresh.definitions.size(), 3u);
  EXPECT_EQ(fresh.definitions[1].name, "Type1");
  EXPECT_EQ(fresh.definitions[2].dataNames, TheVariableDatabase.definitions[2].dataNames);
  EXPECT_EQ(fresh.definitions[0].contentDefaults, std::vector<int32_t>(3, 0)) << "the older form has none";
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}

// Writes one record, then reads each shorter prefix of it and finally the whole. A short read must
// raise the buffer's overrun flag, and the full read must leave it clear.
TEST_F(DbFiles, TheSaveRecordReadsBackAndFailsOnEveryShortBuffer) {
  PutDatabaseFiles(folder_, kVariableDatabaseName, SmallFixture(kDbVersionNew));
  ASSERT_TRUE(LoadDatabase(TheVariableDatabase, kVariableDatabaseName));
  SaveBuffer save;
  WriteVariableDb(TheVariableDatabase, save);
  EXPECT_EQ(save.buffer[0], 111);
  // Type 1 was written to disk with marker -1, which a load keeps, yet it holds -2 here: saving
  // also converts the database in memory.
  for (const DbTypeContents& c : TheVariableDatabase.contents) EXPECT_EQ(c.formatMarker, -2);
  const std::vector<uint8_t> whole = save.buffer;
  // Runs from an empty buffer to one byte short; the complete record is read separately below.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SaveBuffer shortSave;
    shortSave.buffer.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    Database db;
    ReadVariableDb(db, shortSave, kDbVersionNew);
    EXPECT_TRUE(shortSave.overrun) << "cut at " << cut;
  }
  SaveBuffer full;
  full.buffer = whole;
  Database db;
  EXPECT_TRUE(ReadVariableDb(db, full, kDbVersionNew));
  EXPECT_FALSE(full.overrun);
  EXPECT_EQ(db.contents[1].rows, TheVariableDatabase.contents[1].rows);
}

// Keeps the project whole and cuts only the ".dat", from an empty file to one byte short, so each
// failure comes from reading the ".dat".
TEST_F(DbFiles, ADatTruncatedAnywhereFailsWithItsMessage) {
  const DbFixture fixture = SmallFixture(kDbVersionNew);
  const std::string dat = WriteDatabaseDat(fixture);
  folder_.Write("Data/BasicData/DataBase.project", WriteDatabaseProject(fixture));
  for (size_t cut = 0; cut < dat.size(); ++cut) {
    folder_.Write("Data/BasicData/DataBase.dat", dat.substr(0, cut));
    Database db;
    // Boxes pile up over the passes, so the count before the load is what shows that this cut
    // added exactly one.
    const size_t boxes = hooks_.MessageBoxes().size();
    EXPECT_FALSE(LoadDatabase(db, kUserDatabaseName)) << "cut at " << cut;
    ASSERT_EQ(hooks_.MessageBoxes().size(), boxes + 1) << "cut at " << cut;
    EXPECT_EQ(hooks_.MessageBoxes().back().text, Damaged(kUserDatabaseName));
    EXPECT_EQ(hooks_.MessageBoxes().back().caption, "MsgBox");
  }
  EXPECT_TRUE(banner_.Banners().empty());
}

// The counterpart for the project: the ".dat" stays whole, and both versions are tried because
// their project files hold different fields.
TEST_F(DbFiles, AProjectTruncatedAnywhereFailsWithItsMessage) {
  for (uint8_t version : {kDbVersionOld, kDbVersionNew}) {
    const DbFixture fixture = SmallFixture(version);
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

// Each case spoils one thing in a fresh fixture, so a refusal has a single cause. The message
// field tells whether a box is expected: a wrong leading version is refused silently, the other
// cases with one box.
TEST_F(DbFiles, WrongCountsAndVersionsAreRefusedInOrder) {
  struct Case {
    const char* what;
    void (*damage)(DbFixture&);
    bool message;
  };
  const Case cases[] = {
      {"leading version", [](DbFixture& db) { db.version = 0xC2; }, false},
      {"end version", [](DbFixture& db) { db.endVersion = 0x00; }, true},
      {"flag count over 100",
       [](DbFixture& db) { db.types[0].flags.assign(101, 0); }, true},
      {"more defaults than contents",
       [](DbFixture& db) { db.types[1].defaults.push_back(1); }, true},
      {"more notes than contents", [](DbFixture& db) { db.types[2].notes.push_back("x"); }, true},
  };
  for (const Case& c : cases) {
    DbFixture fixture = SmallFixture(kDbVersionNew);
    // The damage comes before either file is written, so both are made from the same spoiled
    // fixture.
    c.damage(fixture);
    folder_.Write("Data/BasicData/DataBase.dat", WriteDatabaseDat(fixture));
    folder_.Write("Data/BasicData/DataBase.project", WriteDatabaseProject(fixture));
    Database db;
    const size_t boxes = hooks_.MessageBoxes().size();
    EXPECT_FALSE(LoadDatabase(db, kUserDatabaseName)) << c.what;
    EXPECT_EQ(hooks_.MessageBoxes().size(), boxes + (c.message ? 1 : 0)) << c.what;
  }
}

// Patches counts straight into the file's bytes, since a fixture would have to hold that many rows
// or types to write them itself.
TEST_F(DbFiles, RowCountsAndTypeCountsBeyondTheFileAreRefused) {
  for (int32_t count : {-1, 0x40000000, 70000}) {
    DbFixture fixture = SmallFixture(kDbVersionNew);
    // With a single type left, and its items and rows cleared, the row count is the last field
    // before the end version, which the offset below relies on.
    fixture.types.resize(1);
    fixture.types[0].itemCodes.clear();  // rows of no contents take no bytes
    fixture.types[0].rowNumbers.clear();
    fixture.types[0].rowTexts.clear();
    std::string body = DatabaseDatBody(fixture);
    ByteWriter out;
    out.U32(static_cast<uint32_t>(count));
    // The body ends with the four-byte row count and the one-byte end version, so the count starts
    // five bytes from the end.
    body.replace(body.size() - 5, 4, out.Take());  // the row count before the end version
    folder_.Write("Data/BasicData/DataBase.dat", WriteDataFile(body, kDataFileHeader));
    folder_.Write("Data/BasicData/DataBase.project", WriteDatabaseProject(fixture));
    Database db;
    EXPECT_FALSE(LoadDatabase(db, kUserDatabaseName)) << count;
  }
  // The type count, and the first type's item count (older layout).
  for (size_t at : {1, 5}) {
    std::string body = DatabaseDatBody(SmallFixture(kDbVersionNew));
    // Read low byte first, these bytes are 0x3FFFFFFF, a large positive number. Offset 1 is just
    // past the version byte, where the type count stands; offset 5 is the first type's marker,
    // which is taken as an item count because it is not negative.
    body.replace(at, 4, std::string("\xFF\xFF\xFF\x3F", 4));
    folder_.Write("Data/BasicData/DataBase.dat", WriteDataFile(body, kDataFileHeader));
    Database db;
    EXPECT_FALSE(LoadDatabase(db, kUserDatabaseName)) << at;
    if (at == 1) {
      EXPECT_TRUE(db.contents.empty()) << "nothing is sized to a count the file cannot hold";
    }
  }
}

// No database files are written here. The test hooks turn the end of the process into a
// ProcessExit exception, so the exit code and the message can be checked afterwards.
TEST_F(DbFiles, AMissingFileEndsTheProcessWithItsMessage) {
  try {
    Database db;
    LoadDatabase(db, kSystemDatabaseName);
    FAIL() << "the process did not end";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  ASSERT_EQ(hooks_.MessageBoxes().size(), 1u);
  // Both files are absent and the message names the ".dat".
  EXPECT_EQ(hooks_.MessageBoxes()[0].text,
            FormatGameText(kDbMissingFileFormat, "Data\\BasicData\\SysDataBase.dat"));
  EXPECT_EQ(hooks_.MessageBoxes()[0].caption, kReadErrorCaption);
}

// Loads 100 types of 1000 rows by 20 contents, two million values, and samples the first, a middle
// and the last type and row.
TEST_F(DbFiles, ADatabaseOfRealisticSizeLoads) {
  DbFixture fixture;
  for (int t = 0; t < 100; ++t) fixture.types.push_back(MakeDbFixtureType(t, 12, 8, 1000));
  PutDatabaseFiles(folder_, kUserDatabaseName, fixture);
  ASSERT_TRUE(LoadDatabase(TheUserDatabase, kUserDatabaseName));
  EXPECT_EQ(GetDbTypeCount(TheUserDatabase), 100);
  for (int t : {0, 57, 99}) {
    EXPECT_EQ(GetDbDataCount(TheUserDatabase, t), 1000);
    EXPECT_EQ(GetDbContentCount(TheUserDatabase, t), 20);
    for (int row : {0, 500, 999}) {
      const auto& want = fixture.types[static_cast<size_t>(t)];
      for (int c = 0; c < 20; ++c) {
        const int32_t code = want.itemCodes[static_cast<size_t>(c)];
        // An item code holds the kind in its thousands and the slot in the rest: 1011 is number
        // slot 11, 2003 is text slot 3. Numbers and texts are stored apart, so the slot differs
        // from the content's index.
        const size_t slot = static_cast<size_t>(code % 1000);
        if (code / 1000 == 1) {
          EXPECT_EQ(GetDbInt(TheUserDatabase, t, row, c), want.rowNumbers[static_cast<size_t>(row)][slot]);
        } else {
          EXPECT_EQ(GetDbText(TheUserDatabase, t, row, c), want.rowTexts[static_cast<size_t>(row)][slot]);
        }
      }
    }
    EXPECT_EQ(GetDbDataName(TheUserDatabase, t, 999), "Type" + std::to_string(t) + "/data999");
  }
  EXPECT_TRUE(banner_.Banners().empty());
}
