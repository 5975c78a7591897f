// Tile layers on the screen: plain chips, autotiles composed of quarter
// cells, their animation, the tiles never drawn, rows and columns on maps
// that loop or not, and the message of a negative tile.
#include "game/world/drawing/tile_drawing.h"
#include "tests/game/world/drawing/map_drawing_fixture.h"
#include "tests/support/graphics/draw_recorder.h"

namespace {

struct QuarterCase {
  int32_t tile, frames, frame;
  std::array<int32_t, 4> cells;
};

TEST(AutotileQuarters, DigitsPickTheirRowAndTheFramePicksTheColumn) {
  // clang-format off
  const QuarterCase cases[] = {
      // F = 3, f = 2: rows of 4F = 12 quarter cells per digit value.
      {201342, 3, 2, {2 * 2 + 12 * 1 + 1, 2 * 2 + 12 * 3 + 2, 2 * 2 + 6 * 9 + 1, 2 * 2 + 6 * 5 + 2}},
      {200000, 1, 0, {1, 2, 3, 4}},
      {200000, 3, 5, {5, 6, 11, 12}},   // frame 5 of 3 is frame 2
      {809999, 2, 1, {75, 76, 79, 80}}, // every digit 9
      {899999, 2, 1, {795, 76, 79, 80}},  // the top-left digit takes the thousands: 99
  };
  // clang-format on
  for (const QuarterCase& c : cases) {
    EXPECT_EQ(AutotileQuarterCells(c.tile, c.frames, c.frame), c.cells) << c.tile << " f" << c.frame;
  }
}

class TileDrawing : public MapDrawingTest {};

TEST_F(TileDrawing, PlainChipsAndAutotileQuartersShowAtTheirCells) {
  LoadDrawMap(20, 15);
  SetTile(0, 3, 2, kGroundB);
  SetTile(0, 5, 4, 201342);
  SetTile(1, 6, 4, 300110);  // above the characters: pass 2
  BuildPart();
  DrawFrame();
  EXPECT_EQ(Pixel(3 * kChip + 5, 2 * kChip + 5), ChipColour(kGroundB));
  EXPECT_EQ(Pixel(2 * kChip + 5, 2 * kChip + 5), ChipColour(kGround));
  const std::array<int32_t, 4> cells = AutotileQuarterCells(201342, kAutotileFrames, 0);
  for (int q = 0; q < 4; ++q) {
    EXPECT_EQ(QuarterAt(5, 4, q % 2, q / 2), QuarterCellColour(0, cells[static_cast<size_t>(q)])) << q;
  }
  const std::array<int32_t, 4> above = AutotileQuarterCells(300110, 1, 0);
  for (int q = 0; q < 4; ++q) {
    EXPECT_EQ(QuarterAt(6, 4, q % 2, q / 2), QuarterCellColour(1, above[static_cast<size_t>(q)])) << q;
  }
}

TEST_F(TileDrawing, AnAutotileOfThreeFramesAnimatesWithPeriodSixty) {
  LoadDrawMap(20, 15);
  SetTile(0, 1, 1, 200000);
  BuildPart();
  const struct {
    int32_t counter, frame;
  } frames[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {40, 2}, {59, 2}, {60, 0}, {2399999, 119999 % 3}};
  for (const auto& f : frames) {
    TheMapState->frameCounter = f.counter;
    DrawFrame();
    EXPECT_EQ(QuarterAt(1, 1, 0, 0), QuarterCellColour(0, AutotileQuarterCells(200000, 3, f.frame)[0])) << f.counter;
  }
}

TEST_F(TileDrawing, TheEmptyTileAndAutotileNineAreNeverDrawn) {
  LoadDrawMap(20, 15);
  for (int32_t tile : {100000, 100000 + 1111, 900000, 912345, 999999}) {
    SetTile(0, 2, 2, tile);
    BuildPart();
    DrawRecorder recorder;
    DrawFrame();
    EXPECT_EQ(Pixel(2 * kChip + 4, 2 * kChip + 4), kBlack) << tile;
    EXPECT_EQ(recorder.Draws().size(), 20u * 17u - 1u) << tile;  // every other cell of rows -1 to 15: ground
  }
}

// A looping map scrolled many map widths to the left or up: the column and
// row are taken with a positive remainder.
TEST_F(TileDrawing, ALoopingMapScrolledFarDrawsTheWrappedCells) {
  LoadDrawMap(7, 5, {}, 3);
  SetTile(0, 4, 3, kGroundB);
  BuildPart();
  const int32_t far = -200 * 7 * kChip;  // 200 map widths: past the sum's +100 W
  screen_->Fill(kBlack);
  DrawMap(part_, far, -200 * 5 * kChip);
  EXPECT_EQ(Pixel(4 * kChip + 3, 3 * kChip + 3), ChipColour(kGroundB));
  EXPECT_EQ(Pixel(11 * kChip + 3, 8 * kChip + 3), ChipColour(kGroundB));  // one map further
  EXPECT_EQ(Pixel(5 * kChip + 3, 3 * kChip + 3), ChipColour(kGround));
  // Scrolled by a part of a chip as well.
  screen_->Fill(kBlack);
  DrawMap(part_, far - 5, -200 * 5 * kChip - 9);
  EXPECT_EQ(Pixel(4 * kChip + 5 + 3, 3 * kChip + 9 + 3), ChipColour(kGroundB));
}

TEST_F(TileDrawing, RowsOutsideAMapThatDoesNotLoopWrapButColumnsDoNot) {
  LoadDrawMap(10, 10);
  SetTile(0, 2, 1, kGroundB);
  BuildPart();
  DrawFrame();
  EXPECT_EQ(Pixel(2 * kChip + 3, 11 * kChip + 3), ChipColour(kGroundB));  // screen row 11 shows map row 1
  EXPECT_EQ(Pixel(12 * kChip + 3, 1 * kChip + 3), kBlack);                // no column 12
}

// Cells of plain chips or autotile digits past what the image holds are
// left out, not read from the cache.
TEST_F(TileDrawing, CellsTheImagesLackAreNotDrawn) {
  LoadDrawMap(20, 15);
  SetTile(0, 1, 1, 16);  // the base image holds 16 chips (0-15)
  SetTile(0, 2, 1, 5000);
  SetTile(0, 3, 1, 301100);  // image 1 holds digit rows 0 and 1
  SetTile(0, 4, 1, 302000);
  SetTile(0, 5, 1, 400000);  // image 2 is not named by the tileset
  BuildPart();
  DrawFrame();
  EXPECT_EQ(Pixel(1 * kChip + 3, kChip + 3), kBlack);
  EXPECT_EQ(Pixel(2 * kChip + 3, kChip + 3), kBlack);
  EXPECT_EQ(QuarterAt(3, 1, 0, 0), QuarterCellColour(1, 1 + 4));
  EXPECT_EQ(QuarterAt(4, 1, 0, 0), kBlack);
  EXPECT_EQ(QuarterAt(4, 1, 1, 0), QuarterCellColour(1, 2));
  EXPECT_EQ(Pixel(5 * kChip + 3, kChip + 3), kBlack);
}

TEST_F(TileDrawing, ANegativeTileEndsTheGameAfterItsMessage) {
  LoadDrawMap(20, 15);
  SetTile(2, 3, 4, -7);
  BuildPart();
  EXPECT_THROW(
      try { DrawFrame(); } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.code, 1);
        throw;
      },
      ProcessExit);
  // "タイル番号が異常です=>-7 位置(Layer2 X:3 Y:4)", caption "Error!", OK and Cancel.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"\x83^\x83"
                                              "C\x83\x8B\x94\xD4\x8D\x86\x82\xAA\x88\xD9\x8F\xED\x82\xC5"
                                              "\x82\xB7=>-7 \x88\xCA\x92u(Layer2 X:3 Y:4) | Error! | 1"});
}

TEST_F(TileDrawing, AtDisplayScaleTwoEveryChipIsStretched) {
  ChipSize = 16;
  DisplayScale = 2;
  LoadDrawMap(20, 15);
  BuildPart();
  DrawRecorder recorder(false);
  DrawFrame();
  const auto draws = recorder.Draws();
  ASSERT_FALSE(draws.empty());
  for (const RecordedDrawCall& draw : draws) ASSERT_EQ(draw.kind, DrawCallKind::kStretched) << draw.Text();
  EXPECT_EQ(draws[0].Text(), "stretched 0,-32,32,0");  // row -1, column 0: 16 pixels, doubled
}

TEST_F(TileDrawing, AZoomStretchesChipsAboutItsCentre) {
  LoadDrawMap(20, 15);
  TheMapState->zoom.percent = 200;
  TheMapState->zoom.centreX = 320;
  TheMapState->zoom.centreY = 240;
  BuildPart();
  DrawRecorder recorder(false);
  DrawFrame();
  // Column 10, row 7 starts at (320, 224): x stays, y moves 16 up, size doubles.
  bool found = false;
  for (const RecordedDrawCall& draw : recorder.Draws()) found |= draw.Text() == "stretched 320,208,384,272";
  EXPECT_TRUE(found);
}

TEST_F(TileDrawing, ATilesetWhoseAutotileImageChangesLoadsTheImagesAgain) {
  LoadDrawMap(20, 15);
  SetTile(0, 1, 1, 300000);
  BuildPart();
  DrawFrame();
  EXPECT_EQ(QuarterAt(1, 1, 0, 0), QuarterCellColour(1, 1));
  PutPicture("Tiles\\other.bmp", CellPicture(
                                     2, 2, kChip / 2, kChip / 2, [](int, int, int) { return 0x123456u; }, 0));
  TheMapState->autotileImageNames[1] = "Tiles\\other.bmp";
  DrawFrame();
  EXPECT_EQ(QuarterAt(1, 1, 0, 0), 0x123456u);
}

// A tileset switch brings more chips than the draw passes were sorted for
// until the next frame sorts them again: chips beyond the passes are drawn
// below the characters, and nothing past the passes is read.
TEST_F(TileDrawing, ChipsBeyondTheSortedPassesAreDrawnBelow) {
  LoadDrawMap(20, 15);
  SetTile(0, 3, 2, kLevelChip);
  SetTile(0, 4, 2, kAboveChip);
  BuildPart();
  std::vector<uint8_t>& passes = part_.tileRenderer.chipDrawPasses;
  passes.resize(8 + kLevelChip);  // sorted for fewer chips
  passes.shrink_to_fit();
  DrawFrame();
  EXPECT_EQ(Pixel(3 * kChip + 5, 2 * kChip + 5), ChipColour(kLevelChip));
  EXPECT_EQ(Pixel(4 * kChip + 5, 2 * kChip + 5), ChipColour(kAboveChip));
  std::vector<uint8_t>().swap(passes);
  DrawFrame();
  EXPECT_EQ(Pixel(4 * kChip + 5, 2 * kChip + 5), ChipColour(kAboveChip));
}

}  // namespace
