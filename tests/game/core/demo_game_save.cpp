/*
 * Builds a save fixture from the demo game's own map and tileset, then overlays chosen differences
 * so that a load can be told apart from a fresh start. The id and value lists for variables are
 * separate functions, paired by position, and the save is filled from the same value list that
 * callers can read.
 */
#include "tests/game/core/demo_game_save.h"

#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_map.h"
#include "tools/demo_game/demo_scene.h"

#include <algorithm>

namespace {

// Group 0 from 2,000,050 and group 3 from 2,300,000.
constexpr int32_t kFirstNormal = 50, kNormalCount = 6, kGroup3Count = 4;

}  // namespace

std::vector<int32_t> DemoSaveVariableIds() {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < kNormalCount; ++i) ids.push_back(2000000 + kFirstNormal + i);
  for (int32_t i = 0; i < kGroup3Count; ++i) ids.push_back(2300000 + i);
  return ids;
}

// In the order of DemoSaveVariableIds: the first six belong to group 0, the last four to group 3.
std::vector<int32_t> DemoSaveVariableValues() { return {-1, 0, 1, INT32_MAX, INT32_MIN, 77, 3, 30, 300, 3000}; }

std::vector<int32_t> DemoSavePictureEffects() {
  return {0x5A6470, 0x646464, 12, 30, 40, -8, 0, 0, 5, 20, 320, 320, 240, 240, 7, 30, 150, 100};
}

int32_t DemoMapTileAtRewrite() { return DemoStartMap("").tiles[0][kDemoSaveRewrittenX][kDemoSaveRewrittenY]; }

SaveFixture DemoGameSave(int16_t version) {
  SaveFixture save;
  save.title = kDemoTitle;
  save.version = version;
  save.keys = DataFileKeys{{0x5C, 0x81, 0x07}};

  SaveMapFixture& map = save.map;
  map.mapId = kDemoStartMap;
  const MapFileFixture file = DemoStartMap("");
  map.width = file.header.width;
  map.height = file.header.height;
  // Flattens layer by layer, column by column, so a tile of layer 0 lies at x * height + y; the
  // rewrite below relies on this order.
  for (const auto& layer : file.tiles) {
    for (int32_t x = 0; x < layer.Width(); ++x) {
      for (int32_t y = 0; y < layer.Height(); ++y) map.tiles.push_back(layer[static_cast<size_t>(x)][y]);
    }
  }
  map.tiles[static_cast<size_t>(kDemoSaveRewrittenX * map.height + kDemoSaveRewrittenY)] = kDemoSaveRewrittenTile;
  const TilesetFixture tileset = DemoTileset();
  map.baseImage = tileset.images[0];
  // Image 0 is the base, so autotile i takes image i + 1; the tileset needs one more image than
  // there are autotiles.
  for (size_t i = 0; i < map.autotileImages.size(); ++i) map.autotileImages[i] = tileset.images[i + 1];
  map.tileFlags = tileset.flags;
  map.tileFlags[kDemoSaveFenceChip] = kDemoSaveFenceFlag;
  Character routeEvent;
  routeEvent.eventId = kDemoRouteEvent;
  routeEvent.x = kDemoSaveEventX;
  routeEvent.y = 14;
  routeEvent.graphicName = "Chara\\npc.png";
  map.events = {routeEvent};

  save.hero.x = kDemoSaveHeroX;
  // Positions are in half tiles, so the start row is doubled.
  save.hero.y = 2 * kDemoStartY;
  save.hero.graphicName = kDemoHeroSheet;

  SaveInterpreterFixture& m = save.interpreter;
  m.transitionNumber = 0;  // the demo's one rule graphic
  m.transitionFrames = 45;
  m.transitionFlag = 1;
  m.followerSpacing = 4;
  m.frameCounter = 500;

  // The demo's start flag and its automatic event's flag set, so that
  // neither runs again after the load.
  std::vector<int32_t> normal(kFirstNormal + kNormalCount, 0);
  // Both flag indices must stay below 50, as the loop below fills 50 to 55 and the vector ends
  // there.
  normal[kDemoStartedVariable - 2000000] = 1;
  normal[kDemoTriggerVariable + 1 - 2000000] = 1;
  const std::vector<int32_t> values = DemoSaveVariableValues();
  for (int32_t i = 0; i < kNormalCount; ++i)
    normal[static_cast<size_t>(kFirstNormal + i)] = values[static_cast<size_t>(i)];
  // The empty groups 1 and 2 keep the last four values at index 3, matching ids from 2,300,000.
  save.variables.numericGroups = {normal, {}, {}, std::vector<int32_t>(values.begin() + kNormalCount, values.end())};

  SavePictureFixture picture;
  picture.number = 1;
  picture.text = kDemoCellsImage;
  picture.sizeX = picture.sizeY = 2;
  picture.x = 100;
  picture.y = 60;
  picture.remaining = 10;
  picture.total = 20;
  const std::vector<int32_t> effects = DemoSavePictureEffects();
  std::copy(effects.begin(), effects.end(), picture.effects.begin());
  save.pictures = {picture};

  // The demo's "Party" type, its one member count changed.
  DbFixtureType party;
  party.itemCodes = {1000};
  party.rowNumbers = {{kDemoSavePartyMembers}};
  party.rowTexts = {{}};
  save.variableDb = {party};
  return save;
}
