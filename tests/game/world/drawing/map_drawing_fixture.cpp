/*
 * Generates the tileset and its pictures, writes them as real image files, and draws the map from
 * them, so a test can tell from a pixel's colour which cell was drawn there. The painters and the
 * expected colours share the same formulas, so they cannot drift apart. A test loads a map first,
 * then calls BuildPart, then DrawFrame; after another load or a change to the followers or events
 * the part has to be built again.
 */
#include "tests/game/world/drawing/map_drawing_fixture.h"

#include "game/data/state/data_objects.h"
#include "game/world/world_objects.h"

namespace {

// Keeps the low byte of each value, so large and negative ones wrap: chip 9's green, 200 - 207 =
// -7, becomes 249. The low bits keep the result from being black.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t c) { return (a & 0xFF) << 16 | (b & 0xFF) << 8 | (c & 0xFF) | 0x010101; }

uint32_t ChipCell(int column, int row, int) { return ChipColour(row * 8 + column); }
uint32_t QuarterCell(int column, int row, int image) { return QuarterColour(image, column, row); }

TilesetFileFixture DrawingTileset() {
  TilesetFileFixture file;
  file.version = kTilesetVersionWordFlags;
  TilesetFixture tileset;
  tileset.name = "drawing";
  tileset.images = {"Tiles\\chips.bmp", "Tiles\\auto0.bmp", "Tiles\\auto1.bmp"};
  // Chip indexes 0-7: the empty tile and autotiles 2-8; 8 + n: plain chip n.
  tileset.flags = {0, 0, 0x10, 0, 0, 0, 0, 0, 0x00, 0x100, 0x10, 0x40, 0x00};
  tileset.tags = std::vector<uint8_t>(tileset.flags.size(), 0);
  file.tilesets = {tileset};
  return file;
}

}  // namespace

uint32_t ChipColour(int32_t n) { return Mix(40 + n * 37, 200 - n * 23, 60 + n * 71); }
uint32_t QuarterColour(int image, int32_t column, int32_t row) {
  return Mix(20 + column * 29 + image * 101, 30 + row * 43, 90 + column * 7 + row * 11 + image * 50);
}
// Cells count from 1 along each row. Image 0 is 6 quarters wide, so its cell 8 is column 1, row 1;
// image 1 is 2 wide, so its cell 8 is column 1, row 3.
uint32_t QuarterCellColour(int image, int32_t cell) {
  const int32_t across = 2 * (image == 0 ? kAutotileFrames : 1);
  return QuarterColour(image, (cell - 1) % across, (cell - 1) / across);
}

RgbaPicture CellPicture(int columns, int rows, int cellWidth, int cellHeight,
                        uint32_t (*colour)(int column, int row, int seed), int seed) {
  RgbaPicture picture;
  picture.width = columns * cellWidth;
  picture.height = rows * cellHeight;
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pixels[static_cast<size_t>(y) * picture.width + x] =
          0xFF000000 | colour(x / cellWidth, y / cellHeight, seed);
  return picture;
}

void MapDrawingTest::SetUp() {
  WorldPlay::SetUp();
  screen_ = std::make_unique<StartedScreen>(32);
  ASSERT_TRUE(screen_->Started());
  TheGameInfo->settings[kSettingPatterns] = 3;
  PutPicture("Tiles\\chips.bmp", CellPicture(8, 2, kChip, kChip, ChipCell, 0));
  PutPicture("Tiles\\auto0.bmp",
             CellPicture(2 * kAutotileFrames, 2 * kAutotileRows, kChip / 2, kChip / 2, QuarterCell, 0));
  PutPicture("Tiles\\auto1.bmp", CellPicture(2, 4, kChip / 2, kChip / 2, QuarterCell, 1));
}

// The part and the cached graphics go while the screen they were made on still exists, and the
// base, set up first, is torn down last.
void MapDrawingTest::TearDown() {
  part_ = SceneMapPart();
  ReleaseAllGraphics(*TheGraphicCache);
  screen_.reset();
  WorldPlay::TearDown();
}

void MapDrawingTest::PutPicture(const std::string& name, const RgbaPicture& picture) {
  const bool png = name.size() > 4 && (name.ends_with(".png") || name.ends_with(".PNG"));
  folder_.Write("Data/" + name, png ? PngFile(picture, PngOptions{}) : BmpFile(picture, 24, false));
}

void MapDrawingTest::LoadDrawMap(int32_t width, int32_t height, std::vector<MapEvent> events, int32_t loop) {
  LoadFloorMap(DrawingTileset(), kGround, width, height, std::move(events), loop);
}

// The sprites keep pointers to the hero, the followers and the map's events, so these must stay in
// place while the part is used.
void MapDrawingTest::BuildPart() {
  Hero& hero = *TheHero;
  part_ = SceneMapPart();
  part_.tileRenderer = MakeTileLayerRenderer(*TheMapState);
  part_.heroSprite = MakeCharacterSprite(&hero);
  for (Character& follower : hero.followers) part_.followerSprites.push_back(MakeCharacterSprite(&follower));
  for (EventCharacter& event : TheMapState->eventCharacters) part_.eventSprites.push_back(MakeCharacterSprite(&event));
}

void MapDrawingTest::DrawFrame() {
  // Also wipes what the sprites drew while being made in BuildPart.
  screen_->Fill(kBlack);
  // The scroll is kept in quarter pixels.
  DrawMap(part_, TheMapState->scrollX / 4, TheMapState->scrollY / 4);
}
