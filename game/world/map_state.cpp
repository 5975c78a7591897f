/*
 * Builds the state of the current map and answers what lies on its tiles. LoadMap and LoadMapRead
 * differ in where the map data comes from; both finish in TakeMapFile, which derives the tileset
 * copies, event characters, runners and loop flags from it. TakeMapFile picks the tileset from the
 * list that ResetMapState reads, so the reset belongs before the first load. For a tile query,
 * GetChipIndexAt turns a position into a chip index, which GetChipFlags and GetChipTag look up in
 * the tables of the tileset in use.
 */
#include "game/world/map_state.h"

#include "game/data/records/common_event.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/world/map_file.h"

namespace {

// System database type 0 holds a row per map: file name, background music,
// background sound, loop kind, panorama number.
constexpr int32_t kMapsType = 0;
constexpr int32_t kMapFileContent = 0, kMapLoopContent = 3, kMapPanoramaContent = 4;

// The tileset comes in by value, so a list entry given by SwitchTileset stays whole. Names, flags
// and tags are copied out first, because the last line moves the parameter away. Image 0 is the
// base image, images 1 to 7 the autotiles.
void TakeTileset(MapState& state, Tileset tileset) {
  state.baseImageName = tileset.imageNames[0];
  for (size_t i = 0; i < state.autotileImageNames.size(); ++i) {
    state.autotileImageNames[i] = tileset.imageNames[i + 1];
  }
  state.tileFlags = state.loadedTileFlags = tileset.flags;
  state.tileTags = tileset.tags;
  state.tileset = std::move(tileset);
}

// x mod n, taken positive.
int32_t Wrap(int32_t x, int32_t n) {
  // The remainder takes the sign of x: with n = 40, -1 gives -1 and is raised to 39. n must be
  // above 0.
  const int32_t r = x % n;
  return r < 0 ? r + n : r;
}

// Map n made the current map once its file's data is in state.map.
void TakeMapFile(MapState& state, int32_t n) {
  const Database& system = *TheSystemDatabase;
  TakeTileset(state, TilesetOrDefault(state.tilesets, state.map.header.tileset));
  state.scrollX = state.scrollY = 0;
  state.pageRefresh = 0;
  state.eventCharacters.clear();
  state.eventCharacters.reserve(state.map.events.size());
  for (const MapEvent& event : state.map.events) {
    state.eventCharacters.push_back(CreateEventCharacter(event, state, *TheGameInfo));
  }
  state.commonEventRunners.clear();
  for (const CommonEvent& event : TheCommonEventList->events) {
    const int kind = GetCommonEventTrigger(event);
    if (kind == kCommonTriggerParallelWhile || kind == kCommonTriggerParallel) {
      state.commonEventRunners.emplace_back(event.number);
    }
  }
  state.mapScroll = MapScroll();
  // The panorama is read only if the type has that content. A number below -1 leaves the current
  // panorama as it is.
  if (GetDbContentCount(system, kMapsType) > kMapPanoramaContent) {
    const int32_t panorama = GetDbInt(system, kMapsType, n, kMapPanoramaContent);
    if (panorama >= -1) TheMainInterpreter->panoramaNumber = panorama;
  }
  // 1 loops across, 2 loops down, 3 both; other values loop on neither axis.
  const int32_t loop = GetDbInt(system, kMapsType, n, kMapLoopContent);
  state.loopX = loop == 1 || loop == 3;
  state.loopY = loop == 2 || loop == 3;
}

}  // namespace

void ResetMapState(MapState& state) {
  state.mapId = -1;
  state.scrollX = state.scrollY = 0;
  state.zoom = MapZoom();
  state.pageRefresh = 0;
  state.frameCounter = 0;
  state.screenShake = {};
  state.shakeOffsetX = state.shakeOffsetY = 0;
  state.eventCharacters.clear();
  state.commonEventRunners.clear();
  state.reservedList.clear();
  ReadTilesetFile(state.tilesets, kTilesetFileName);
}

// The id is set before the file is read, so after a failure mapId is already n while the tileset,
// event characters and scroll are still those from before.
bool LoadMap(MapState& state, int32_t n) {
  state.mapId = n;
  const std::string name = GetDbText(*TheSystemDatabase, kMapsType, n, kMapFileContent);
  if (!ReadMapFile(state.map, name.c_str())) {
    GameDataFailed = true;
    TheSystemState->sceneNumber = kSceneQuit;
    return false;
  }
  TakeMapFile(state, n);
  return true;
}

bool ReadMapFileOfId(int32_t n, MapData& map) {
  const Database& system = *TheSystemDatabase;
  // Checked here so that the text lookup below never gets a row or content outside the type. This
  // return leaves map untouched.
  if (n < 0 || n >= GetDbDataCount(system, kMapsType) || GetDbContentCount(system, kMapsType) <= kMapFileContent) {
    return false;
  }
  return ReadMapFileQuietly(map, GetDbText(system, kMapsType, n, kMapFileContent).c_str());
}

// n must be the id the data was read for: panorama and loop kind are looked up by n, and nothing
// here compares the two.
void LoadMapRead(MapState& state, int32_t n, MapData&& map) {
  state.mapId = n;
  state.map = std::move(map);
  TakeMapFile(state, n);
}

bool SwitchTileset(MapState& state, int32_t n) {
  if (n < 0 || n >= CountTilesets(state.tilesets)) return false;
  TakeTileset(state, state.tilesets.entries[static_cast<size_t>(n)]);
  return true;
}

int32_t GetMapWidth(const MapState& state) { return state.map.header.width; }
int32_t GetMapHeight(const MapState& state) { return state.map.header.height; }

// The empty tile gives 1 - 1 = 0 and twice its number gives 1, while plain chip 0 gives 8.
int32_t ChipIndexOfTile(int32_t tile) { return tile < kEmptyTile ? tile + 8 : tile / kEmptyTile - 1; }

int32_t GetChipIndexAt(const MapState& state, int32_t x, int32_t y, int layer) {
  // Doubled in 64 bits so that a huge size cannot overflow; sizes that Wrap's 32-bit arguments
  // cannot hold are turned away below.
  const int64_t columns = 2 * int64_t{GetMapWidth(state)}, rows = 2 * int64_t{GetMapHeight(state)};
  if (layer < 0 || layer > 2 || columns < 2 || rows < 2 || columns > INT32_MAX || rows > INT32_MAX) return 0;
  const int32_t tx = Wrap(x, static_cast<int32_t>(columns)) / 2;
  const int32_t ty = Wrap(y, static_cast<int32_t>(rows)) / 2;
  const TileLayer& tiles = state.map.tiles[static_cast<size_t>(layer)];
  // A layer can differ in size from the map header after a save is read, so the wrapped cell is
  // still checked against the layer itself.
  return tiles.Contains(tx, ty) ? ChipIndexOfTile(tiles[static_cast<size_t>(tx)][ty]) : 0;
}

uint32_t GetChipFlags(const MapState& state, int32_t chip) {
  return chip >= 0 && static_cast<size_t>(chip) < state.tileFlags.size() ? state.tileFlags[static_cast<size_t>(chip)]
                                                                         : 0;
}

uint8_t GetChipTag(const MapState& state, int32_t chip) {
  return chip >= 0 && static_cast<size_t>(chip) < state.tileTags.size() ? state.tileTags[static_cast<size_t>(chip)] : 0;
}
