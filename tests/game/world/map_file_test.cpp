// Map files read into the map data: plain and scrambled, field for field, a
// hand-spelled file, every way a file can fail, and a large map.
#include "game/world/map_file.h"
#include "tests/game/world/world_test_files.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/mutation_run.h"

namespace {

using MapFile = WorldFiles;

MapEvent NamedEvent(int32_t id, const std::string& name, int32_t x, int32_t y) {
  MapEvent event(id);
  event.name = name;
  event.x = x;
  event.y = y;
  return event;
}

// Events out of id order, two with the same id, one of three pages.
std::vector<MapEvent> MixedEvents() {
  MapEvent big = NamedEvent(9, "three pages", 4, 2);
  big.pageCount = 3;
  big.pages.resize(3);
  big.pages[1].graphicName = "Chara\\door.png";
  big.pages[2].commands = {Cmd({101, 3}, {"hello"}), MoveCmd(Route({Step(1), Step(40, {2})})), Cmd({0})};
  big.pages[2].commandCount = 3;
  big.headerBytes = {1, 2, 3};
  std::vector<MapEvent> events = {big, NamedEvent(5, "first five", 0, 0), NamedEvent(1, "one", 6, 1),
                                  NamedEvent(5, "second five", 1, 1)};
  for (MapEvent& event : events) {
    for (EventPage& page : event.pages) page.commandCount = static_cast<int32_t>(page.commands.size());
  }
  return events;
}

// A map data whose every field differs from a cleared one.
MapData Junk() {
  MapData map;
  map.eventIds[3] = 1;
  map.header.name = "junk";
  map.events = {MapEvent(4)};
  return map;
}

MapData Cleared() {
  MapData map;
  map.tiles = {};
  return map;
}

}  // namespace

TEST_F(MapFile, PlainAndScrambledFilesReadFieldForField) {
  const DataFileKeys keyChoices[] = {{{0, 0, 0}}, {{0x35, 0x9C, 0xE1}}, {{0, 9, 0}}};
  for (const DataFileKeys& keys : keyChoices) {
    SCOPED_TRACE(int(keys.key[1]));
    MapFileFixture fixture = MakeMapFixture(7, 4, MixedEvents());
    fixture.version = 7;
    fixture.endMarker = 0x00;
    PutMap("Maps\\Field.mps", fixture, keys);
    MapData map = Junk();
    ASSERT_TRUE(ReadMapFile(map, "Maps\\Field.mps"));
    EXPECT_EQ(map.header, fixture.header);
    EXPECT_EQ(map.tiles, fixture.tiles);
    EXPECT_EQ(map.eventIds, (std::array<uint8_t, 1024>{}));
    std::vector<std::string> names;
    for (const MapEvent& event : map.events) names.push_back(event.name);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "first five", "second five", "three pages"}))
        << "sorted by id, equal ids in file order";
    EXPECT_EQ(map.events[3], fixture.events[0]);
    EXPECT_EQ(map.events[3].pages.size(), 3u);
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(banner_.Banners().empty());
}

// Spelled from the format and scrambled by hand with the key bytes 1, 2, 3
// (at 0, 3 and 9 of the 20-byte header; the check byte 0x9E, the 8-bit sum
// of the plain body, at 2; filler 0x5A). The plain body:
//   64000000 65                                version 100, marker
//   04000000 'Tst' 00 01000000 02000000 01000000 02000000
//                                              name, tileset 1, 2 x 1 tiles, 2 events
//   05000000 0A000000  A0860100 12120300  E8030000 A0860100
//                                              layers 0, 1, 2: x 0 then x 1
//   6F 39300000 07000000 02000000 'A' 00 01000000 00000000 01000000 00000000
//     79 FFFFFFFF 01000000 00 08 01 FF 00 03 20202020 (8 x 00000000)
//     03 04 05 01 40 02 00000000 01000000 01 00000000 00 00 00 03000000 000102 7A
//   70                                         event 7 at (1, 0), one page
//   6F 39300000 02000000 01000000 00 00000000 00000000 00000000 01000000 09 70
//                                              event 2, no pages stored
//   66
TEST_F(MapFile, HandSpelledScrambledFile) {
  folder_.Write("Data/Spelled.mps", HexBytes("01 5A 9E 02 5A 5A 00 5A 00 03 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 64 04 06 06"
                                             "64 06 06 07 01 51 74 72 06 05 04 02 02 00 05 01 07 02 06 00 03 04 04 04"
                                             "03 01 01 05 04 08 07 01 07 A6 85 03 03 17 12 04 00 EB 01 01 05 A1 84 07"
                                             "06 68 3D 35 05 02 00 00 01 00 05 00 07 03 42 02 01 05 07 05 05 01 04 03"
                                             "07 07 01 00 07 03 04 04 7D FE FC FE FC 07 03 07 02 02 0D 00 FF 00 01 24"
                                             "26 27 27 07 01 01 07 00 04 05 02 07 07 04 02 02 02 03 02 04 02 03 04 04"
                                             "01 06 05 03 02 02 04 00 02 05 06 07 03 02 00 42 01 02 06 02 05 05 00 02"
                                             "05 05 00 06 00 03 04 00 04 04 01 00 03 01 02 07 7F 76 6D 39 31 05 07 05"
                                             "03 02 05 00 00 05 06 05 06 01 02 00 06 03 03 00 00 00 01 03 00 05 03 06"
                                             "0E 71 67"));
  MapData map;
  ASSERT_TRUE(ReadMapFile(map, "Spelled.mps"));
  EXPECT_TRUE(banner_.Banners().empty()) << "the check byte holds";
  EXPECT_EQ(map.header.name, "Tst");
  EXPECT_EQ(map.header.tileset, 1);
  EXPECT_EQ(map.header.width, 2);
  EXPECT_EQ(map.header.height, 1);
  EXPECT_EQ(map.tiles[0].CellCount(), 2u);
  EXPECT_EQ(map.tiles[0][0][0], 5);
  EXPECT_EQ(map.tiles[0][1][0], 10);
  EXPECT_EQ(map.tiles[1][0][0], 100000);
  EXPECT_EQ(map.tiles[1][1][0], 201234);
  EXPECT_EQ(map.tiles[2][0][0], 1000);
  EXPECT_EQ(map.tiles[2][1][0], 100000);
  ASSERT_EQ(map.events.size(), 2u);
  EXPECT_EQ(map.events[0].id, 2);
  EXPECT_EQ(map.events[0].headerBytes, (std::vector<uint8_t>{9}));
  EXPECT_EQ(map.events[0].pages.size(), 1u) << "the constructed page stays";
  const MapEvent& seven = map.events[1];
  EXPECT_EQ(seven.id, 7);
  EXPECT_EQ(seven.name, "A");
  EXPECT_EQ(seven.x, 1);
  EXPECT_EQ(seven.y, 0);
  ASSERT_EQ(seven.pages.size(), 1u);
  EXPECT_EQ(seven.pages[0].direction, 8);
  EXPECT_EQ(seven.pages[0].condition.trigger, 3);
  EXPECT_EQ(seven.pages[0].route.moveType, 1);
  EXPECT_EQ(seven.pages[0].route.options, 0x40);
  EXPECT_EQ(seven.pages[0].pageBytes, (std::vector<uint8_t>{0, 1, 2}));
}

// Every failure, with its message: a missing or unnamed file, and files that
// are damaged or whose sizes, counts and lengths do not fit, stored plain
// (read in pieces) and scrambled (read whole). Each gives false with the map
// data cleared; none allocates beyond the file's size.
TEST_F(MapFile, FailuresAsOneTable) {
  const MapFileFixture good = MakeMapFixture(3, 2, MixedEvents());
  const std::string body = MapFileBody(good);
  // The header's fields in the plain body: the name's length at 5, then
  // the name "Fixture map" and its zero, tileset, width, height, event count.
  constexpr size_t kName = 5, kWidth = 5 + 4 + 12 + 4, kHeight = kWidth + 4, kEvents = kHeight + 4;
  const auto patched = [&](std::vector<std::pair<size_t, uint32_t>> fields) {
    std::string b = body;
    for (const auto& [at, value] : fields) {
      for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
    }
    return b;
  };
  MapFileFixture wrongMarker = good;
  wrongMarker.marker = 0x66;
  const size_t tilesEnd = kEvents + 4 + 3 * 3 * 2 * 4;
  const std::string damaged =
      MapDamagedText("Maps\\x.mps") + " | " + kMapDamagedCaption + " | " + std::to_string(MB_OK);
  const std::string okCancel = " | " + kReadErrorCaptionText + " | " + std::to_string(MB_OKCANCEL);
  enum Kind { kBody, kRawFile, kNoFile };
  struct Case {
    const char* what;
    const char* name;
    Kind kind;
    std::string bytes;  // the plain body, or the whole file
    std::string box;
  };
  const Case cases[] = {
      {"missing", "Maps\\none.mps", kNoFile, "", MapMissingText("Data\\Maps\\none.mps") + okCancel},
      {"no file name", "", kNoFile, "", kMapUnnamedText + okCancel},
      {"shorter than its header", "Maps\\x.mps", kRawFile, std::string(19, '\x01'), damaged},
      {"empty", "Maps\\x.mps", kRawFile, "", damaged},
      {"only the header", "Maps\\x.mps", kBody, "", damaged},
      {"wrong marker", "Maps\\x.mps", kBody, MapFileBody(wrongMarker), damaged},
      {"cut in the header", "Maps\\x.mps", kBody, body.substr(0, kWidth + 2), damaged},
      {"cut in the tiles", "Maps\\x.mps", kBody, body.substr(0, tilesEnd - 5), damaged},
      {"cut in an event", "Maps\\x.mps", kBody, body.substr(0, tilesEnd + 40), damaged},
      {"cut before the end byte", "Maps\\x.mps", kBody, body.substr(0, body.size() - 1), damaged},
      {"width 0", "Maps\\x.mps", kBody, patched({{kWidth, 0}}), damaged},
      {"height -1", "Maps\\x.mps", kBody, patched({{kHeight, 0xFFFFFFFF}}), damaged},
      {"12 x W x H past 2^32", "Maps\\x.mps", kBody, patched({{kWidth, 0x10000}, {kHeight, 0x10000}}), damaged},
      {"W x H past 2^62", "Maps\\x.mps", kBody, patched({{kWidth, 0x7FFFFFFF}, {kHeight, 0x7FFFFFFF}}), damaged},
      {"one more tile row than stored", "Maps\\x.mps", kBody, patched({{kHeight, 3}}), damaged},
      {"name length -1", "Maps\\x.mps", kBody, patched({{kName, 0xFFFFFFFF}}), damaged},
      {"name length 2^31 - 1", "Maps\\x.mps", kBody, patched({{kName, 0x7FFFFFFF}}), damaged},
      {"event count 2^31 - 1", "Maps\\x.mps", kBody, patched({{kEvents, 0x7FFFFFFF}}), damaged},
      {"event count -1", "Maps\\x.mps", kBody, patched({{kEvents, 0xFFFFFFFF}}), damaged},
      {"one more event than stored", "Maps\\x.mps", kBody, patched({{kEvents, 5}}), damaged},
  };
  for (const DataFileKeys keys : {DataFileKeys{{0, 0, 0}}, DataFileKeys{{0x35, 0x9C, 0xE1}}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (keys.key[0] ? ", scrambled" : ", plain"));
      if (c.kind != kNoFile) {
        folder_.Write(std::string("Data/") + c.name,
                      c.kind == kRawFile ? c.bytes : WriteDataFile(c.bytes, kLongDataFileHeader, keys));
      }
      const size_t shown = hooks_.MessageBoxes().size();
      MapData map = Junk();
      AllocationWatch allocations;
      EXPECT_FALSE(ReadMapFile(map, c.name));
      EXPECT_LT(allocations.Largest(), size_t{1} << 20);
      EXPECT_EQ(Boxes(shown), std::vector<std::string>{c.box});
      EXPECT_EQ(map, Cleared());
    }
  }
  EXPECT_TRUE(banner_.Banners().empty()) << "no damaged-data exit for any of them";
}

TEST_F(MapFile, AWrongCheckByteEndsTheProcessWithCode1) {
  const MapFileFixture fixture = MakeMapFixture(3, 2, MixedEvents());
  PutMap("Maps\\x.mps", fixture, {{0x35, 0x9C, 0xE1}, 0x00});
  MapData map;
  try {
    ReadMapFile(map, "Maps\\x.mps");
    FAIL() << "the process did not end";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_NE(banner_.Banners()[0].lines[0].find(" Maps\\x.mps "), std::string::npos) << "the relative name";

  PutMap("Maps\\x.mps", fixture, {{0, 0, 0}, 0x00});
  EXPECT_TRUE(ReadMapFile(map, "Maps\\x.mps")) << "a plain file is not verified";
}

// A scrambled map of 660 x 660 tiles, more than 5,120,000 bytes, reads back
// whole.
TEST_F(MapFile, LargeMapsReadBackWhole) {
  const MapFileFixture fixture = MakeMapFixture(660, 660, MixedEvents());
  PutMap("Maps\\big.mps", fixture, {{0x35, 0x9C, 0xE1}});
  ASSERT_GT(folder_.Read("Data/Maps/big.mps").size(), 5'120'000u);

  MapData read = Junk();
  ASSERT_TRUE(ReadMapFile(read, "Maps\\big.mps"));
  EXPECT_TRUE(banner_.Banners().empty()) << "the check byte holds";
  EXPECT_EQ(read.header.eventCount, 4);
  EXPECT_EQ(read.tiles, fixture.tiles);
  std::vector<int32_t> ids;
  for (const MapEvent& event : read.events) ids.push_back(event.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 5, 5, 9}));
}
