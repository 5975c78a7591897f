// The ground of the current map: which foot cells may be left and entered
// in which direction (edges at half and whole tiles, walls, quarters, the
// layers above deferring to those below), the map's bounds, bushes,
// counters and tags.
#include "game/world/map_ground.h"
#include "tests/game/world/world_play.h"

namespace {

using Ground = WorldPlay;

// Paints single tiles onto a small map and asks the ground lookups about positions on it.
// Positions count in half tiles, so a tile covers two by two cells, and a lookup may read the row
// below the position, where the feet are, or the cell itself. The map state is global and SetTile
// changes it in place: the table test repaints the layers for each case, while the later tests
// build on tiles set a few lines before, so their order matters.
struct Tile {
  int layer;
  int32_t tx, ty, tile;
};

}  // namespace

// A character at half-tile (x, y) stands on the foot cells (x, y + 1) and
// (x + 1, y + 1); the tile under test is (2, 2): cells 4-5 across, rows 4-5.
TEST_F(Ground, FootCellsPassInEachDirectionByTheirTilesFlags) {
  // The direction d is 2 down, 4 left, 6 right and 8 up. With 0 no edge is crossed, yet walls and
  // quarters still block.
  struct Case {
    const char* name;
    std::vector<Tile> tiles;
    int8_t wholeTiles;
    int32_t x, y, d;
    bool passable;
  };
  // The tiles under the feet decide, not those ahead: at x 2 the feet are on cells 2 and 3, and a
  // wall on cells 4-5 does not stop a move right. An edge blocks only a foot that would cross it:
  // at x 3 the right foot moves from cell 4 to 5 inside the tile and passes, at x 5 the left foot
  // leaves it and is stopped.
  const Case cases[] = {
      {"floor", {}, 0, 4, 4, 2, true},
      {"wall, any direction", {{0, 2, 2, kWall}}, 0, 4, 4, 0, false},
      {"wall under one foot", {{0, 2, 2, kWall}}, 0, 3, 4, 8, false},
      {"wall beside the feet", {{0, 2, 2, kWall}}, 0, 2, 4, 6, true},
      {"bottom edge from the lower half", {{0, 2, 2, kNoDown}}, 0, 4, 4, 2, false},
      {"bottom edge from the upper half", {{0, 2, 2, kNoDown}}, 0, 4, 3, 2, true},
      {"bottom edge moving up", {{0, 2, 2, kNoDown}}, 0, 4, 4, 8, true},
      {"top edge from the upper half", {{0, 2, 2, kNoUp}}, 0, 4, 3, 8, false},
      {"top edge from the lower half", {{0, 2, 2, kNoUp}}, 0, 4, 4, 8, true},
      {"right edge from the left half", {{0, 2, 2, kNoRight}}, 0, 4, 4, 6, false},
      {"right edge straddling out of the tile", {{0, 2, 2, kNoRight}}, 0, 5, 4, 6, false},
      {"right edge straddling into the tile", {{0, 2, 2, kNoRight}}, 0, 3, 4, 6, true},
      {"left edge from the left half", {{0, 2, 2, kNoLeft}}, 0, 4, 4, 4, false},
      {"left edge straddling out of the tile", {{0, 2, 2, kNoLeft}}, 0, 3, 4, 4, false},
      {"left edge straddling inside the tile", {{0, 2, 2, kNoLeft}}, 0, 5, 4, 4, true},
      {"whole tiles: bottom edge from either half", {{0, 2, 2, kNoDown}}, 1, 4, 3, 2, false},
      {"whole tiles: the edge of either foot's tile", {{0, 2, 2, kNoRight}}, 1, 3, 4, 6, false},
      {"other movement setting: no edges", {{0, 2, 2, kNoDown}}, 2, 4, 4, 2, true},
      {"quarter top-left under the left foot", {{0, 2, 2, kQuarterTopLeft}}, 0, 4, 3, 2, false},
      {"quarter top-left under the right foot", {{0, 2, 2, kQuarterTopLeft}}, 0, 3, 3, 6, false},
      {"quarter top-left, feet on the top-right quarter", {{0, 2, 2, kQuarterTopLeft}}, 0, 5, 3, 2, true},
      {"quarter top-left, feet on the bottom half", {{0, 2, 2, kQuarterTopLeft}}, 0, 4, 4, 2, true},
      {"all quarters, bottom-right", {{0, 2, 2, kQuarterAll}}, 0, 5, 4, 0, false},
      {"a bridge defers to a wall below", {{2, 2, 2, kBridge}, {0, 2, 2, kWall}}, 0, 4, 4, 2, false},
      {"a solid upper chip decides over a wall", {{2, 2, 2, kFloor}, {0, 2, 2, kWall}}, 0, 4, 4, 2, true},
      {"a bridge's own edge still blocks", {{2, 2, 2, kBridgeNoDown}}, 0, 4, 4, 2, false},
      {"quarters below a deciding layer", {{1, 2, 2, kFloor}, {0, 2, 2, kQuarterAll}}, 0, 4, 4, 2, false},
      {"edges below a deciding layer", {{1, 2, 2, kFloor}, {0, 2, 2, kNoDown}}, 0, 4, 4, 2, true},
      {"past the last column", {}, 0, 11, 4, 2, false},
      {"the last row", {}, 0, 4, 8, 2, true},
      {"below the last row", {}, 0, 4, 9, 2, false},
  };
  // 6 x 5 tiles are 12 x 10 cells. At x 11 the right foot would be on column 12, and at y 9 the
  // feet on row 10, both outside; y 8 is the last row that passes.
  LoadPlainMap(6, 5);
  const MapState& state = *TheMapState;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The map is loaded once for the whole table, so the tiles of the case before must be painted
    // over.
    for (int layer = 0; layer < 3; ++layer) {
      for (int32_t tx = 0; tx < 6; ++tx) {
        for (int32_t ty = 0; ty < 5; ++ty) SetTile(layer, tx, ty, layer == 0 ? kFloor : kEmptyTile);
      }
    }
    for (const Tile& t : c.tiles) SetTile(t.layer, t.tx, t.ty, t.tile);
    // Set for 0 too, since the setting would otherwise stay from the case before.
    SetSetting(kSettingWholeTileSteps, c.wholeTiles);
    EXPECT_EQ(IsCellPassable(state, c.x, c.y, c.d), c.passable);
  }
}

// The empty tile is skipped above the ground, but on layer 0 its own flags
// (chip index 0) count.
TEST_F(Ground, TheEmptyTileCountsOnlyOnTheGround) {
  LoadPlainMap(6, 5);
  MapState& state = *TheMapState;
  // Empty tiles have chip index 0, so this makes each of them a wall wherever its flags are read.
  state.tileFlags[0] = kTileWall;
  EXPECT_TRUE(IsCellPassable(state, 4, 4, 2)) << "layers 1 and 2 hold empty tiles";
  SetTile(0, 2, 2, kEmptyTile);
  EXPECT_FALSE(IsCellPassable(state, 4, 4, 2));
}

TEST_F(Ground, LoopingMapsHaveNoBoundsOnTheirAxis) {
  // Loop 1 frees the columns, 2 the rows and 3 both. Without a loop x ends at 10, as the character
  // is two cells wide, while y 9 is still inside although IsCellPassable refuses it.
  struct Case {
    int32_t loop, x, y;
    bool inside;
  };
  // clang-format off
  const Case cases[] = {
      {0, 10, 9, true},  {0, 11, 0, false}, {0, -1, 0, false}, {0, 0, 10, false}, {0, 0, -1, false},
      {1, 11, 0, true},  {1, -9, 0, true},  {1, 0, 10, false}, {2, 0, 10, true},  {2, 11, 0, false},
      {3, INT32_MIN, INT32_MAX, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loop << ": " << c.x << ", " << c.y);
    LoadPlainMap(6, 5, {}, c.loop);
    EXPECT_EQ(IsInsideMap(*TheMapState, c.x, c.y), c.inside);
  }
  // Passability on a looping map reads the tiles round the edge.
  LoadPlainMap(6, 5, {}, 3);
  SetTile(0, 0, 0, kWall);
  // Cells 11 and 12 by row 10 wrap to columns 11 and 0 by row 0. From x 10 the feet are on columns
  // 10 and 11 and miss the wall.
  EXPECT_FALSE(IsCellPassable(*TheMapState, 11, 9, 0)) << "the right foot on column 0, the feet on row 0";
  EXPECT_TRUE(IsCellPassable(*TheMapState, 10, 9, 0));
}

TEST_F(Ground, BushesCountersAndTagsOfTheFootCells) {
  LoadPlainMap(6, 5, {TestEvent(3, 1, 1, false), TestEvent(5, 4, 3, true)});
  MapState& state = *TheMapState;
  SetTile(1, 2, 2, kBush);
  EXPECT_TRUE(IsBushAt(state, 4, 3)) << "both feet on the bush tile";
  EXPECT_FALSE(IsBushAt(state, 3, 3)) << "one foot on it";

  // The counter covers cells 0-1 by rows 2-3, and no row is added for the feet. From (2, 3) it is
  // found at cell 1, from (3, 3) the left neighbour is only cell 2, and from (11, 2) the right
  // neighbour 12 wraps to 0.
  SetTile(2, 0, 1, kCounter);
  EXPECT_TRUE(IsCounterAt(state, 1, 2));
  EXPECT_TRUE(IsCounterAt(state, 2, 3)) << "one cell to the left";
  EXPECT_FALSE(IsCounterAt(state, 3, 3));
  EXPECT_TRUE(IsCounterAt(state, 11, 2)) << "the first column seen from the last, round the map";

  // Tags go by chip index, which is the tile number plus 8 for these tiles.
  state.tileTags = std::vector<uint8_t>(state.tileFlags.size(), 0);
  state.tileTags[8 + kFloor] = 2;
  state.tileTags[8 + kWall] = 9;
  state.tileTags[8 + kNoDown] = 3;
  SetTile(2, 1, 1, kNoDown);
  SetTile(1, 1, 1, kWall);
  SetTile(1, 2, 1, kWall);
  EXPECT_EQ(GetTileTagAt(state, 2, 1), 3) << "layer 2 holds a tag: layers below are not read";
  // The left foot is on the counter tile set above, whose tag is 0, and the right foot on tile (1,
  // 1).
  EXPECT_EQ(GetTileTagAt(state, 1, 1), 3) << "tags 0 and 3 on layer 2 give 3";
  EXPECT_EQ(GetTileTagAt(state, 4, 1), 9) << "nothing on layer 2: layer 1's";
  EXPECT_EQ(GetTileTagAt(state, 6, 6), 2) << "only the ground's floor";

  EXPECT_EQ(GetEventIdAt(state, 2, 2), 3);
  EXPECT_EQ(GetEventIdAt(state, 8, 6), 5);
  EXPECT_EQ(GetEventIdAt(state, 8, 7), -1);

  // Only the map number changes; the tiles stay, and the same positions that answered above now
  // give nothing.
  state.mapId = -1;
  EXPECT_FALSE(IsBushAt(state, 4, 3));
  EXPECT_FALSE(IsCounterAt(state, 1, 2));
  EXPECT_EQ(GetTileTagAt(state, 2, 1), 0);
}
