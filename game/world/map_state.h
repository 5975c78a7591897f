// The current map: the tileset in use with its chip flags and tags, the
// map file's data, the characters of its events, the runners of the
// parallel common events, the scroll position and the map-wide effects
// (scroll, shake, zoom), and the list of all tilesets.
#pragma once

#include "game/data/files/save_buffer.h"
#include "game/data/state/common_event_runner.h"
#include "game/world/characters/event_character.h"
#include "game/world/map_data.h"
#include "game/world/tileset.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A running map scroll, in quarter pixels.
struct MapScroll {
  int32_t directionX = 0, directionY = 0;  // 4 or 6, 8 or 2; 0 after a map load
  int32_t remainingX = 0, remainingY = 0;
  int32_t stepX = 4, stepY = 4;
  bool operator==(const MapScroll&) const = default;
};

// One axis of the screen shake.
struct ScreenShakeAxis {
  int32_t amplitude = 0, speed = 0, duration = 0, value = 0, direction = 0;
  bool operator==(const ScreenShakeAxis&) const = default;
};
constexpr int kShakeVertical = 0, kShakeHorizontal = 1;

// The map zoom: a percentage around a centre in unscaled screen pixels.
struct MapZoom {
  int32_t targetX = 0, startX = 0, targetY = 0, startY = 0;
  int32_t targetPercent = 100, startPercent = 100;
  int32_t totalFrames = 0, framesLeft = 0;
  int32_t centreX = 0, centreY = 0, percent = 100;  // shown now
  bool operator==(const MapZoom&) const = default;
};

struct MapState {
  Tileset tileset;  // copy of the tileset the map header names
  MapData map;
  int32_t mapId = -1;                // -1: no map loaded
  int32_t scrollX = 0, scrollY = 0;  // top-left corner of the view, quarter pixels
  MapScroll mapScroll;
  std::string baseImageName;
  std::array<std::string, 7> autotileImageNames;
  uint8_t pageRefresh = 0;                // event pages must be selected again
  std::vector<uint8_t> tileTags;          // one per chip index
  std::vector<uint32_t> tileFlags;        // one per chip index
  std::vector<uint32_t> loadedTileFlags;  // as loaded with the map
  MapEventList eventCharacters;           // one per map event, same order
  std::vector<CommonEventRunner> commonEventRunners;
  int32_t frameCounter = 0;  // 0 .. 2,399,999; drives tile animation
  uint8_t loopX = 0, loopY = 0;
  int32_t shakeOffsetX = 0, shakeOffsetY = 0;  // pixels
  std::array<ScreenShakeAxis, 2> screenShake;  // by axis number
  std::vector<int32_t> reservedList;           // always empty; kept in the save record
  TilesetList tilesets;
  MapZoom zoom;
  bool operator==(const MapState&) const = default;
};

// Tile flag bits.
constexpr uint32_t kTileBlockDown = 0x01, kTileBlockLeft = 0x02, kTileBlockRight = 0x04, kTileBlockUp = 0x08;
constexpr uint32_t kTileWall = 0x0F;
constexpr uint32_t kTileLowerLayersDecide = 0x10;  // and drawn above the characters
constexpr uint32_t kTileQuarters = 0x20;
constexpr uint32_t kTileBush = 0x40;
constexpr uint32_t kTileCounter = 0x80;
constexpr uint32_t kTileCharacterLevel = 0x100;

// No map loaded, scroll, zoom, shake and frame counter at rest, no events,
// runners or reserved values; then the tilesets are read from
// "BasicData\TileSetData.dat" (a missing file keeps the list). A new
// MapState holds one default tileset and reads no file: the game's start
// resets the live state with this.
void ResetMapState(MapState& state);

// Loads map n: its file (named by the system database, type 0, data n,
// content 0), the tileset its header names (a default tileset for a number
// outside the list), an event character per map event, a runner per
// parallel common event, the panorama number (content 4) and the loop flags
// (content 3). False when the map file cannot be read: the game then ends
// (the scene number becomes -1) and GameDataFailed is set, so the process
// ends with exit code 1.
bool LoadMap(MapState& state, int32_t n);
// Reads the file of map n (named as LoadMap finds it) into map, without a
// message or a database error: false, the map cleared, when n names no map
// of the system database or its file is missing, damaged or fails its
// check byte. Nothing of the game changes.
bool ReadMapFileOfId(int32_t n, MapData& map);
// LoadMap with the file of map n already read (ReadMapFileOfId): the map
// data is taken over from map.
void LoadMapRead(MapState& state, int32_t n, MapData&& map);

// Makes tileset n of the list the map's tileset in use: its image names,
// its flags (the current and the loaded ones) and its tags. False, nothing
// changed, for a number outside the list.
bool SwitchTileset(MapState& state, int32_t n);

int32_t GetMapWidth(const MapState& state);  // tiles
int32_t GetMapHeight(const MapState& state);

// The chip index of a tile number: plain chip n is n + 8, autotile k is k - 1.
int32_t ChipIndexOfTile(int32_t tile);
// The chip index at half-tile (x, y) on layer 0-2, wrapped into the map; 0
// (the empty tile) where the map holds no tile.
int32_t GetChipIndexAt(const MapState& state, int32_t x, int32_t y, int layer);
// The flags and tag of a chip index; 0 for an index outside the tables.
uint32_t GetChipFlags(const MapState& state, int32_t chip);
uint8_t GetChipTag(const MapState& state, int32_t chip);

// The map's save record: map id and scroll, the size and tiles (from save
// version 105), the image names, the tile flags (one byte each up to version
// 99), every event's character record and the reserved list. Visit walks
// its fields for the save's writer and reader (game/data/files/save_record_io.h);
// the writer ignores reload and mapRead.
template <class IO>
void Visit(IO& io, MapState& state, bool reload, MapData* mapRead = nullptr);
void WriteMapState(const MapState& state, SaveBuffer& save);
// Reads the record in the layout of SaveVersion. With reload the map of the
// stored id is loaded first (a map that cannot be read ends the game, and
// the record is read on to its end) and the stored tiles replace the map
// file's, in the stored size while the map keeps its file's; without reload
// they are skipped. The event list grows to the stored count.
// False (overrun set) when a field does not fit, leaving the fields read.
bool ReadMapState(MapState& state, SaveBuffer& save, bool reload);
// The read with reload, the stored map's file already read into mapRead
// (ReadMapFileOfId of the id the record holds), which the map takes over
// instead of reading the file again.
bool ReadMapState(MapState& state, SaveBuffer& save, MapData&& mapRead);
