// The current map: its reset, loading a map with its tileset, events,
// parallel runners, panorama and loops, the chip lookups, and where
// characters are placed.
#include "game/world/map_state.h"
#include "game/data/records/game_info.h"
#include "tests/game/world/world_test_files.h"
#include "tests/support/game_files/event_writer.h"

namespace {

// Writes small database, tileset and map fixtures, runs the reset and the load on them, and
// compares the global map state afterwards. PutGame prepares the records and files and ends with a
// reset, since the reset is what reads the tileset list; LoadMap then takes the map's row, its
// file and one entry of that list. The chip lookups and PlaceCharacter work on the loaded state,
// so a test loads map 1 or fills the tables by hand before asking. Trouble shows in two places: a
// banner for a position past the map's end, a box for a map that cannot be read.
class CurrentMap : public WorldFiles {
protected:
  // Map 1 names "Maps\\One.mps", 6 x 5 tiles, tileset 1 of the fixture file,
  // three events; map 0 names a file that is not there.
  void PutGame(int32_t loop = 0, int32_t panorama = -2, int32_t tileset = 1) {
    // The loop number is content 3 of the row and the panorama content 4, so cutting the type to
    // four contents takes away only the panorama.
    SetMapRows({{"Maps\\Gone.mps"}, {"Maps\\One.mps", 3, 4, loop, panorama}});
    PutTilesets(TwoTilesetFixture(kTilesetVersionWordFlags));
    // The ids 4, 2, 9 are out of order on purpose of the check after loading, which expects 2, 4,
    // 9.
    MapEvent lifted(4), bare(2), far(9);
    lifted.x = 3;
    lifted.y = 2;
    lifted.pages[0].route.options = 0x40;  // half a tile higher
    bare.x = 1;
    bare.y = 4;
    // The page count says 0 while the list holds one page. The lift is still read from that page:
    // tile row 4 gives half tile 2 x 4 - 1 = 7.
    bare.pageCount = 0;
    bare.pages.clear();
    bare.pages.emplace_back();
    bare.pages[0].route.options = 0x40;
    far.x = 6;  // one past the last column
    far.y = 40;
    MapFileFixture map = MakeMapFixture(6, 5, {lifted, bare, far});
    map.header.tileset = tileset;
    PutMap("Maps\\One.mps", map);
    // Comes after PutTilesets because the reset reads that file. It also clears what an earlier
    // pass of a loop left in the state.
    ResetMapState(*TheMapState);
  }
};

}  // namespace

TEST_F(CurrentMap, AResetStateHasNoMapAndReadsTheTilesets) {
  MapState& state = *TheMapState;
  EXPECT_EQ(state.mapId, -1);
  EXPECT_EQ(state.tilesets, TilesetList()) << "no file: one default tileset";

  // Fields of several kinds are changed first, so that the comparison with a fresh MapState shows
  // any of them the reset would skip.
  state.mapId = 3;
  state.scrollX = 9;
  state.zoom.percent = 50;
  state.zoom.framesLeft = 4;
  state.frameCounter = 77;
  state.screenShake[kShakeHorizontal].value = 5;
  state.shakeOffsetY = 2;
  state.pageRefresh = 1;
  state.eventCharacters.resize(2);
  state.commonEventRunners.resize(1);
  state.reservedList = {1};
  PutTilesets(TwoTilesetFixture(kTilesetVersionByteFlags));
  ResetMapState(state);
  MapState expected;
  // The tilesets come from the file, so they are copied across. That blinds the comparison to
  // them, and the count is checked on its own.
  expected.tilesets = state.tilesets;
  EXPECT_EQ(state, expected);
  EXPECT_EQ(CountTilesets(state.tilesets), 2);

  folder_.Write("Data/BasicData/TileSetData.dat", "");
  ResetMapState(state);
  EXPECT_EQ(CountTilesets(state.tilesets), 2) << "an unreadable file keeps the list";
}

TEST_F(CurrentMap, LoadingTakesTheTilesetEventsAndRunners) {
  PutGame();
  TheCommonEventList->NumberCommonEvents(5);
  // The bits above the low four do not keep this event out: 0x23 gets a runner like 0x02, while
  // 0x01 gets none, which leaves the list {1, 3}.
  TheCommonEventList->events[1].trigger = 0x23;  // parallel
  TheCommonEventList->events[3].trigger = 0x02;  // parallel while its condition holds
  TheCommonEventList->events[4].trigger = 0x01;  // automatic
  MapState& state = *TheMapState;
  // Leftovers of an earlier map, which the load has to put back to rest.
  state.scrollX = 40;
  state.pageRefresh = 1;
  state.mapScroll.remainingX = 8;
  ASSERT_TRUE(LoadMap(state, 1));
  EXPECT_EQ(state.mapId, 1);
  EXPECT_EQ(GetMapWidth(state), 6);
  EXPECT_EQ(GetMapHeight(state), 5);

  // The header's number counts from 0, so 1 is the second entry. Autotile 0 takes that entry's
  // image name 1.
  const Tileset& second = state.tilesets.entries[1];
  EXPECT_EQ(state.tileset, second);
  EXPECT_EQ(state.baseImageName, "inside.png");
  EXPECT_EQ(state.autotileImageNames[0], second.imageNames[1]);
  EXPECT_EQ(state.tileFlags, (std::vector<uint32_t>{0x0F, 0x40, 0x100}));
  EXPECT_EQ(state.loadedTileFlags, state.tileFlags);
  EXPECT_EQ(state.tileTags, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(state.scrollX, 0);
  EXPECT_EQ(state.pageRefresh, 0);
  EXPECT_EQ(state.mapScroll, MapScroll()) << "at rest, steps 4";

  std::vector<int32_t> runners;
  for (const CommonEventRunner& runner : state.commonEventRunners) runners.push_back(runner.number);
  EXPECT_EQ(runners, (std::vector<int32_t>{1, 3}));

  // Events in id order, each placed on its tile (C = 32: draw = 64 x half tiles).
  ASSERT_EQ(state.eventCharacters.size(), 3u);
  const EventCharacter& bare = state.eventCharacters[0];
  const EventCharacter& lifted = state.eventCharacters[1];
  const EventCharacter& far = state.eventCharacters[2];
  EXPECT_EQ(bare.eventId, 2);
  EXPECT_EQ(bare.y, 7) << "lifted by option bit 6 of its first page";
  EXPECT_EQ(lifted.eventId, 4);
  EXPECT_EQ(lifted.x, 6);
  // Tile row 2 is half tile 4, less one for the lift; the column is not shifted, 2 x 3 = 6.
  EXPECT_EQ(lifted.y, 3);
  EXPECT_EQ(lifted.drawY, 3 * 64);
  EXPECT_EQ(lifted.definition, state.map.events[1]);
  EXPECT_EQ(lifted.activePage, 0) << "its page is selected";
  EXPECT_EQ(lifted.passThrough, 0) << "option bits 0x40 of its page";
  EXPECT_EQ(lifted.eraseTotal, -1);
  // Tile (6, 40) is brought back to the last tile (5, 4), half tile (10, 8). The load goes on and
  // still succeeds, with one banner and no box.
  EXPECT_EQ(far.x, 10) << "held on the last column";
  EXPECT_EQ(far.y, 8);
  ASSERT_EQ(banner_.Banners().size(), 1u);
  // "エラー：キャラクターをマップ外[X6 Y40](Map1)に場所移動させようとしました"
  EXPECT_EQ(
      banner_.Banners()[0].lines[0],
      "\x83G\x83\x89\x81[\x81"
      "F\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x82\xF0\x83}\x83"
      "b\x83v\x8AO[X6 Y40](Map1)"
      "\x82\xC9\x8F\xEA\x8F\x8A\x88\xDA\x93\xAE\x82\xB3\x82\xB9\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD");
  // "強制的にマップ内におさめます、このマップ最大位置は[5,4]です"
  EXPECT_EQ(banner_.Banners()[0].lines[1],
            "\x8B\xAD\x90\xA7\x93I\x82\xC9\x83}\x83"
            "b\x83v\x93\xE0\x82\xC9\x82\xA8\x82\xB3\x82\xDF\x82\xDC\x82\xB7\x81"
            "A\x82\xB1\x82\xCC\x83}\x83"
            "b\x83v\x8D\xC5\x91\xE5\x88\xCA\x92u\x82\xCD[5,4]\x82\xC5\x82\xB7");
  EXPECT_TRUE(Boxes().empty());
}

// An event without pages has no first page to lift it.
TEST_F(CurrentMap, AnEventWithoutPagesIsPlacedOnItsTile) {
  MapEvent noPages(1);
  noPages.x = 2;
  noPages.y = 3;
  noPages.pages.clear();
  // Unlike event 2 of PutGame the page list itself is empty here, so there are no option bits to
  // read and tile (2, 3) becomes half tile (4, 6).
  const EventCharacter event = CreateEventCharacter(noPages, *TheMapState, *TheGameInfo);
  EXPECT_EQ(event.x, 4);
  EXPECT_EQ(event.y, 6);
}

TEST_F(CurrentMap, PanoramaAndLoopsComeFromTheMapsRow) {
  struct Case {
    int32_t loop, panorama;
    uint8_t loopX, loopY;
    int32_t panoramaAfter;  // the main interpreter's, from 7
  };
  // Loop -1 loops on neither axis although its low bits are set, so the number cannot be read as
  // plain bits. A panorama of -1 or more is taken over; -2 and -3 leave the 7.
  const Case cases[] = {
      {0, -2, 0, 0, 7}, {1, -1, 1, 0, -1}, {2, 0, 0, 1, 0}, {3, 12, 1, 1, 12}, {4, -3, 0, 0, 7}, {-1, 5, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    PutGame(c.loop, c.panorama);
    TheMainInterpreter->panoramaNumber = 7;
    ASSERT_TRUE(LoadMap(*TheMapState, 1));
    EXPECT_EQ(TheMapState->loopX, c.loopX);
    EXPECT_EQ(TheMapState->loopY, c.loopY);
    EXPECT_EQ(TheMainInterpreter->panoramaNumber, c.panoramaAfter);
  }
  // With fewer than five contents the panorama is not read.
  TheSystemDatabase->contents[0].itemCodes.resize(4);
  // The last case's row gave panorama 5, so a 7 after loading shows that the row's value was not
  // used.
  TheMainInterpreter->panoramaNumber = 7;
  ASSERT_TRUE(LoadMap(*TheMapState, 1));
  EXPECT_EQ(TheMainInterpreter->panoramaNumber, 7);
}

TEST_F(CurrentMap, AMapThatCannotBeReadLeavesTheMapDataCleared) {
  PutGame();
  // Map 1 is loaded first so that there are tiles and events to clear. The failed load still takes
  // the new map number, 0.
  ASSERT_TRUE(LoadMap(*TheMapState, 1));
  EXPECT_FALSE(LoadMap(*TheMapState, 0));
  EXPECT_EQ(TheMapState->mapId, 0);
  EXPECT_TRUE(TheMapState->map.tiles[0].Empty());
  EXPECT_TRUE(TheMapState->map.events.empty());
  EXPECT_EQ(Boxes().size(), 1u);
}

// A header's tileset number outside the list gives a default tileset (no
// images, 8 chips: tags 0-7, flags 0); chip indexes past the tables read
// flags 0 and tag 0.
TEST_F(CurrentMap, TilesetNumbersAndChipsOutsideTheTablesReadDefaults) {
  // The fixture file holds tilesets 0 and 1, which makes 2 the first number past the end.
  for (int32_t number : {2, 400, -1}) {
    SCOPED_TRACE(number);
    PutGame(0, -2, number);
    ASSERT_TRUE(LoadMap(*TheMapState, 1));
    EXPECT_EQ(TheMapState->tileset, Tileset());
    EXPECT_EQ(TheMapState->tileFlags, std::vector<uint32_t>(8, 0));
  }
  // The default tileset loaded above has flags of 0 throughout, which would look the same as a
  // read past the end; these tables tell the two apart.
  MapState& state = *TheMapState;
  state.tileFlags = {0x0F, 0x40, 0x100};
  state.tileTags = {1, 2};
  EXPECT_EQ(GetChipFlags(state, 2), 0x100u);
  EXPECT_EQ(GetChipTag(state, 1), 2);
  for (int32_t chip : {3, 100007, -1, INT32_MIN}) {
    EXPECT_EQ(GetChipFlags(state, chip), 0u) << chip;
    EXPECT_EQ(GetChipTag(state, chip), 0) << chip;
  }
}

TEST_F(CurrentMap, ChipIndexesOfTileNumbersAndPositions) {
  // Below 100000 the index is the tile number plus 8, for -3 as well (5). From 100000 on it is the
  // number of whole hundred thousands less 1, so 204321 gives 1 whatever its lower digits.
  const std::pair<int32_t, int32_t> tiles[] = {
      {0, 8}, {1, 9}, {99999, 100007}, {100000, 0}, {101234, 0}, {204321, 1}, {999999, 8}, {-3, 5},
  };
  for (const auto& [tile, chip] : tiles) EXPECT_EQ(ChipIndexOfTile(tile), chip) << tile;

  PutGame();
  ASSERT_TRUE(LoadMap(*TheMapState, 1));
  MapState& state = *TheMapState;  // 6 x 5 tiles: 12 x 10 half tiles
  // Tiles are indexed by layer, column and row: column 5, row 4 is half tiles 10-11 by 8-9, and
  // tile 7 has chip index 15.
  state.map.tiles[2][5][4] = 7;
  state.map.tiles[0][0][0] = 300000;
  EXPECT_EQ(GetChipIndexAt(state, 10, 8, 2), 15);
  EXPECT_EQ(GetChipIndexAt(state, 11, 9, 2), 15) << "both cells of the tile";
  EXPECT_EQ(GetChipIndexAt(state, -1, -1, 2), 15) << "wrapped";
  EXPECT_EQ(GetChipIndexAt(state, 12 * 1000, 10 * 3, 0), 2);
  // The wrap yields a remainder that is not negative: INT32_MIN modulo 12 is 4, column 2, and
  // INT32_MAX modulo 10 is 7, row 3.
  EXPECT_EQ(GetChipIndexAt(state, INT32_MIN, INT32_MAX, 0), ChipIndexOfTile(state.map.tiles[0][2][3]));
  EXPECT_EQ(GetChipIndexAt(state, 0, 0, 3), 0) << "no such layer";
  state.map.tiles[1] = TileLayer();
  EXPECT_EQ(GetChipIndexAt(state, 0, 0, 1), 0) << "no tiles";
}

TEST_F(CurrentMap, CharactersArePlacedOnWholeTilesInsideTheMap) {
  PutGame();
  ASSERT_TRUE(LoadMap(*TheMapState, 1));
  // Loading has already raised a banner for event 9, so the cases count from here.
  const size_t banners = banner_.Banners().size();
  // Only a position past the last column or row raises a banner; a negative one is moved to 0
  // silently. In the last case it is the row that raises it.
  struct Case {
    int32_t tx, ty, x, y;
    bool banner;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 0, 0, false},  {5, 4, 10, 8, false}, {6, 0, 10, 0, true},       {0, 5, 0, 8, true},
      {-1, 2, 0, 4, false}, {3, -9, 6, 0, false}, {INT32_MIN, INT32_MAX, 0, 8, true},
  };
  // clang-format on
  size_t expectedBanners = banners;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tx << ", " << c.ty);
    Character character;
    character.directionToRestore = 6;
    PlaceCharacter(character, *TheMapState, c.tx, c.ty);
    EXPECT_EQ(character.x, c.x);
    EXPECT_EQ(character.y, c.y);
    EXPECT_EQ(character.drawX, 64 * c.x);
    EXPECT_EQ(character.drawY, 64 * c.y);
    EXPECT_EQ(character.directionToRestore, 0);
    expectedBanners += c.banner;
    EXPECT_EQ(banner_.Banners().size(), expectedBanners);
  }
}

// The rest pattern for 4 patterns is 1, not half of 4; 3 patterns give 1 and 5 give 2. A
// whole-tile setting of 1 makes the step two half tiles, while 0 and 2 both give one; the tall
// footprint likewise needs exactly 1.
TEST_F(CurrentMap, NewCharactersTakeTheMovementSettings) {
  struct Case {
    int8_t sheet, patterns, wholeTiles, tall;
    uint8_t eightDirections;
    int16_t rest;
    int32_t step;
    uint8_t tallFootprint;
  };
  // clang-format off
  const Case cases[] = {
      {8, 3, 1, 1, 1, 1, 2, 1}, {4, 5, 0, 0, 0, 2, 1, 0}, {8, 4, 2, 2, 1, 1, 1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    GameInfo info;
    info.settings.resize(16, 0);
    info.settings[kSettingSheetDirections] = c.sheet;
    info.settings[kSettingPatterns] = c.patterns;
    info.settings[kSettingWholeTileSteps] = c.wholeTiles;
    info.settings[kSettingTallFootprint] = c.tall;
    Character character;
    character.x = 5;
    ConstructCharacter(character, info);
    EXPECT_EQ(character.x, 0) << "constructed afresh";
    EXPECT_EQ(character.eightDirectionSheet, c.eightDirections);
    EXPECT_EQ(character.restPattern, c.rest);
    EXPECT_EQ(character.cycleCentre, c.rest);
    EXPECT_EQ(character.stepSize, c.step);
    EXPECT_EQ(character.tallFootprint, c.tallFootprint);
  }
}
