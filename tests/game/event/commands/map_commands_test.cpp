// The chip-flag, tileset-switch and tile-rewrite commands run from command
// lists on a map held in memory: flags changed and put back, a tileset
// switched in, and rectangles filled with the corner codes of the
// autotiles in and around them worked out again.
#include "game/world/map_data.h"
#include "tests/game/event/event_test.h"

#include <climits>
#include <sstream>
#include <string>

namespace {

using Grid = std::vector<std::vector<int32_t>>;  // rows of cells, top first

// This is the first of a run of variables: the test that reads a whole fill through variables uses
// 2000005 to 2000010, one for each int of the command.
constexpr int32_t kVariable = 2000005;
constexpr int32_t kChipCount = 12;  // 8 autotiles and 4 plain chips

class TileCommands : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    // The length of this list sets which chips a fill accepts: with 12 entries, chips 0 to 11 pass
    // and 12 is the first one refused.
    TheMapState->tileFlags.assign(kChipCount, 0);
  }
  // The map takes the grid's size; the layer holds the grid, the others
  // the empty tile.
  static void SetLayer(size_t layer, const Grid& grid) {
    MapData& map = TheMapState->map;
    // The header gets its size before the resize, which is handed no new size of its own. The grid
    // needs at least one row, since the width is read from the first.
    map.header.width = static_cast<int32_t>(grid[0].size());
    map.header.height = static_cast<int32_t>(grid.size());
    ResizeTileLayers(map, true, 0, 0);
    for (size_t y = 0; y < grid.size(); ++y) {
      // The grid is indexed row first and the layer column first, so the indices swap: grid[2][1]
      // lands in column 1, row 2.
      for (size_t x = 0; x < grid[y].size(); ++x) map.tiles[layer][x][static_cast<int32_t>(y)] = grid[y][x];
    }
  }
  static std::string Layer(size_t layer) {
    const TileLayer& tiles = TheMapState->map.tiles[layer];
    std::ostringstream text;
    // The bounds come from the layer and not from the map's header, so a layer smaller than its
    // map prints only the cells it holds.
    for (int32_t y = 0; y < tiles.Height(); ++y) {
      for (int32_t x = 0; x < tiles.Width(); ++x) text << tiles[static_cast<size_t>(x)][y] << ' ';
      text << '\n';
    }
    return text.str();
  }
  // The format must match Layer exactly, a space after each cell and a newline after each row. The
  // tests compare the two strings, so a wrong size fails just as a wrong cell does.
  static std::string Text(const Grid& grid) {
    std::ostringstream text;
    for (const auto& row : grid) {
      for (int32_t cell : row) text << cell << ' ';
      text << '\n';
    }
    return text.str();
  }
  // Rewrites layer 1-3 (ints as the command stores them).
  void Rewrite(int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t chip) {
    // The ints go in untouched, so a test can pass either plain values or variable numbers. Layers
    // count from 1 here but from 0 in the map: layer 1 is tiles[0].
    const CommandList list = {Cmd({kCmdRewriteTiles, layer, x, y, width, height, chip})};
    Run(list);
  }
};

// A 6 x 5 map of plain chip 0.
const Grid kPlain(5, std::vector<int32_t>(6, 0));

// A plain chip is held as its number less 8, so chip 11 becomes 3. An autotile is held as (chip +
// 1) * 100000 plus four digits, one for each quarter: top left, top right, bottom left, bottom
// right. A fill writes autotile cells with all quarters full, 304444 for chip 2, and then works
// out the digits again for the fill's border and the ring of cells around it.
TEST_F(TileCommands, FillsRecomputeTheCornersOfTheirBorderAndTheRingAroundIt) {
  struct Case {
    const char* what;
    Grid before;
    std::vector<int32_t> command;  // layer, x, y, width, height, chip
    // A quarter's digit tells which neighbours share its autotile: 0 neither side, 1 only the one
    // above or below, 2 only the one beside, 3 both but not the diagonal, 4 all three. Chip 7
    // alone in the top-left corner gives 804120, because cells outside the map count as its own:
    // the top-left quarter has all three, the top-right only the one above, the bottom-left only
    // the one beside, the bottom-right none.
    Grid after;
  };
  // clang-format off
  const Case cases[] = {
      {"3 x 3 of autotile chip 2: the border coded, the centre full; in the ring autotile 3 joins, autotile 5 at "
       "the map's corner sees the edges as its own, the empty autotile stays; a stale cell outside the ring stays",
       {{500000 + 1111, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 300000, 0},
        {0, 0, 0, 0, 0, 0},
        {100000, 0, 0, 0, 0, 300000}},
       {1, 1, 1, 3, 3, 2},
       {{504120, 0, 0, 0, 0, 0},
        {0, 300214, 302244, 302041, 0, 0},
        {0, 301414, 304444, 304343, 302020, 0},
        {0, 301402, 304422, 304120, 0, 0},
        {100000, 0, 0, 0, 0, 300000}}},
      {"1 x 1 into a ring of stale autotile cells: the cell and its eight neighbours are coded, no further",
       {{0, 0, 0, 0, 0, 0},
        {0, 300000, 300000, 300000, 0, 0},
        {0, 300000, 0, 300000, 300000, 0},
        {0, 300000, 300000, 300000, 0, 0},
        {0, 0, 0, 0, 0, 0}},
       {1, 2, 2, 1, 1, 2},
       {{0, 0, 0, 0, 0, 0},
        {0, 300214, 302244, 302041, 0, 0},
        {0, 301414, 304444, 304343, 300000, 0},
        {0, 301402, 304422, 304120, 0, 0},
        {0, 0, 0, 0, 0, 0}}},
      {"a plain chip punched into a block: the block's cells around it lose it",
       {{0, 0, 0, 0, 0, 0},
        {0, 304444, 304444, 304444, 0, 0},
        {0, 304444, 304444, 304444, 0, 0},
        {0, 304444, 304444, 304444, 0, 0},
        {0, 0, 0, 0, 0, 0}},
       {1, 2, 2, 1, 1, 8},
       {{0, 0, 0, 0, 0, 0},
        {0, 300213, 302222, 302031, 0, 0},
        {0, 301111, 0, 301111, 0, 0},
        {0, 301302, 302222, 303120, 0, 0},
        {0, 0, 0, 0, 0, 0}}},
      {"width 100 two columns from the right edge fills two columns", kPlain, {1, 4, 0, 100, 1, 11},
       {{0, 0, 0, 0, 3, 3}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"height 100 at the bottom fills the last row; the width is taken whole", kPlain, {1, 0, 4, 6, 100, 9},
       {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}}},
      {"chip 0 is the empty autotile, never coded; the autotile beside it is coded again",
       {{0, 0, 0, 0, 0, 0},
        {0, 0, 0, 304444, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0}},
       {1, 1, 1, 2, 2, 0},
       {{0, 0, 0, 0, 0, 0},
        {0, 104444, 104444, 300000, 0, 0},
        {0, 104444, 104444, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0}}},
      {"alone inside the map: no quarter sees its own", kPlain, {1, 2, 2, 1, 1, 2},
       {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 300000, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"alone in the top-left corner: the quarters facing the edges see the outside as their own", kPlain,
       {1, 0, 0, 1, 1, 7},
       {{804120, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"alone in the bottom-right corner", kPlain, {1, 5, 4, 1, 1, 1},
       {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 200214}}},
      {"the whole map: every cell coded as a block whose outside is its own", kPlain, {1, 0, 0, 6, 5, 2},
       {{304444, 304444, 304444, 304444, 304444, 304444},
        {304444, 304444, 304444, 304444, 304444, 304444},
        {304444, 304444, 304444, 304444, 304444, 304444},
        {304444, 304444, 304444, 304444, 304444, 304444},
        {304444, 304444, 304444, 304444, 304444, 304444}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case lays its own grid again, so no case sees the cells another one wrote.
    SetLayer(0, c.before);
    const std::vector<int32_t>& a = c.command;
    Rewrite(a[0], a[1], a[2], a[3], a[4], a[5]);
    EXPECT_EQ(Layer(0), Text(c.after)) << c.what;
  }
}

TEST_F(TileCommands, AFillOutsideTheMapOrTilesetChangesNothing) {
  struct Case {
    const char* what;
    int32_t layer, x, y, width, height, chip;
  };
  // A fill that starts outside the map is refused whole, not cut to fit: from x = -1 with width 2
  // it would reach column 0, yet that column stays. Only the far ends are cut, as the cases with
  // width and height 100 show. The lowest layer number is here because taking 1 from it to get an
  // index would overflow.
  const Case cases[] = {
      {"layer 0", 0, 1, 1, 2, 2, 2},
      {"layer 4", 4, 1, 1, 2, 2, 2},
      {"the lowest layer number", INT32_MIN, 1, 1, 2, 2, 2},
      {"a negative chip", 1, 1, 1, 2, 2, -1},
      {"a chip past the tileset's flags", 1, 1, 1, 2, 2, kChipCount},
      {"left of the map", 1, -1, 1, 2, 2, 2},
      {"above it", 1, 1, -1, 2, 2, 2},
      {"right of it", 1, 6, 1, 2, 2, 2},
      {"below it", 1, 1, 5, 2, 2, 2},
      {"no width", 1, 1, 1, 0, 2, 8},
      {"a negative height", 1, 1, 1, 2, INT32_MIN, 8},
  };
  // The cell at (1, 1) is 1, so even the two cases with chip 8, which is stored as 0, would show
  // if they wrote there.
  const Grid before = {
      {1, 2, 3, 2, 1, 0}, {0, 1, 2, 3, 2, 1}, {1, 0, 1, 2, 3, 2}, {2, 1, 0, 1, 2, 3}, {3, 2, 1, 0, 1, 2}};
  for (const Case& c : cases) {
    SetLayer(0, before);
    Rewrite(c.layer, c.x, c.y, c.width, c.height, c.chip);
    EXPECT_EQ(Layer(0), Text(before)) << c.what;
  }
}

TEST_F(TileCommands, EveryValueOfAFillIsReadThroughVariablesAndTheLayerIsChosen) {
  SetLayer(2, kPlain);
  const int32_t values[] = {3, 1, 2, 2, 1, 8 + 3};  // layer 3; (1, 2), 2 x 1; plain chip 3
  // The variables follow the order of the command's ints: layer, x, y, width, height, chip.
  for (int32_t i = 0; i < 6; ++i) SetVar(kVariable + i, values[i]);
  Rewrite(kVariable, kVariable + 1, kVariable + 2, kVariable + 3, kVariable + 4, kVariable + 5);
  Grid after = kPlain;
  // Row 2, columns 1 and 2: the fill starts at (1, 2) and is two cells wide and one high.
  after[2][1] = after[2][2] = 3;
  EXPECT_EQ(Layer(2), Text(after));
  EXPECT_EQ(Layer(0), Text(Grid(5, std::vector<int32_t>(6, kEmptyTile)))) << "the other layers stay";
}

// A save may leave the map's layers smaller than the map (its file keeps
// the size): only the cells the layer holds are written, and those beyond
// it read as the empty tile.
TEST_F(TileCommands, AFillOnALayerSmallerThanTheMapWritesOnlyItsCells) {
  SetLayer(0, kPlain);
  // Only the layer shrinks, to 3 columns and 2 rows; the header still says 6 x 5, so the fill
  // passes the map's bounds and has to be held back by the layer's own.
  TheMapState->map.tiles[0] = TileLayer(3, 2, 0);
  Rewrite(1, 0, 0, 6, 5, 2);
  // Cell (2, 0) lies on the fill's top border and is coded: its right neighbour is past the layer,
  // so both right quarters see only the cell above or below, giving 304141. Cell (0, 1) on the
  // left border has nothing below it and gets 304422. Cell (2, 1) is inside the 6 x 5 fill, so it
  // keeps 304444 although its neighbours to the right and below are missing.
  EXPECT_EQ(Layer(0), Text({{304444, 304444, 304141}, {304422, 304444, 304444}}))
      << "the cells past the layer are not the same autotile; those inside the fill are not coded";
}

class ChipCommands : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    Tileset cave;
    // The first name is the base image; the seven after it are the autotile images.
    cave.imageNames = {"Tiles\\cave.png", "a0", "a1", "a2", "a3", "a4", "a5", "a6"};
    // There are 13 flags against the 10 of the map's starting list, so the length alone tells
    // whether a switch took place.
    cave.flags = {1, 2, 3, 4, 5, 6, 7, 8, 0x10, 0x100, 0x0F, 0x40, 0x80};
    cave.tags = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The cave is entry 1, which leaves 0 and 1 as the only valid tileset numbers.
    TheMapState->tilesets.entries = {Tileset(), cave};
    MapState& map = *TheMapState;
    // Chip-flag commands change tileFlags, while loadedTileFlags keeps the values to put back.
    // Both start equal, with chips 0 to 9.
    map.tileFlags = map.loadedTileFlags = {0, 0, 0, 0, 0, 0, 0, 0, 0x100, 0x10};
  }
  static std::vector<uint32_t>& Flags() { return TheMapState->tileFlags; }
  // The marks are cleared before a run so that one left by an earlier command can't pass for a new
  // one.
  static void ClearMarks() {
    TheSystemState->chipPassRefresh = 0;
    TheSystemState->spriteChange = 0;
  }
};

TEST_F(ChipCommands, FlagsChangeOneByOneAndComeBackTogetherAndTheFrameIsToldEachTime) {
  // With 9 in the variable, the chip int resolves to chip 9, while the same number given as the
  // flags is stored as 2000005 itself.
  SetVar(kVariable, 9);
  struct Case {
    const char* what;
    int32_t chip, value;
    std::vector<uint32_t> flags;
  };
  // clang-format off
  const Case cases[] = {
      {"chip 8 gets flags", 8, 0x0F, {0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0x10}},
      {"the chip through a variable; the flags as stored", kVariable, kVariable, {0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 2000005}},
      {"an autotile's chip", 0, 0x40, {0x40, 0, 0, 0, 0, 0, 0, 0, 0x0F, 2000005}},
      {"a chip past the flags changes nothing", 10, 1, {0x40, 0, 0, 0, 0, 0, 0, 0, 0x0F, 2000005}},
      {"nor a negative one", -1, 1, {0x40, 0, 0, 0, 0, 0, 0, 0, 0x0F, 2000005}},
      {"every flag back as the map's tileset gave it", -1000000, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0x100, 0x10}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Only the marks are reset. The flags carry over from case to case, so the order of the cases
    // matters and each expected list includes the changes before it.
    ClearMarks();
    Run({Cmd({kCmdChipFlag, c.chip, c.value})});
    EXPECT_EQ(Flags(), c.flags) << c.what;
    // The refresh is marked even when the chip was out of range and no flag changed.
    EXPECT_EQ(TheSystemState->chipPassRefresh, 1) << c.what;
  }
}

TEST_F(ChipCommands, ATilesetSwitchTakesImagesFlagsAndTagsAndMarksTheFrame) {
  MapState& map = *TheMapState;
  // 2 is one past the last entry and -1 lies below the first; both must leave flags and marks as
  // they were.
  for (int32_t n : {2, -1}) {
    ClearMarks();
    Run({Cmd({kCmdTilesetSwitch, n})});
    EXPECT_EQ(map.tileFlags.size(), 10u) << n << ": not a tileset";
    EXPECT_EQ(TheSystemState->spriteChange, 0) << n;
    EXPECT_EQ(TheSystemState->chipPassRefresh, 0) << n;
  }
  SetVar(kVariable, 1);
  // All three commands run from one list. Chip 12 exists only among the cave's 13 flags, so its
  // change succeeds only if the switch has already replaced the old list of 10.
  Run({Cmd({kCmdTilesetSwitch, kVariable}), Cmd({kCmdChipFlag, 8, 0}), Cmd({kCmdChipFlag, 12, 0})});
  const Tileset& cave = map.tilesets.entries[1];
  EXPECT_EQ(map.tileset, cave);
  EXPECT_EQ(map.baseImageName, "Tiles\\cave.png");
  EXPECT_EQ(map.autotileImageNames, (std::array<std::string, 7>{"a0", "a1", "a2", "a3", "a4", "a5", "a6"}));
  EXPECT_EQ(map.tileTags, cave.tags);
  EXPECT_EQ(map.loadedTileFlags, cave.flags);
  // Chips 8 and 12 went from 0x10 and 0x80 to 0 here, while loadedTileFlags above still equals the
  // cave's own flags.
  EXPECT_EQ(map.tileFlags, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0x100, 0x0F, 0x40, 0}))
      << "the flags of the new chips can be changed";
  EXPECT_EQ(TheSystemState->spriteChange, 1) << "the sprites load their sheets again";
  EXPECT_EQ(TheSystemState->chipPassRefresh, 1) << "the chips are sorted into their passes again";
  // The restore takes no second int. It brings back the 13 flags of the cave and not the 10 from
  // the setup, because the switch replaced loadedTileFlags too.
  Run({Cmd({kCmdChipFlag, -1000000})});
  EXPECT_EQ(map.tileFlags, cave.flags) << "the switched tileset's flags are the ones put back";
}

}  // namespace
