/*
 * Turns one fixture description into the two files of a database: the rows go to the ".dat" body,
 * the names and other definitions to the ".project". Both walk the same list of types, which keeps
 * their order and count in step. Counts come from the vectors' sizes and nothing is cross-checked,
 * so a type filled by hand must be consistent in itself; MakeDbFixtureType builds one that is.
 */
#include "tests/support/game_files/database_writer.h"

#include "tests/support/game_files/byte_writer.h"
#include "tests/support/game_files/temp_game_folder.h"

namespace {

void Texts(ByteWriter& out, const std::vector<std::string>& texts) {
  out.U32(static_cast<uint32_t>(texts.size()));
  for (const auto& t : texts) out.Text(t);
}

void TypeDefinition(ByteWriter& out, const DbFixtureType& type, uint8_t version) {
  out.Text(type.name);
  Texts(out, type.contentNames);
  Texts(out, type.dataNames);
  out.Text(type.note);
  // The 0xC0 form ends after the note; any other version goes on with the flags, notes, lists and
  // defaults.
  if (version == 0xC0) return;
  out.U32(static_cast<uint32_t>(type.flags.size()));
  for (uint8_t f : type.flags) out.U8(f);
  Texts(out, type.notes);
  out.U32(static_cast<uint32_t>(type.textLists.size()));
  for (const auto& list : type.textLists) Texts(out, list);
  out.U32(static_cast<uint32_t>(type.valueLists.size()));
  for (const auto& list : type.valueLists) {
    out.U32(static_cast<uint32_t>(list.size()));
    for (int32_t v : list) out.U32(static_cast<uint32_t>(v));
  }
  out.U32(static_cast<uint32_t>(type.defaults.size()));
  for (int32_t v : type.defaults) out.U32(static_cast<uint32_t>(v));
}

// The prefix followed by the number.
std::string Named(std::string prefix, int n) { return prefix.append(std::to_string(n)); }

}  // namespace

void PutDbTypeContents(ByteWriter& out, const DbFixtureType& type) {
  // A marker of 0 or more is not written at all, so the item count comes first. Its sign bit is
  // clear, which tells it apart from a negative marker.
  if (type.layoutMarker < 0) {
    out.U32(static_cast<uint32_t>(type.layoutMarker));
    if (type.layoutMarker <= -2) out.U32(static_cast<uint32_t>(type.dataNameMode));
  }
  out.U32(static_cast<uint32_t>(type.itemCodes.size()));
  for (int32_t code : type.itemCodes) out.U32(static_cast<uint32_t>(code));
  out.U32(static_cast<uint32_t>(type.rowNumbers.size()));
  // Rows carry no slot counts of their own, so each must hold as many numbers and texts as the
  // item codes announce. The texts are indexed by the numbers' row, so a type with only texts
  // still needs an empty number list for each row.
  for (size_t r = 0; r < type.rowNumbers.size(); ++r) {
    for (int32_t n : type.rowNumbers[r]) out.U32(static_cast<uint32_t>(n));
    for (const auto& t : type.rowTexts[r]) out.Text(t);
  }
}

std::string DatabaseDatBody(const DbFixture& db) {
  ByteWriter out;
  out.U8(db.version);
  out.U32(static_cast<uint32_t>(db.types.size()));
  for (const auto& type : db.types) PutDbTypeContents(out, type);
  out.U8(db.endVersion);
  return out.Take();
}

std::string WriteDatabaseDat(const DbFixture& db, const DataFileKeys& keys) {
  return WriteDataFile(DatabaseDatBody(db), kDataFileHeader, keys);
}

std::string WriteDatabaseProject(const DbFixture& db) {
  ByteWriter out;
  out.U32(static_cast<uint32_t>(db.types.size()));
  for (const auto& type : db.types) TypeDefinition(out, type, db.version);
  return out.Take();
}

DbFixtureType MakeDbFixtureType(int type, int numbers, int texts, int rows) {
  DbFixtureType t;
  t.name = Named("Type", type);
  t.note = std::string("note of ").append(t.name);
  const int contents = numbers + texts;
  // Numbers and texts interleaved while both remain, so slots and contents differ.
  int n = 0, x = 0;
  for (int c = 0; c < contents; ++c) {
    // Even positions take a number and odd ones a text until either kind runs out. Three numbers
    // and one text give the codes 1000, 2000, 1001, 1002.
    const bool takeNumber = (c % 2 == 0 && n < numbers) || x >= texts;
    t.itemCodes.push_back(takeNumber ? 1000 + n++ : 2000 + x++);
    t.contentNames.push_back(Named(t.name + "/content", c));
    t.notes.push_back(Named("note", c));
    t.textLists.push_back({Named("a", c)});
    t.valueLists.push_back({c, -c});
    t.defaults.push_back(c * 7 - 3);
  }
  t.flags.assign(static_cast<size_t>(contents), 1);
  for (int r = 0; r < rows; ++r) {
    t.dataNames.push_back(Named(t.name + "/data", r));
    std::vector<int32_t> nums;
    // Type, row and slot can be read back from the value: type 2, row 0, slot 1 gives 200001. This
    // holds for fewer than 1000 rows and 100 numbers.
    for (int i = 0; i < numbers; ++i) nums.push_back(type * 100000 + r * 100 + i);
    std::vector<std::string> txts;
    for (int i = 0; i < texts; ++i) {
      std::string text = "text ";
      for (int part : {type, r, i}) text.append(std::to_string(part)).append(":");
      txts.push_back(std::move(text));
    }
    t.rowNumbers.push_back(std::move(nums));
    t.rowTexts.push_back(std::move(txts));
  }
  return t;
}

DbFixture SmallDbFixture(uint8_t version) {
  DbFixture db;
  db.version = db.endVersion = version;
  db.types.push_back(MakeDbFixtureType(0, 2, 1, 3));
  db.types.push_back(MakeDbFixtureType(1, 0, 2, 2));
  db.types.push_back(MakeDbFixtureType(2, 3, 0, 1));
  // The 3 never reaches the file; any value of 0 or more would select the same layout.
  db.types[0].layoutMarker = 3;
  db.types[1].layoutMarker = -1;
  db.types[2].layoutMarker = -2;
  db.types[2].dataNameMode = 1;
  return db;
}

void PutDatabaseFiles(const TempGameFolder& folder, const std::string& base, const DbFixture& db) {
  folder.Write("Data/" + base + ".dat", WriteDatabaseDat(db));
  folder.Write("Data/" + base + ".project", WriteDatabaseProject(db));
}
