// The order of drawing: the three levels, the characters against the tile
// rows at their level for every phase of the scroll, and the same order on
// the screen.
#include "game/world/drawing/draw_rows.h"
#include "game/world/drawing/tile_drawing.h"
#include "game/world/world_up_links.h"
#include "tests/game/world/drawing/map_drawing_fixture.h"
#include "tests/support/graphics/draw_recorder.h"

#include <sstream>

namespace {

TEST(DrawRowPhase, EachCaseOfTheScrollsPhase) {
  const struct {
    int32_t scroll, chip;
    DrawRowPhase phase;
  } cases[] = {
      {64, 32, {32, 2}}, {32, 16, {0, 0}},   {70, 32, {26, 1}},  {80, 32, {16, 1}}, {84, 32, {12, 0}},
      {28, 16, {4, 0}},  {90, 32, {38, 2}},  {-20, 32, {20, 1}}, {-3, 16, {3, 0}},  {-12, 16, {12, 1}},
      {-5, 32, {37, 2}}, {-10, 32, {42, 3}}, {-64, 32, {32, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(RowPhaseOf(c.scroll, c.chip), c.phase) << c.scroll << " C" << c.chip;
}

std::string ItemText(const DrawItem& item) {
  switch (item.kind) {
    case DrawItemKind::kEvent: return "E" + std::to_string(item.value);
    case DrawItemKind::kHero: return "H";
    case DrawItemKind::kFollower: return "F" + std::to_string(item.value);
    case DrawItemKind::kTileRow: return "T" + std::to_string(item.value);
    case DrawItemKind::kEnd: return "end";
  }
  return "";
}

class DrawRows : public WorldPlay {
protected:
  // Puts the character's ground point at screen y (at the map's scroll y).
  void Ground(Character& character, int32_t y) {
    character.drawY = (y - ChipSize) * 4 + TheMapState->scrollY;
    character.drawX = character.x = 0;
  }
  std::vector<std::string> Walk(SceneMapPart& part) {
    BuildDrawRows(part, *TheMapState);
    std::vector<std::string> items;
    for (int i = 0; i < 1000; ++i) {
      const DrawItem item = NextDrawItem(part.rowLists, TheMapState->scrollY / 4);
      items.push_back(ItemText(item));
      if (item.kind == DrawItemKind::kEnd) break;
    }
    return items;
  }
  // Whether the hero with its ground point at y comes before tile row `row`.
  bool HeroBeforeRow(int32_t y, int32_t row) {
    Hero& hero = TheHeroNow();
    Ground(hero, y);
    SceneMapPart part;
    part.heroSprite.character = &hero;
    const std::vector<std::string> items = Walk(part);
    const auto hero_ = std::find(items.begin(), items.end(), "H");
    const auto tiles = std::find(items.begin(), items.end(), "T" + std::to_string(row));
    EXPECT_NE(tiles, items.end()) << "no row " << row;
    return hero_ < tiles;
  }
};

TEST_F(DrawRows, TheLevelsAndTheTileRowsBetweenTheCharacters) {
  LoadPlainMap(20, 15);
  std::vector<Character> events(6, Walker(0, 0));
  events[0].passThrough = 1;
  Ground(events[0], 100);
  Ground(events[1], 64);  // standing on row 1: before the tiles of row 1
  Ground(events[2], 32);
  events[2].drawnOnTop = 1;
  Ground(events[3], -8);   // a row above the screen: bucket 0
  Ground(events[4], -16);  // two rows above: not drawn
  Ground(events[5], 72);   // 8 pixels below row 1 (d = 8 at scroll 0): after its tiles
  Hero& hero = TheHeroNow();
  Ground(hero, 96);
  Ground(hero.followers[0], 96);
  Ground(hero.followers[1], -40);  // held at 0
  SceneMapPart part;
  for (Character& event : events) part.eventSprites.push_back(CharacterSprite{.character = &event});
  part.heroSprite.character = &hero;
  for (size_t i = 0; i < 2; ++i) part.followerSprites.push_back(CharacterSprite{.character = &hero.followers[i]});

  std::vector<std::string> expected = {"E0", "E3", "F1", "T-1", "T0", "E1", "T1", "E5", "H", "F0"};
  for (int row = 2; row <= 15; ++row) expected.push_back("T" + std::to_string(row));
  expected.insert(expected.end(), {"E2", "end"});
  EXPECT_EQ(Walk(part), expected);
}

// For every phase of the scroll, a character is drawn after the tile row
// when its ground point lies d or more pixels below the row's bottom edge,
// before it otherwise: d is 1 to C / 2.
TEST_F(DrawRows, CharactersAgainstTheLevelRowsInEveryPhase) {
  const struct {
    int32_t chip, scroll, d;
  } cases[] = {
      {32, 64, 8}, {16, 32, 8},   {32, 70, 6}, {32, 80, 16}, {32, 84, 12}, {16, 28, 4},
      {32, 90, 2}, {32, -20, 12}, {16, -3, 5}, {16, -12, 4}, {32, -5, 3},  {32, -10, 6},
  };
  for (const auto& c : cases) {
    ChipSize = c.chip;
    LoadPlainMap(20, 40);
    TheMapState->scrollY = c.scroll * 4;
    const int32_t row = 6 + c.scroll / c.chip;  // a row in the middle of the screen
    const int32_t bottom = (row + 1) * c.chip - c.scroll;
    int32_t d = -100;
    for (int32_t offset = -c.chip; offset <= c.chip; ++offset) {
      const bool before = HeroBeforeRow(bottom + offset, row);
      if (!before && d == -100) d = offset;
      // Once the hero is not before the row, it is not for any larger offset.
      EXPECT_EQ(before, d == -100) << "C" << c.chip << " scroll " << c.scroll << " offset " << offset;
    }
    EXPECT_EQ(d, c.d) << "C" << c.chip << " scroll " << c.scroll;
    EXPECT_GE(d, 1);
    EXPECT_LE(d, c.chip / 2);
  }
}

class DrawOrder : public MapDrawingTest {
protected:
  // A sheet of 3 x 4 cells of 32 x 48, each its own colour, for the hero.
  void GiveHeroASheet() {
    PutPicture("Chara\\tall.bmp",
               CellPicture(
                   3, 4, 32, 48, [](int c, int r, int) { return 0x400000u + c * 0x30 + r * 0x3000 + 1; }, 0));
    TheHeroNow().graphicName = "Chara\\tall.bmp";
    TheHeroNow().eightDirectionSheet = 0;
  }
};

// The hero, 48 pixels tall, against a chip at the characters' level: on
// the chip's row the chip covers it, a row lower it covers the chip; a chip
// above the characters covers it always, a chip below never.
TEST_F(DrawOrder, TheHeroAgainstChipsOfEachPass) {
  LoadDrawMap(20, 15);
  GiveHeroASheet();
  SetTile(1, 4, 5, kLevelChip);
  SetTile(1, 6, 5, kAboveChip);
  SetTile(1, 8, 5, kGroundB);
  const struct {
    int32_t tx, ty;
    uint32_t topOfRowFive;
  } cases[] = {
      {4, 5, ChipColour(kLevelChip)}, {4, 6, 0}, {6, 5, ChipColour(kAboveChip)},
      {6, 6, ChipColour(kAboveChip)}, {8, 5, 0}, {8, 6, 0},
  };
  for (const auto& c : cases) {
    Stand(TheHeroNow(), 2 * c.tx, 2 * c.ty);
    TheHeroNow().direction = 2;
    TheHeroNow().pattern = 1;
    BuildPart();
    DrawFrame();
    const uint32_t heroColour = 0x400000u + 1 * 0x30 + 1;  // row 0 (down), pattern 1
    const uint32_t expected = c.topOfRowFive != 0 ? c.topOfRowFive : heroColour;
    EXPECT_EQ(Pixel(c.tx * kChip + 16, 5 * kChip + 20), expected) << c.tx << "," << c.ty;
  }
}

// The screen tone is the bright colour the map and characters are drawn in;
// the pictures under the characters draw in colours of their own and leave
// white behind, so the tone is put back before the characters.
TEST_F(DrawOrder, TheScreenToneReachesTheCharactersOverPicturesUnderThem) {
  LoadDrawMap(20, 15);
  GiveHeroASheet();
  Stand(TheHeroNow(), 2 * 4, 2 * 5);
  BuildPart();
  MapDrawDisplay display = WorldDrawLinks.Get();
  display.applyScreenTone = [](bool, bool reset) {
    const int level = reset ? 255 : 128;
    WorldDrawSeam->setBrightColor(level, level, level);
  };
  display.drawPictureLayer = [](int32_t) {
    WorldDrawSeam->setBrightColor(255, 0, 0);
    WorldDrawSeam->drawAtPoint(0, 0, 1, 1);
    WorldDrawSeam->setBrightColor(255, 255, 255);
  };
  Seam<MapDrawDisplay>::Override toned(WorldDrawLinks, display);
  DrawRecorder recorder;
  DrawFrame();
  // On this map of plain ground every draw after the pictures' is the hero's.
  std::string bright;
  bool picturesDrawn = false;
  int heroDraws = 0;
  for (const RecordedDrawCall& call : recorder.Calls()) {
    if (call.kind == DrawCallKind::kBright) bright = call.Text();
    if (call.kind == DrawCallKind::kBright || call.kind == DrawCallKind::kBlend) continue;
    if (picturesDrawn) {
      EXPECT_EQ(bright, "bright 128,128,128") << call.Text();
      ++heroDraws;
    }
    if (call.graph() == 1) picturesDrawn = true;
  }
  EXPECT_GT(heroDraws, 0);
}

}  // namespace
