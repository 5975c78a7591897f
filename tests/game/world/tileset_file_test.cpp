// "BasicData\TileSetData.dat" read into the tileset list: both versions with
// any key bytes, hand-spelled files, and every way a file can fail.
#include "game/world/tileset.h"
#include "tests/game/world/world_test_files.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/mutation_run.h"

namespace {

using TilesetFile = WorldFiles;

// The tileset that reading the fixture has to give. For the byte-flag version just the low 8 bits
// of each flag are expected back, so 0x140 becomes 0x40; for the other version the flags are
// compared whole.
Tileset Expected(const TilesetFixture& fixture, uint8_t version) {
  Tileset t;
  t.name = fixture.name;
  t.imageNames = fixture.images;
  t.tags = fixture.tags;
  t.flags = fixture.flags;
  if (version == kTilesetVersionByteFlags) {
    for (uint32_t& flag : t.flags) flag &= 0xFF;
  }
  return t;
}

// A list whose first entry carries a known name. A read that refuses the file before it touches
// the list leaves that name in place, so a test can tell an unchanged list from one that was
// filled or reset.
TilesetList ListWithOneNamed(const std::string& name) {
  TilesetList list;
  list.entries[0].name = name;
  return list;
}

}  // namespace

TEST_F(TilesetFile, BothVersionsReadFieldForFieldWithAnyKeyBytes) {
  // Besides a key of zeros and one without any, two keys mix zero and nonzero bytes. A reader that
  // looked at a single key byte to decide whether the file is scrambled would take one of these
  // for plain.
  const DataFileKeys keyChoices[] = {{{0, 0, 0}}, {{0x35, 0x9C, 0xE1}}, {{0, 0, 7}}, {{255, 1, 0}}};
  for (uint8_t version : {kTilesetVersionByteFlags, kTilesetVersionWordFlags}) {
    for (const DataFileKeys& keys : keyChoices) {
      SCOPED_TRACE(testing::Message() << std::hex << int(version) << " keys " << int(keys.key[0]) << " "
                                      << int(keys.key[1]) << " " << int(keys.key[2]));
      const TilesetFileFixture fixture = TwoTilesetFixture(version);
      PutTilesets(fixture, keys);
      TilesetList list = ListWithOneNamed("before");
      ASSERT_TRUE(ReadTilesetFile(list, kTilesetFileName));
      // An assertion, because the next two lines index entries 0 and 1.
      ASSERT_EQ(CountTilesets(list), 2);
      EXPECT_EQ(list.entries[0], Expected(fixture.tilesets[0], version));
      EXPECT_EQ(list.entries[1], Expected(fixture.tilesets[1], version));
    }
  }
  EXPECT_TRUE(Boxes().empty());

  TilesetFileFixture empty;
  PutTilesets(empty);
  TilesetList list;
  ASSERT_TRUE(ReadTilesetFile(list, kTilesetFileName));
  EXPECT_EQ(CountTilesets(list), 0) << "a count of 0 empties the list";
}

// Spelled from the format: a 10-byte header (key bytes 0 at 0, 3 and 9, so
// stored plain and never verified: the check byte 0xEE at 2 is wrong), the
// version, the count, one record and the end byte 0xCF.
TEST_F(TilesetFile, HandSpelledFilesOfBothVersions) {
  const std::string header = "00 5A EE 00 5A 5A 00 5A 00 00";
  // A string is stored as a length that counts its closing zero, then its bytes: 'ab' has length
  // 3, 'c.png' has 6, and an empty name is length 1 with a lone zero byte. Eight image names
  // follow the tileset's name, so imageNames[7] below is the last one.
  const std::string record =
      "03000000 'ab' 00   06000000 'c.png' 00   01000000 00  01000000 00  01000000 00"
      "01000000 00  01000000 00  01000000 00  01000000 00   FF   02000000 05 06   00";
  struct Case {
    const char* flags;
    std::vector<uint32_t> expected;
  };
  // The key is the version byte in hex. Both versions store the count 2 first, then CF has one
  // byte for each flag and D0 four, lowest byte first: 40010000 reads as 0x140, which would not
  // fit in a byte.
  const std::pair<std::string, Case> cases[] = {
      {"CF", {"02000000 90 0F", {0x90, 0x0F}}},
      {"D0", {"02000000 40010000 0F000000", {0x140, 0x0F}}},
  };
  for (const auto& [version, c] : cases) {
    SCOPED_TRACE(version);
    folder_.Write("Data/BasicData/TileSetData.dat",
                  HexBytes(header + version + " 01000000 " + record + c.flags + " CF"));
    TilesetList list;
    ASSERT_TRUE(ReadTilesetFile(list, kTilesetFileName));
    ASSERT_EQ(CountTilesets(list), 1);
    const Tileset& t = list.entries[0];
    EXPECT_EQ(t.name, "ab");
    EXPECT_EQ(t.imageNames[0], "c.png");
    EXPECT_EQ(t.imageNames[7], "");
    EXPECT_EQ(t.tags, (std::vector<uint8_t>{5, 6}));
    EXPECT_EQ(t.flags, c.expected);
  }
  EXPECT_TRUE(banner_.Banners().empty());
}

// Every failure of the file, with what it shows and what the list holds
// afterwards. Counts and lengths are bounded by the bytes that remain: none
// of them sizes anything beyond the file.
TEST_F(TilesetFile, FailuresAsOneTable) {
  const TilesetFileFixture good = TwoTilesetFixture(kTilesetVersionWordFlags);
  const std::string body = TilesetFileBody(good);
  const auto withBody = [](std::string plainBody) { return WriteDataFile(plainBody, kDataFileHeader); };
  // Overwrites four bytes in a copy of the plain body, lowest byte first, and only then builds the
  // file around it. patched(1, 3) puts 03 00 00 00 over the record count, for example.
  const auto patched = [&](size_t at, uint32_t value) {
    std::string b = body;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
    return withBody(b);
  };
  TilesetFileFixture wrongMarker = good;
  wrongMarker.tilesets[1].marker = 0xFE;
  TilesetFileFixture wrongEnd = good;
  wrongEnd.endByte = 0xD0;
  TilesetFileFixture longNames = good;
  longNames.tilesets[0].name = std::string(3000, 'n');
  longNames.tilesets[1].images[3] = std::string(1500, 'i');
  // Offsets in the plain body: version 0, count 1, the first name's length 5.
  const std::string failed = kTilesetFailedText + " | " + kTilesetFailedCaption + " | " + std::to_string(MB_OKCANCEL);
  const std::string recordBox = kTilesetRecordText + " |  | " + std::to_string(MB_OK);
  struct Case {
    const char* what;
    std::string file;  // "-" for no file
    bool result;
    std::vector<std::string> boxes;
    int entries;  // -1: the list is unchanged
  };
  // The last column shows when the list is sized. A count of 3 with two records stored fails but
  // leaves 3 entries, so the list takes its size before the records are read, while 2^31 - 1 is
  // refused with the list untouched. A wrong record marker shows its box and the read still
  // succeeds.
  const Case cases[] = {
      {"missing (first: no file written yet)", "-", false, {}, -1},
      {"version byte unknown", withBody("\xC0" + body.substr(1)), false, {}, -1},
      {"shorter than its header", std::string("\x01\x02\x03", 3), false, {}, -1},
      {"only the header", WriteDataFile("", kDataFileHeader), false, {}, -1},
      {"wrong marker in a record: read on", WriteTilesetFile(wrongMarker), true, {recordBox}, 2},
      {"names beyond 1023 bytes", WriteTilesetFile(longNames), true, {}, 2},
      {"wrong end byte", WriteTilesetFile(wrongEnd), false, {failed}, 2},
      {"no end byte", withBody(body.substr(0, body.size() - 1)), false, {failed}, 2},
      {"cut inside the second record", withBody(body.substr(0, body.size() - 9)), false, {failed}, 2},
      {"count of 2^31 - 1", patched(1, 0x7FFFFFFF), false, {failed}, -1},
      {"count one more than stored", patched(1, 3), false, {failed}, 3},
      {"name length -1", patched(5, 0xFFFFFFFF), false, {failed}, 2},
      {"name length past the end", patched(5, static_cast<uint32_t>(body.size())), false, {failed}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file != "-") folder_.Write("Data/BasicData/TileSetData.dat", c.file);
    TilesetList list = ListWithOneNamed("before");
    // The recorded boxes pile up over the cases, so the number before the read marks where this
    // case's own begin.
    const size_t shown = hooks_.MessageBoxes().size();
    AllocationWatch allocations;
    EXPECT_EQ(ReadTilesetFile(list, kTilesetFileName), c.result);
    // The limit is 1,048,576 bytes, so a list or name sized straight from a damaged field such as
    // 2^31 - 1 would show up here.
    EXPECT_LT(allocations.Largest(), size_t{1} << 20);
    EXPECT_EQ(Boxes(shown), c.boxes);
    if (c.entries < 0) {
      EXPECT_EQ(list, ListWithOneNamed("before"));
    } else {
      EXPECT_EQ(CountTilesets(list), c.entries);
    }
  }
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(TilesetFile, AWrongCheckByteEndsTheProcessWithCode1) {
  const TilesetFileFixture fixture = TwoTilesetFixture(kTilesetVersionByteFlags);
  PutTilesets(fixture, {{0x35, 0x9C, 0xE1}, 0x00});
  TilesetList list;
  // The end of the process arrives as a thrown ProcessExit, which lets the test go on and look at
  // the banner. FAIL is reached only if the read returns.
  try {
    ReadTilesetFile(list, kTilesetFileName);
    FAIL() << "the process did not end";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_NE(banner_.Banners()[0].lines[0].find("Data\\BasicData\\TileSetData.dat"), std::string::npos);

  // The check byte is the same wrong one as before and only the key bytes differ, so success here
  // comes from the keys alone.
  PutTilesets(fixture, {{0, 0, 0}, 0x00});
  EXPECT_TRUE(ReadTilesetFile(list, kTilesetFileName)) << "a plain file is not verified";
}
