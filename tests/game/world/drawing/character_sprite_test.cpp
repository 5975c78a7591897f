// Character sprites: sheet kinds and their cells, single images and tile
// chips, the bush strip, the shadow, the flash, and sheets or cells that
// are not there.
#include "game/world/drawing/character_sprite.h"
#include "game/world/characters/character_tick.h"
#include "tests/game/world/drawing/map_drawing_fixture.h"
#include "tests/support/graphics/draw_recorder.h"

namespace {

constexpr int kCellWidth = 32, kCellHeight = 48;

// Each channel carries one coordinate: red the seed, green the column, blue the row. Column 2, row
// 1 of seed 0 is red 31, green 41, blue 51. The low bit set in each channel keeps a cell from
// being black, the transparent colour, or the even grey 0x808080 of the background.
uint32_t SheetCell(int column, int row, int seed) {
  return 0x010101u | static_cast<uint32_t>(seed * 40 + 30) << 16 | static_cast<uint32_t>(column * 20) << 8 |
         static_cast<uint32_t>(row * 50);
}

// The columns follow from the pattern count P: a plain sheet has P, a T sheet P + 1 for the
// standing cell, a TX sheet 2P, and eight directions double each. So "aTX.png" with 5 patterns and
// eight directions has 5 * 2 * 2 = 20. A $ before the extension outranks T and TX and leaves one
// column.
TEST(SheetLayout, KindsAndColumnsByName) {
  const struct {
    const char* name;
    int32_t patterns;
    bool eight;
    SheetLayout layout;
  } cases[] = {
      {"a.png", 3, true, {kPlainSheet, 6}},
      {"a.png", 3, false, {kPlainSheet, 3}},
      {"aT.png", 3, true, {kStandingSheet, 8}},
      {"aT.png", 3, false, {kStandingSheet, 4}},
      {"aT.PNG", 5, false, {kStandingSheet, 6}},
      {"aTX.png", 3, true, {kStandingWalkingSheet, 12}},
      {"aTX.PNG", 3, false, {kStandingWalkingSheet, 6}},
      {"aTX.png", 5, true, {kStandingWalkingSheet, 20}},
      {"a$.png", 3, false, {kSingleImage, 1}},
      {"aTX$.png", 3, true, {kSingleImage, 1}},
      {"a$.PNG", 5, true, {kSingleImage, 1}},
      {"a.bmp", 3, true, {kPlainSheet, 6}},
      // "ãT.png": the T is the second byte of a double-byte character.
      {"\x83T.png", 3, true, {kPlainSheet, 6}},
      {"x\x83T.pngT.PNG", 3, true, {kStandingSheet, 8}},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetLayoutOf(c.name, c.patterns, c.eight), c.layout) << c.name;
}

// Holds one character and the sprite made from its address. A test may change character_ and call
// Draw again without remaking the sprite, and the next draw sees the change.
class Sprites : public MapDrawingTest {
protected:
  void SetUp() override {
    MapDrawingTest::SetUp();
    LoadDrawMap(20, 15);
    ConstructCharacter(character_, *TheGameInfo);
    // A 32 x 48 cell then covers x 64 to 95 and y 48 to 95, so (80, 72) is a pixel in its middle.
    Stand(character_, 4, 4);  // tile (2, 2): centre x 80, feet y 96
    character_.eightDirectionSheet = 0;
  }
  // A sheet of columns x 4 cells of 32 x 48.
  void PutSheet(const std::string& name, int columns, int seed) {
    PutPicture(name, CellPicture(columns, 4, kCellWidth, kCellHeight, SheetCell, seed));
  }
  // The grey fill wipes the previous draw, so a pixel that still reads 0x808080 was not covered by
  // the sprite.
  void Draw() {
    screen_->Fill(0x808080);
    DrawCharacterSprite(sprite_);
  }
  // Making the sprite already draws it once, and Draw draws it again on a fresh fill. A recorder
  // alive during this call therefore sees the draws of two frames.
  void Show(const std::string& name) {
    character_.graphicName = name;
    sprite_ = MakeCharacterSprite(&character_);
    Draw();
  }
  // Shadow images are rows of type 9 of the system database.
  void SetShadowRow(int32_t n, const std::string& name) {
    Database& db = *TheSystemDatabase;
    if (db.contents.size() < 10) db.contents.resize(10);
    // Taken only after the types have been resized, since growing the vector would leave an
    // earlier reference dangling.
    DbTypeContents& shadows = db.contents[9];
    if (shadows.rows.size() <= static_cast<size_t>(n)) shadows.rows.resize(static_cast<size_t>(n) + 1);
    shadows.rows[static_cast<size_t>(n)].texts = {name};
  }
  void ShadowsOn(bool on) { TheGameInfo->settings[5] = on ? 1 : 0; }

  Character character_;
  CharacterSprite sprite_;
};

TEST_F(Sprites, TheCellOfEachSheetKind) {
  PutSheet("Chara\\plain.png", 3, 0);
  PutSheet("Chara\\eight.png", 6, 1);
  PutSheet("Chara\\walkT.png", 4, 2);
  PutSheet("Chara\\walkTX.png", 6, 3);
  // Directions 2, 4, 6 and 8 take rows 0 to 3. With eight directions the diagonals use the right
  // half of the sheet: direction 9, pattern 2 is column 3 + 2 = 5. A moving T sheet skips its
  // standing column, so pattern 2 is column 3; a moving TX sheet skips its standing half, so
  // pattern 1 is column 3 + 1 = 4.
  const struct {
    const char* name;
    bool eight;
    int16_t direction, pattern;
    bool moving;
    int column, row;
  } cases[] = {
      {"Chara\\plain.png", false, 2, 1, false, 1, 0}, {"Chara\\plain.png", false, 4, 2, false, 2, 1},
      {"Chara\\plain.png", false, 8, 0, true, 0, 3},  {"Chara\\plain.png", false, 1, 0, false, 0, 0},
      {"Chara\\eight.png", true, 6, 1, false, 1, 2},  {"Chara\\eight.png", true, 3, 0, false, 3, 1},
      {"Chara\\eight.png", true, 9, 2, false, 5, 3},  {"Chara\\eight.png", true, 7, 1, false, 4, 2},
      {"Chara\\walkT.png", false, 2, 2, false, 0, 0}, {"Chara\\walkT.png", false, 2, 2, true, 3, 0},
      {"Chara\\walkT.png", false, 6, 0, true, 1, 2},  {"Chara\\walkTX.png", false, 4, 1, false, 1, 1},
      {"Chara\\walkTX.png", false, 4, 1, true, 4, 1},
  };
  for (const auto& c : cases) {
    character_.eightDirectionSheet = c.eight ? 1 : 0;
    character_.direction = c.direction;
    character_.pattern = c.pattern;
    character_.moving = c.moving ? 1 : 0;
    // Cleared so that a standing case is not shown walking because the case before it moved.
    character_.wasMoving = 0;
    Show(c.name);
    // Finds the seed the sheet was painted with, so a cell from the wrong sheet fails too. "TX"
    // has to be looked for before 'T', which it contains.
    const int seed = std::string(c.name).find("TX") != std::string::npos  ? 3
                     : std::string(c.name).find('T') != std::string::npos ? 2
                     : c.eight                                            ? 1
                                                                          : 0;
    EXPECT_EQ(Pixel(80, 72), SheetCell(c.column, c.row, seed)) << c.name << " d" << c.direction << " p" << c.pattern;
    EXPECT_EQ(Pixel(80 - 17, 72), 0x808080u) << c.name;  // 32 wide about x = 80
    EXPECT_EQ(Pixel(80, 96 - 49), 0x808080u) << c.name;  // 48 high up from the feet
  }
}

// A T sheet shows its walking pattern on the first frame after it stops.
TEST_F(Sprites, ATSheetWalksOneFrameLongerThanItMoves) {
  PutSheet("Chara\\walkT.png", 4, 2);
  character_.pattern = 1;
  character_.moving = 1;
  Show("Chara\\walkT.png");
  EXPECT_EQ(Pixel(80, 72), SheetCell(2, 0, 2));
  // Draw is used here instead of Show because Show draws twice and would use up the one extra
  // walking frame. Pattern 1 is column 2 while walking, and standing falls back to column 0.
  character_.moving = 0;
  Draw();
  EXPECT_EQ(Pixel(80, 72), SheetCell(2, 0, 2));
  Draw();
  EXPECT_EQ(Pixel(80, 72), SheetCell(0, 0, 2));
}

TEST_F(Sprites, ASingleImageAndATileChip) {
  // A size unlike the usual cell shows that the anchor comes from the image itself: 40 x 56 covers
  // x 60 to 99 and y 40 to 95.
  PutPicture("Chara\\one$.png", CellPicture(1, 1, 40, 56, SheetCell, 4));
  Show("Chara\\one$.png");
  EXPECT_EQ(Pixel(80 - 20, 96 - 56), SheetCell(0, 0, 4));  // anchored at its bottom centre
  EXPECT_EQ(Pixel(80 + 19, 95), SheetCell(0, 0, 4));
  EXPECT_EQ(Pixel(80 - 21, 95), 0x808080u);
  EXPECT_EQ(Pixel(80, 96 - 57), 0x808080u);
  // The same character switched to tile chip 5 shows chip 5.
  character_.graphicNumber = 5;
  // The graphic name is still set, so this also shows that a tile chip number goes before the
  // name, and that an existing sprite picks up the change when drawn.
  Draw();
  EXPECT_EQ(Pixel(80 - 16, 64), ChipColour(5));
  EXPECT_EQ(Pixel(80 + 15, 95), ChipColour(5));
  EXPECT_EQ(Pixel(80, 63), 0x808080u);
}

TEST_F(Sprites, ACharacterInABushShowsItsLowerStripAtAThirdOfItsOpacity) {
  PutSheet("Chara\\plain.png", 3, 0);
  SetTile(0, 2, 2, kBushChip);
  SetTile(0, 2, 3, kBushChip);  // the foot row of (4, 4) is half-tile row 5: tile row 2
  character_.pattern = 1;
  DrawRecorder recorder;
  Show("Chara\\plain.png");
  const uint32_t cell = SheetCell(1, 0, 0);
  EXPECT_EQ(Pixel(80, 96 - 17), cell);  // above the strip: opaque
  const uint32_t strip = Pixel(80, 96 - 16);
  for (int shift : {16, 8, 0}) {
    // Opacity 85 of 255 over the grey: the cell's red of 31 gives (31 * 85 + 128 * 170) / 255 =
    // 95. The tolerance of 2 leaves room for rounding in the blend.
    const int expected = (static_cast<int>(cell >> shift & 0xFF) * 85 + 0x80 * 170) / 255;
    EXPECT_NEAR(static_cast<int>(strip >> shift & 0xFF), expected, 2) << shift;
  }
  std::vector<std::string> calls;
  for (const RecordedDrawCall& call : recorder.Calls()) calls.push_back(call.Text());
  // The cell is cut in two: its lower 16 rows go to y 80 at opacity 85, then its upper 32 rows to
  // y 48 at 255. Source x 32 is column 1. The full blend set for the second part also leaves the
  // screen opaque for later draws.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"blend 1,85", "part 64,80,32,32,32,16", "blend 1,255", "part 64,48,32,0,32,32",
                                      "blend 1,85", "part 64,80,32,32,32,16", "blend 1,255",
                                      "part 64,48,32,0,32,32"}));  // the sprite's first draw, then ours
  // Jumping, it is drawn whole.
  character_.jumpCounter = 4;
  character_.jumpHalfLength = 2;
  Draw();
  // Row 90 lies inside the strip's y 80 to 95, so the plain cell colour here means no strip was
  // cut.
  EXPECT_EQ(Pixel(80, 90), cell);
}

TEST_F(Sprites, TheShadowShrinksAsTheCharacterRises) {
  PutSheet("Chara\\plain.png", 3, 0);
  PutPicture("Chara\\shadow.png", CellPicture(3, 4, 24, 8, SheetCell, 6));  // cells 24 x 8: anchors 12, 8
  SetShadowRow(3, "Chara\\shadow.png");
  character_.byteList = {3};
  character_.direction = 4;
  character_.pattern = 2;
  // The inset grows by a quarter of the height across and an eighth down. At height 16 the left
  // edge moves from 68 to 72 and the top from 88 to 90. At 200 the insets stop at 9 and 6, and 6
  // from both sides of an 8 pixel high shadow makes top and bottom change places.
  const struct {
    bool on;
    int32_t height;
    std::string shadow;
  } cases[] = {
      {true, 0, "stretched 68,88,92,96"},    // X +- 12, ground - 8 .. ground
      {true, 16, "stretched 72,90,88,94"},   // lift 16: inset 4 across, 2 down
      {true, 200, "stretched 77,94,83,90"},  // held at 4/5 of 12 across and 12/2 down (upside down)
      {false, 0, ""},
  };
  for (const auto& c : cases) {
    ShadowsOn(c.on);
    character_.height = c.height;
    // Reset so that a case does not build on the shadow number left by the one before.
    character_.loadedShadowNumber = -1;
    DrawRecorder recorder(false);
    Show("Chara\\plain.png");
    const auto draws = recorder.Draws();
    // The shadow has to be the first draw, or it would cover the character's feet.
    const std::string first = draws.empty() ? "" : draws.front().Text();
    if (c.on) {
      EXPECT_EQ(first, c.shadow) << c.height;
      EXPECT_EQ(draws.front().graph(), GraphicCell(*TheGraphicCache, sprite_.shadowImageIndex, 1 * 3 + 2))
          << "row 1, pattern 2";
    } else {
      EXPECT_EQ(sprite_.shadowImageIndex, -1);
      EXPECT_EQ(draws.size(), 2u);  // the body, twice
    }
  }
}

// The shadow's cell and the sheets that fail to load are checked before
// they are drawn, as the body's cell is.
TEST_F(Sprites, ShadowsAndFailedSheetsAreCheckedLikeTheBody) {
  PutSheet("Chara\\plain.png", 3, 0);
  PutSheet("Chara\\walkTX.png", 6, 3);
  PutPicture("Chara\\shadow.png", CellPicture(3, 4, 24, 8, SheetCell, 6));
  PutPicture("Chara\\one$.png", CellPicture(1, 1, 40, 56, SheetCell, 4));
  SetShadowRow(1, "Chara\\shadow.png");
  SetShadowRow(2, "Chara\\gone.png");
  ShadowsOn(true);
  // The draws column counts one frame. A failed shadow still leaves the body, but a failed body
  // leaves nothing, even where shadow row 1 could be loaded.
  const struct {
    const char* what;
    std::string name;
    int32_t number, shadow;
    int16_t pattern;
    size_t draws;
  } cases[] = {
      {"shadow file missing", "Chara\\plain.png", -1, 2, 1, 1},
      {"shadow cell past its sheet", "Chara\\walkTX.png", -1, 1, 3, 1},  // the body's sheet is wider
      {"single image: no shadow cell", "Chara\\one$.png", -1, 1, 0, 1},
      {"single image missing", "Chara\\gone$.png", -1, 1, 0, 0},
      {"sheet missing", "Chara\\gone.png", -1, 1, 0, 0},
      {"tile chip past the chips", "", 500, 1, 0, 0},
  };
  for (const auto& c : cases) {
    character_.graphicNumber = c.number;
    character_.byteList = {static_cast<uint8_t>(c.shadow)};
    character_.pattern = c.pattern;
    // Direction 8 takes the last row, so in the 3 x 4 shadow sheet pattern 3 would be cell 3 * 3 +
    // 3 = 12, one past the last.
    character_.direction = 8;
    character_.loadedShadowNumber = -1;
    DrawRecorder recorder;
    Show(c.name);  // made (one draw) and drawn
    size_t drawn = 0;
    for (const RecordedDrawCall& draw : recorder.Draws()) {
      EXPECT_NE(draw.graph(), -1) << c.what;
      ++drawn;
    }
    EXPECT_EQ(drawn, 2 * c.draws) << c.what;
  }
  // A tile chip whose tileset image is missing.
  TheMapState->baseImageName = "Tiles\\gone.bmp";
  character_.graphicNumber = 2;
  DrawRecorder recorder;
  Show("");
  EXPECT_TRUE(recorder.Draws().empty());
}

TEST_F(Sprites, TheFlashDarkensThenAddsItsColour) {
  PutSheet("Chara\\plain.png", 3, 0);
  character_.pattern = 1;
  const uint32_t cell = SheetCell(1, 0, 0);
  // Each case expects the colour of the darkening draw, of the adding draw, and white put back.
  // Negative parts darken and positive ones do not: at 5 of 10 frames, -100 darkens to 255 -
  // 127.5, cut to 127, and then adds -127.
  const struct {
    int r, g, b, remaining;
    uint32_t pixel;
    std::vector<std::string> brights;
  } cases[] = {
      {0, 0, 0, 10, cell, {"bright 255,255,255", "bright 0,0,0", "bright 255,255,255"}},
      // 2.55 x 100 is a hair below 255 as a double: truncated, 254.
      {100, 100, 100, 10, 0, {"bright 255,255,255", "bright 254,254,254", "bright 255,255,255"}},
      {-100, -100, -100, 10, 0x000000, {"bright 0,0,0", "bright -254,-254,-254", "bright 255,255,255"}},
      {100, 0, -100, 5, 0, {"bright 255,255,127", "bright 127,0,-127", "bright 255,255,255"}},
  };
  for (const auto& c : cases) {
    // Each part of -100 to 100 is stored as a byte of 0 to 200, so 100 stands for no change.
    character_.flashColour = (c.r + 100) << 16 | (c.g + 100) << 8 | (c.b + 100);
    character_.flashTotal = 10;
    character_.flashRemaining = c.remaining;
    character_.graphicName = "Chara\\plain.png";
    // Made before the recorder exists, so its first draw stays out of the counts below.
    sprite_ = MakeCharacterSprite(&character_);
    DrawRecorder recorder;
    Draw();
    std::vector<std::string> brights;
    for (const RecordedDrawCall& call : recorder.Calls())
      if (call.kind == DrawCallKind::kBright) brights.push_back(call.Text());
    EXPECT_EQ(brights, c.brights) << c.r;
    EXPECT_EQ(recorder.Draws().size(), 2u);
    // The table gives a real pixel only for the cases whose red is not positive; for the others
    // the brights are the whole check.
    if (c.r <= 0) {
      EXPECT_EQ(Pixel(80, 72), c.pixel) << c.r;
    }
  }
}

TEST_F(Sprites, NotDrawnWithoutAGraphicAtOpacityZeroOrOffTheScreen) {
  PutSheet("Chara\\plain.png", 3, 0);
  // In half tiles, x -6 puts the cell at pixels -96 to -65, and x 44 puts it at 704 to 735, beyond
  // the 640 pixels of the map's width.
  const struct {
    const char* what;
    std::string name;
    int16_t opacity;
    int32_t x;
  } cases[] = {
      {"no graphic", "", 255, 4},
      {"opacity 0", "Chara\\plain.png", 0, 4},
      {"left of the screen", "Chara\\plain.png", 255, -6},
      {"right of the screen", "Chara\\plain.png", 255, 2 * 22},
  };
  for (const auto& c : cases) {
    character_.opacity = c.opacity;
    Stand(character_, c.x, 4);
    DrawRecorder recorder;
    Show(c.name);
    EXPECT_TRUE(recorder.Draws().empty()) << c.what;
  }
}

}  // namespace
