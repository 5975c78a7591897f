#include "tools/demo_game/demo_map.h"

#include "game/world/map_data.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/media/image_writers.h"
#include "tools/demo_game/demo_images.h"
#include "tools/demo_game/demo_save_point.h"
#include "tools/demo_game/demo_scenario.h"
#include "tools/demo_game/demo_sounds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kChip = 32;
// Plain chips of the demo tileset.
enum DemoChip : int32_t { kGrass, kWall, kTreeTop, kFence, kBush, kCounter, kPath, kFloor };
constexpr int32_t kWater = 200000, kFlowers = 300000;  // autotiles 2 and 3
constexpr int32_t kEmpty = 100000;
// One chip of the base image, drawn pixel by pixel at (cx, cy).
uint32_t ChipPixel(int chip, int x, int y) {
  const bool dot = (x * 7 + y * 13) % 11 == 0;
  switch (chip) {
    case kGrass: return dot ? DemoRgb(60, 150, 50) : DemoRgb(80, 180, 70);
    case kWall: return (y % 8 == 0 || (x + (y / 8) * 8) % 16 == 0) ? DemoRgb(90, 90, 100) : DemoRgb(150, 150, 160);
    case kTreeTop: {
      const int dx = x - 16, dy = y - 16;
      return dx * dx + dy * dy < 15 * 15 ? (dot ? DemoRgb(20, 90, 30) : DemoRgb(30, 120, 40)) : kDemoKeyColour;
    }
    case kFence: return (x % 10 < 3 || y % 12 < 3) ? DemoRgb(140, 90, 40) : kDemoKeyColour;
    case kBush: return (x + y) % 4 == 0 ? DemoRgb(40, 110, 40) : DemoRgb(70, 160, 60);
    case kCounter: return y < 10 ? DemoRgb(170, 120, 70) : DemoRgb(120, 80, 40);
    case kPath: return dot ? DemoRgb(170, 150, 110) : DemoRgb(200, 180, 130);
    default: return dot ? DemoRgb(150, 110, 80) : DemoRgb(180, 140, 100);
  }
}

RgbaPicture BaseImage() {
  RgbaPicture p = DemoClearImage(8 * kChip, 2 * kChip);
  for (int chip = 0; chip < 16; ++chip)
    for (int y = 0; y < kChip; ++y)
      for (int x = 0; x < kChip; ++x)
        DemoSetPixel(p, chip % 8 * kChip + x, chip / 8 * kChip + y, ChipPixel(chip, x, y));
  return p;
}

// An autotile image of `frames` frames, 5 digit rows: row 0 the inside, rows
// 1-4 edged on a side; each frame shifts the pattern.
RgbaPicture AutotileImage(int frames, bool water) {
  RgbaPicture p = DemoClearImage(frames * kChip, 5 * kChip);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int frame = x / kChip, cx = x % kChip, cy = y % kChip, row = y / kChip;
      const bool edge = (row == 1 && cy < 4) || (row == 2 && cx >= kChip - 4) || (row == 3 && cy >= kChip - 4) ||
                        (row == 4 && cx < 4);
      const bool wave = (cx + cy * 2 + frame * 6) % 12 < 3;
      if (water) {
        DemoSetPixel(p, x, y, edge ? DemoRgb(200, 190, 140) : wave ? DemoRgb(120, 170, 240) : DemoRgb(40, 90, 200));
      } else {
        DemoSetPixel(p, x, y, edge ? DemoRgb(80, 180, 70) : wave ? DemoRgb(240, 200, 60) : DemoRgb(90, 190, 80));
      }
    }
  return p;
}

// An eight-direction sheet of 6 x 4 cells of 32 x 48: three patterns of
// a straight direction on the left of each row, three of a diagonal one on
// the right (rows: down and down-left, left and down-right, right and
// up-left, up and up-right). A body in the character's colour, its face
// toward the cell's direction, its feet apart by the pattern.
RgbaPicture SheetImage(int r, int g, int b) {
  constexpr int kColumns = 6;
  // By row, straight then diagonal: where the eyes sit (a shift from the
  // face's middle; a face turned down and aside looks lower), and whether
  // both show, the one on the shift's side (turned away), or none.
  constexpr int kEyeShift[4][2] = {{0, -2}, {-3, 2}, {3, -3}, {0, 3}};
  constexpr int kEyes[4][2] = {{2, 2}, {2, 2}, {2, 1}, {0, 1}};
  RgbaPicture p = DemoClearImage(kColumns * 32, 4 * 48);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const int ox = column * 32, oy = row * 48, pattern = column % 3, diagonal = column / 3;
      for (int y = 8; y < 40; ++y)
        for (int x = 8; x < 24; ++x) DemoSetPixel(p, ox + x, oy + y, DemoRgb(r, g, b));
      for (int y = 10; y < 22; ++y)
        for (int x = 10; x < 22; ++x) DemoSetPixel(p, ox + x, oy + y, DemoRgb(240, 200, 170));
      const int eyeShift = kEyeShift[row][diagonal], eyes = kEyes[row][diagonal];
      const int eyeY = oy + (diagonal && row < 2 ? 16 : 15);
      if (eyes == 2 || (eyes == 1 && eyeShift < 0)) DemoSetPixel(p, ox + 13 + eyeShift, eyeY, DemoRgb(20, 20, 20));
      if (eyes == 2 || (eyes == 1 && eyeShift > 0)) DemoSetPixel(p, ox + 18 + eyeShift, eyeY, DemoRgb(20, 20, 20));
      for (int y = 40; y < 47; ++y) {
        DemoSetPixel(p, ox + 10 + pattern * 2, oy + y, DemoRgb(60, 40, 30));
        DemoSetPixel(p, ox + 20 - pattern * 2, oy + y, DemoRgb(60, 40, 30));
      }
    }
  return p;
}

// A shadow sheet of columns x 4 cells of 24 x 8, an ellipse in each.
RgbaPicture ShadowImage(int columns) {
  RgbaPicture p = DemoClearImage(columns * 24, 4 * 8);
  for (int cell = 0; cell < columns * 4; ++cell)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 24; ++x) {
        const double dx = (x - 11.5) / 12.0, dy = (y - 3.5) / 4.0;
        if (dx * dx + dy * dy < 1.0)
          DemoSetPixel(p, cell % columns * 24 + x, cell / columns * 8 + y, DemoRgb(30, 30, 40));
      }
  return p;
}

// The panorama and the fog cover the whole screen (20 x 15 chips) and wrap
// around as they scroll, so their patterns repeat a whole number of times
// across and down.
constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr double kTurn = 6.283185307179586;

// A wave that runs `across` times over the width and `down` times over the
// height.
double Wave(int x, int y, int across, int down) {
  return std::sin(kTurn *
                  (across * x / static_cast<double>(kScreenWidth) + down * y / static_cast<double>(kScreenHeight)));
}

// A sky lighter in the middle than at the top and bottom edges (which meet
// when it wraps), with soft-edged clouds drifting on it.
RgbaPicture SkyImage() {
  RgbaPicture p = DemoClearImage(kScreenWidth, kScreenHeight);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const double light = (1 - std::cos(kTurn * y / kScreenHeight)) / 2;
      const double cloud =
          std::clamp((Wave(x, 0, 4, 0) + Wave(x, y, 2, 3) + Wave(x, y, 7, -1) / 2 - 1.3) / 0.5, 0.0, 1.0);
      const auto mix = [&](double deep, double pale) {
        const double sky = deep + (pale - deep) * light;
        return static_cast<int>(sky + (250 - sky) * cloud);
      };
      DemoSetPixel(p, x, y, DemoRgb(mix(70, 170), mix(120, 210), mix(220, 250)));
    }
  return p;
}

// Bands of mist, clear (the key colour) between them.
RgbaPicture MistImage() {
  RgbaPicture p = DemoClearImage(kScreenWidth, kScreenHeight);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (Wave(x, 0, 11, 0) * std::cos(kTurn * 6 * y / kScreenHeight) > 0.3)
        DemoSetPixel(p, x, y, DemoRgb(220, 220, 230));
  return p;
}

// A page of the event's sheet that adds 1 to the variable of its trigger kind.
MapEvent DemoEvent(int32_t id, int32_t x, int32_t y, uint8_t trigger, const char* sheet) {
  MapEvent event(id);
  event.name = "Demo " + std::to_string(id);
  event.x = x;
  event.y = y;
  EventPage& page = event.pages[0];
  page.graphicName = sheet;
  page.condition.trigger = trigger;
  page.route.moveType = 0;
  page.commands = {commands::Variable(kDemoTriggerVariable + trigger, 0, 1,
                                      commands::kPlainA | commands::kPlainB | commands::Assign(1)),
                   Cmd({kCmdBlank})};
  return event;
}

MoveRoute Moving(uint8_t type, std::vector<MoveCommand> steps = {}) {
  MoveRoute route;
  route.moveType = type;
  route.moveSpeed = 3;
  route.frequency = 3;
  route.routeFlags = 3;  // repeat, go on past a blocked step
  route.commands = std::move(steps);
  return route;
}

}  // namespace

TilesetFixture DemoTileset() {
  TilesetFixture tileset;
  tileset.name = "Demo";
  tileset.images[0] = "MapChip\\demo.png";
  tileset.images[1] = "MapChip\\water.png";
  tileset.images[2] = "MapChip\\flowers.png";
  // Chip indexes: 0 the empty tile, 1-7 autotiles 2-8, 8 + n plain chip n.
  tileset.flags.assign(8 + 16, 0);
  tileset.flags[1] = 0x0F;  // water: a wall
  tileset.flags[8 + kWall] = 0x0F;
  tileset.flags[8 + kTreeTop] = 0x10;        // above the characters
  tileset.flags[8 + kFence] = 0x100 | 0x0F;  // at the characters' level
  tileset.flags[8 + kBush] = 0x40;
  tileset.flags[8 + kCounter] = 0x80 | 0x0F;
  tileset.tags.assign(tileset.flags.size(), 0);
  return tileset;
}

namespace {

// A map of the demo tileset with every layer empty.
MapFileFixture EmptyMap(const std::string& name, int width, int height) {
  MapFileFixture map;
  map.header.name = name;
  map.header.tileset = 0;
  map.header.width = width;
  map.header.height = height;
  for (TileLayer& layer : map.tiles) layer = TileLayer(width, height, kEmpty);
  return map;
}

}  // namespace

MapFileFixture DemoStartMap(const std::string& name) {
  MapFileFixture map = EmptyMap(name, kDemoMapWidth, kDemoMapHeight);
  TileLayer& ground = map.tiles[0];
  TileLayer& middle = map.tiles[1];
  TileLayer& top = map.tiles[2];
  for (int x = 0; x < kDemoMapWidth; ++x)
    for (int y = 0; y < kDemoMapHeight; ++y) ground[static_cast<size_t>(x)][y] = kGrass;
  // A window onto the panorama in the top-right corner.
  for (int x = 25; x < 30; ++x)
    for (int y = 0; y < 3; ++y) ground[static_cast<size_t>(x)][y] = kEmpty;
  // A pond of animated water, its digits choosing the edged rows.
  for (int x = 3; x < 7; ++x)
    for (int y = 11; y < 15; ++y) {
      const int d1 = y == 11 ? 1 : x == 3 ? 4 : 0, d2 = y == 11 ? 1 : x == 6 ? 2 : 0;
      const int d3 = y == 14 ? 3 : x == 3 ? 4 : 0, d4 = y == 14 ? 3 : x == 6 ? 2 : 0;
      ground[static_cast<size_t>(x)][y] = kWater + d1 * 1000 + d2 * 100 + d3 * 10 + d4;
    }
  for (int x = 12; x < 16; ++x) middle[static_cast<size_t>(x)][12] = kFlowers;
  for (int y = 0; y < kDemoMapHeight; ++y) ground[9][static_cast<size_t>(y)] = kPath;
  // Walls round a shop with a counter; a fence at the characters' level.
  for (int x = 18; x < 24; ++x) ground[static_cast<size_t>(x)][14] = kWall;
  for (int x = 18; x < 24; ++x) ground[static_cast<size_t>(x)][16] = kFloor;
  ground[20][15] = kFloor;
  ground[21][15] = kCounter;
  for (int x = 2; x < 8; ++x) middle[static_cast<size_t>(x)][4] = kFence;
  // Trees whose tops stand above the characters; a patch of bush.
  for (int x : {12, 14, 16}) {
    ground[static_cast<size_t>(x)][5] = kWall;
    top[static_cast<size_t>(x)][4] = kTreeTop;
  }
  for (int x = 10; x < 13; ++x)
    for (int y = 8; y < 10; ++y) ground[static_cast<size_t>(x)][y] = kBush;

  // On a route (right and back), at random, toward the hero (touching it
  // starts it); the confirm event stands behind the counter; an automatic
  // event whose page holds until it has run once; a parallel event and one
  // the hero starts by stepping on it.
  MapEvent route = DemoEvent(kDemoRouteEvent, 4, 7, 0, "Chara\\npc.png");
  // Back at its start it plays its step sound.
  const MoveCommand right = Step(kMoveStepRight), left = Step(kMoveStepLeft);
  const MoveCommand step{.code = kMoveSoundEffect, .args = {kDemoStepSe}, .text = ""};
  route.pages[0].route = Moving(1, {right, right, right, left, left, left, step});
  MapEvent random = DemoEvent(kDemoRandomEvent, 15, 9, 0, "Chara\\npc.png");
  random.pages[0].route = Moving(2);
  MapEvent toward = DemoEvent(kDemoTowardEvent, 24, 10, 4, "Chara\\npc.png");
  toward.pages[0].route = Moving(3);
  MapEvent confirm = DemoEvent(3, 21, 16, 0, "Chara\\npc.png");
  MapEvent parallel = DemoEvent(5, 1, 2, 2, "");
  MapEvent heroTouch = DemoEvent(6, 9, 12, 3, "");
  MapEvent automatic = DemoEvent(kDemoAutomaticEvent, 2, 2, 1, "");
  PageCondition& once = automatic.pages[0].condition;
  once.flags[0] = 0x21;  // in use; variable == value
  once.left[0] = kDemoTriggerVariable + 1;
  once.right[0] = 0;
  map.events = {route, random, toward, confirm, automatic, parallel, heroTouch};
  map.header.eventCount = static_cast<int32_t>(map.events.size());
  return map;
}

MapFileFixture DemoSecondMap(const std::string& name) {
  MapFileFixture map = EmptyMap(name, kDemoSecondMapWidth, kDemoSecondMapHeight);
  TileLayer& ground = map.tiles[0];
  for (int x = 0; x < kDemoSecondMapWidth; ++x)
    for (int y = 0; y < kDemoSecondMapHeight; ++y) {
      const bool edge = x == 0 || y == 0 || x == kDemoSecondMapWidth - 1 || y == kDemoSecondMapHeight - 1;
      ground[static_cast<size_t>(x)][y] = edge ? kWall : kFloor;
    }
  return map;
}

std::vector<std::pair<std::string, std::string>> DemoImages() {
  const PngOptions png;
  return {
      {"MapChip\\demo.png", PngFile(BaseImage(), png)},
      {"MapChip\\water.png", PngFile(AutotileImage(3, true), png)},
      {"MapChip\\flowers.png", PngFile(AutotileImage(2, false), png)},
      {kDemoHeroSheet, PngFile(SheetImage(200, 60, 60), png)},
      {kDemoFollowerSheets[0], PngFile(SheetImage(60, 80, 200), png)},
      {kDemoFollowerSheets[1], PngFile(SheetImage(200, 180, 60), png)},
      {"Chara\\npc.png", PngFile(SheetImage(150, 80, 180), png)},
      {kDemoStorytellerSheet, PngFile(SheetImage(230, 150, 40), png)},
      DemoSavePointImage(),
      {kDemoShadow, PngFile(ShadowImage(6), png)},
      {kDemoPanorama, PngFile(SkyImage(), png)},
      {kDemoFog, PngFile(MistImage(), png)},
  };
}
