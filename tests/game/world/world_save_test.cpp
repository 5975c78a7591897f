// The world's save records: a character, the hero with its followers, and
// the map at save versions 105, 104 and 99. Written by the game and by the
// fixture writer (byte for byte the same), read back, and cut short.
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/system_state.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "tests/game/world/world_test_files.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/game_files/world_save_writer.h"

#include <functional>

namespace {

using WorldSave = WorldFiles;

std::string RecordOf(const Character& character) {
  ByteWriter out;
  PutCharacterRecord(out, character);
  return out.Take();
}

std::string Bytes(const SaveBuffer& save) { return std::string(save.buffer.begin(), save.buffer.end()); }

SaveBuffer BufferOf(const std::string& bytes) {
  SaveBuffer save;
  save.buffer.assign(bytes.begin(), bytes.end());
  return save;
}

Hero BusyHero() {
  Hero hero;
  static_cast<Character&>(hero) = BusyCharacter(0);
  for (int n = 0; n < Hero::kFollowerCount; ++n) hero.followers[static_cast<size_t>(n)] = BusyCharacter(n + 1);
  hero.singleSlotFollowers = 1;
  hero.stepRecorded = 1;
  hero.stepHistory = {2, 4, 0, 9, 6};
  return hero;
}

}  // namespace

TEST_F(WorldSave, ACharacterRecordRoundTripsAndStandsOnItsCell) {
  const Character busy = BusyCharacter(3);
  SaveBuffer save;
  WriteCharacter(busy, save);
  EXPECT_EQ(Bytes(save), RecordOf(busy));

  Character loaded;
  loaded.idleTimer = 40;  // not in the record
  loaded.stepHistory = {8};
  loaded.drawX = 1;
  save.cursor = 0;
  ASSERT_TRUE(ReadCharacter(loaded, save));
  EXPECT_EQ(save.cursor, static_cast<int32_t>(save.buffer.size()));
  EXPECT_EQ(RecordOf(loaded), RecordOf(busy));
  EXPECT_EQ(loaded.drawX, 64 * busy.x);
  EXPECT_EQ(loaded.drawY, 64 * busy.y);
  EXPECT_EQ(loaded.idleTimer, 40);
  EXPECT_EQ(loaded.stepHistory, std::vector<int32_t>{8});
}

// Spelled from the record's layout.
TEST_F(WorldSave, AHandSpelledCharacterRecord) {
  SaveBuffer save = BufferOf(
      HexBytes("05000000 06000000 FFFFFFFF 10000000  00  FFFFFFFF"  // id 5, x 6, y -1, height 16, erased 0, graphic -1
               "0600 'a.png' 00  C800 0100 0400 0200  01 00"      // name; opacity 200, blend 1, direction 4, pattern 2
               "01 02 03 04 05 01 01000000 0C 01 0A000000 01 00"  // route: one command 12 (10)
               "03 03 03 00 03 02 00000000"                       // saved route
               "0200 0300 0400 0500 FFFF 0100  01 00 01"          // move type .. saved index; flags
               "02000000 07000000 F9FFFFFF"));                    // reserved 7, -7
  Character c;
  ASSERT_TRUE(ReadCharacter(c, save));
  EXPECT_EQ(save.cursor, static_cast<int32_t>(save.buffer.size()));
  EXPECT_EQ(c.eventId, 5);
  EXPECT_EQ(c.x, 6);
  EXPECT_EQ(c.y, -1);
  EXPECT_EQ(c.drawY, -64);
  EXPECT_EQ(c.height, 16);
  EXPECT_EQ(c.graphicNumber, -1);
  EXPECT_EQ(c.graphicName, "a.png");
  EXPECT_EQ(c.opacity, 200);
  EXPECT_EQ(c.blendMode, 1);
  EXPECT_EQ(c.direction, 4);
  EXPECT_EQ(c.pattern, 2);
  EXPECT_EQ(c.forcedRoute, 1);
  EXPECT_EQ(c.passThrough, 0);
  EXPECT_EQ(c.route.animationSpeed, 1);
  EXPECT_EQ(c.route.moveType, 4);
  EXPECT_EQ(c.route.routeFlags, 1);
  ASSERT_EQ(c.route.commands.size(), 1u);
  EXPECT_EQ(c.route.commands[0].code, 12);
  EXPECT_EQ(c.route.commands[0].args, std::vector<int32_t>{10});
  EXPECT_EQ(c.savedRoute.routeFlags, 2);
  EXPECT_EQ(c.moveType, 2);
  EXPECT_EQ(c.moveSpeed, 3);
  EXPECT_EQ(c.moveFrequency, 4);
  EXPECT_EQ(c.animationSpeed, 5);
  EXPECT_EQ(c.routeIndex, -1);
  EXPECT_EQ(c.savedRouteIndex, 1);
  EXPECT_EQ(c.directionFixed, 1);
  EXPECT_EQ(c.drawnOnTop, 0);
  EXPECT_EQ(c.facedHeroForEvent, 1);
  EXPECT_EQ(c.reservedList, (std::vector<int32_t>{7, -7}));
}

TEST_F(WorldSave, TheHeroRecordRoundTripsWithItsFiveFollowers) {
  const Hero busy = BusyHero();
  SaveBuffer save;
  WriteHero(busy, save);
  ByteWriter expected;
  PutHeroRecord(expected, busy);
  EXPECT_EQ(Bytes(save), expected.View());

  Hero loaded;
  save.cursor = 0;
  ASSERT_TRUE(ReadHero(loaded, save));
  EXPECT_EQ(RecordOf(loaded), RecordOf(busy));
  ASSERT_EQ(loaded.followers.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(RecordOf(loaded.followers[i]), RecordOf(busy.followers[i]));
  EXPECT_EQ(loaded.singleSlotFollowers, 1);
  EXPECT_EQ(loaded.stepRecorded, 1);
  EXPECT_EQ(loaded.stepHistory, busy.stepHistory);
  EXPECT_EQ(loaded.isParty, 1) << "not in the record";

  // A game of eight-direction sheets, whole-tile steps and five patterns:
  // followers the hero lacks are built by its settings before their
  // records are read.
  TheGameInfo->settings[kSettingSheetDirections] = 8;
  TheGameInfo->settings[kSettingWholeTileSteps] = 1;
  TheGameInfo->settings[kSettingPatterns] = 5;
  Hero into;
  into.followers.resize(3);
  save.cursor = 0;
  ASSERT_TRUE(ReadHero(into, save));
  ASSERT_EQ(into.followers.size(), 5u);
  const Character& added = into.followers[4];
  EXPECT_EQ(RecordOf(added), RecordOf(busy.followers[4]));
  EXPECT_EQ(added.isFollower, 1) << "a new entry is a follower";
  // Of the game's settings, which the record does not hold.
  EXPECT_EQ(added.eightDirectionSheet, 1);
  EXPECT_EQ(added.stepSize, 2);
  EXPECT_EQ(added.restPattern, 2);
  EXPECT_EQ(added.cycleCentre, 2);
}

// The game writes five followers, always: a record with another count is
// damaged, refused before any follower is read.
TEST_F(WorldSave, AHeroRecordWithAnotherFollowerCountIsRefused) {
  for (size_t count : {size_t{0}, size_t{4}, size_t{6}, size_t{7}}) {
    SCOPED_TRACE(count);
    Hero stored = BusyHero();
    stored.followers.resize(count, BusyCharacter(50));
    ByteWriter out;
    PutHeroRecord(out, stored);
    SaveBuffer save = BufferOf(out.Take());
    Hero into;
    EXPECT_FALSE(ReadHero(into, save));
    EXPECT_TRUE(save.overrun) << "damage, as a field that does not fit";
    ASSERT_EQ(into.followers.size(), 5u) << "the list keeps its five";
    EXPECT_EQ(RecordOf(into.followers[0]), RecordOf(Hero().followers[0])) << "no follower read";
  }
}

class MapSave : public WorldFiles {
protected:
  // Map 0, 4 x 3 tiles with two events, loaded; then changed in every saved
  // field.
  void SetUp() override {
    WorldFiles::SetUp();
    SetMapRows({{"Maps\\A.mps"}});
    PutMap("Maps\\A.mps", MakeMapFixture(4, 3, {MapEvent(1), MapEvent(2)}));
    PutTilesets(TwoTilesetFixture(kTilesetVersionWordFlags));
    ResetMapState(*TheMapState);
    ASSERT_TRUE(LoadMap(*TheMapState, 0));
    mapFileTiles_ = TheMapState->map.tiles;
    saved_ = *TheMapState;
    saved_.scrollX = -96;
    saved_.scrollY = 1 << 20;
    saved_.map.tiles[1][3][2] = 123456;
    saved_.map.tiles[0][0][0] = -7;
    saved_.baseImageName = "MapChip\\other.png";
    saved_.autotileImageNames[6] = "last.png";
    saved_.tileFlags = {0x1FF, 0x40, 0x10F, 0x80};
    static_cast<Character&>(saved_.eventCharacters[0]) = BusyCharacter(10);
    static_cast<Character&>(saved_.eventCharacters[1]) = BusyCharacter(11);
    saved_.reservedList = {5, -5};
  }
  void TearDown() override {
    SaveVersion = kCurrentSaveVersion;
    WorldFiles::TearDown();
  }
  std::string RecordAt(int16_t version) const {
    ByteWriter out;
    PutMapStateRecord(out, saved_, version);
    return out.Take();
  }

  MapState saved_;
  TileLayers mapFileTiles_;
};

// The game writes the record of version 105, whatever version was read.
TEST_F(MapSave, TheWriterWritesVersion105WhateverVersionWasRead) {
  for (int16_t version : {kCurrentSaveVersion, int16_t{99}, int16_t{104}}) {
    SaveVersion = version;
    SaveBuffer save;
    WriteMapState(saved_, save);
    EXPECT_EQ(Bytes(save), RecordAt(105)) << version;
  }
}

TEST_F(MapSave, RecordsOfVersions105_104And99ReadBack) {
  for (int16_t version : {int16_t{105}, int16_t{104}, int16_t{99}}) {
    for (bool reload : {true, false}) {
      SCOPED_TRACE(testing::Message() << "version " << version << (reload ? ", reload" : ", slot"));
      SaveVersion = version;
      SaveBuffer save = BufferOf(RecordAt(version));
      MapState state;
      ResetMapState(state);
      ASSERT_TRUE(ReadMapState(state, save, reload));
      EXPECT_EQ(save.cursor, static_cast<int32_t>(save.buffer.size()));
      EXPECT_EQ(state.mapId, 0);
      EXPECT_EQ(state.scrollX, -96);
      EXPECT_EQ(state.scrollY, 1 << 20);
      if (!reload) {
        EXPECT_EQ(state.map.tiles, MapData().tiles) << "stored tiles are skipped";
      } else if (version >= 105) {
        EXPECT_EQ(state.map.tiles, saved_.map.tiles);
      } else {
        EXPECT_EQ(state.map.tiles, mapFileTiles_) << "no stored tiles: the map file's";
      }
      EXPECT_EQ(state.baseImageName, "MapChip\\other.png");
      EXPECT_EQ(state.autotileImageNames, saved_.autotileImageNames);
      const std::vector<uint32_t> flags =
          version <= 99 ? std::vector<uint32_t>{0xFF, 0x40, 0x0F, 0x80} : saved_.tileFlags;
      EXPECT_EQ(state.tileFlags, flags);
      ASSERT_EQ(state.eventCharacters.size(), 2u) << "grown to the stored count";
      EXPECT_EQ(RecordOf(state.eventCharacters[0]), RecordOf(saved_.eventCharacters[0]));
      EXPECT_EQ(RecordOf(state.eventCharacters[1]), RecordOf(saved_.eventCharacters[1]));
      if (reload) {
        EXPECT_EQ(state.eventCharacters[1].definition, state.map.events[1]) << "rebuilt from the map";
      }
      EXPECT_EQ(state.reservedList, (std::vector<int32_t>{5, -5}));
    }
  }
  EXPECT_TRUE(Boxes().empty());
}

// A save whose map file has since changed size: the stored tiles come back
// in the stored size, the map keeps the size its file gives, and cells the
// stored layers lack read as the empty tile.
TEST_F(MapSave, StoredTilesOfAnotherSizeLeaveTheMapFilesSize) {
  MapState stored = saved_;
  stored.map.header.width = 6;
  stored.map.header.height = 2;
  for (TileLayer& layer : stored.map.tiles) layer = TileLayer(6, 2, 5);
  stored.map.tiles[0][5][1] = 77;
  ByteWriter out;
  PutMapStateRecord(out, stored, 105);
  SaveBuffer save = BufferOf(out.Take());
  ASSERT_TRUE(ReadMapState(*TheMapState, save, true));
  const MapState& state = *TheMapState;
  EXPECT_EQ(GetMapWidth(state), 4);
  EXPECT_EQ(GetMapHeight(state), 3);
  EXPECT_EQ(state.map.tiles, stored.map.tiles);
  EXPECT_EQ(GetChipIndexAt(state, 0, 0, 0), ChipIndexOfTile(5));
  EXPECT_EQ(GetChipIndexAt(state, 2, 4, 0), 0) << "row 2 is not stored";
}

// The map file of the stored id cannot be read any more: the game ends as
// it does when a transfer meets such a map, and the record is still read to
// its end, so the records after it stay in step.
TEST_F(MapSave, AMapFileThatCannotBeReadEndsTheGame) {
  SaveBuffer save = BufferOf(RecordAt(105) + "next");
  SetMapRows({{"Maps\\Gone.mps"}});
  TheSystemState->sceneNumber = kSceneGame;
  ReadMapState(*TheMapState, save, true);
  EXPECT_EQ(TheSystemState->sceneNumber, kSceneQuit);
  EXPECT_FALSE(save.overrun);
  EXPECT_EQ(save.cursor, static_cast<int32_t>(save.buffer.size()) - 4);
  ASSERT_EQ(Boxes().size(), 1u);
}

// Stored tile sizes that cannot be right are refused before anything is
// sized or stepped over, among them one whose byte count (3 layers of
// 4-byte cells) wraps to 32 in 64 bits.
TEST_F(MapSave, StoredTileSizesThatCannotFitAreRefused) {
  struct Size {
    int32_t width, height;
  };
  const Size sizes[] = {{0, 3}, {3, 0}, {-1, 3}, {3, -1}, {4, 100}, {0x7FFFFFFF, 0x7FFFFFFF}, {1824726041, 842443544}};
  for (const Size& size : sizes) {
    for (bool reload : {false, true}) {
      SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << (reload ? ", reload" : ""));
      ByteWriter out;
      out.U32(0);  // map 0
      out.U32(0);  // scroll
      out.U32(0);
      out.U32(static_cast<uint32_t>(size.width));
      out.U32(static_cast<uint32_t>(size.height));
      out.Bytes(std::string(64, '\0'));
      SaveBuffer save = BufferOf(out.Take());
      MapState state;
      ResetMapState(state);
      EXPECT_FALSE(ReadMapState(reload ? *TheMapState : state, save, reload));
      EXPECT_TRUE(save.overrun);
      EXPECT_EQ(save.cursor, 20);
    }
  }
}

// Every record cut at every length fails with the overrun flag set, within
// the buffer, whatever it had read.
TEST_F(MapSave, ShortRecordsFailCleanly) {
  struct Record {
    const char* what;
    int16_t version;
    std::string bytes;
    std::function<bool(SaveBuffer&)> read;
  };
  ByteWriter hero;
  PutHeroRecord(hero, BusyHero());
  // clang-format off
  const Record records[] = {
      {"character", 105, RecordOf(BusyCharacter(1)), [](SaveBuffer& s) { Character c; return ReadCharacter(c, s); }},
      {"hero", 105, hero.Take(), [](SaveBuffer& s) { Hero h; return ReadHero(h, s); }},
      {"map 105", 105, RecordAt(105), [](SaveBuffer& s) { MapState m; return ReadMapState(m, s, false); }},
      {"map 105, reload", 105, RecordAt(105), [](SaveBuffer& s) { return ReadMapState(*TheMapState, s, true); }},
      {"map 104", 104, RecordAt(104), [](SaveBuffer& s) { MapState m; return ReadMapState(m, s, false); }},
      {"map 99", 99, RecordAt(99), [](SaveBuffer& s) { MapState m; return ReadMapState(m, s, false); }},
  };
  // clang-format on
  for (const Record& record : records) {
    SCOPED_TRACE(record.what);
    SaveVersion = record.version;
    for (size_t length = 0; length < record.bytes.size(); ++length) {
      SaveBuffer save = BufferOf(record.bytes.substr(0, length));
      EXPECT_FALSE(record.read(save)) << length;
      EXPECT_TRUE(save.overrun) << length;
      EXPECT_LE(static_cast<size_t>(save.cursor), length);
    }
    SaveBuffer whole = BufferOf(record.bytes);
    EXPECT_TRUE(record.read(whole));
  }
}
