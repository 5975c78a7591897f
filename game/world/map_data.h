// The loaded map: its header, three tile layers and its events.
#pragma once

#include "game/data/records/event_records.h"
#include "game/world/tile_layer.h"

#include <array>
#include <cstdint>
#include <vector>

// The empty tile, which fills new and cleared cells.
constexpr int32_t kEmptyTile = 100000;

struct MapData;
// Sizes the three tile layers to the header's width x height; cells outside
// keepWidth x keepHeight, or every cell with clearAll, get the empty tile.
void ResizeTileLayers(MapData& map, bool clearAll, int32_t keepWidth, int32_t keepHeight);

// A new map has the default header (20 x 15 tiles), three layers of empty
// tiles and no events.
struct MapData {
  MapData() { ResizeTileLayers(*this, true, 0, 0); }
  // One byte per event id 0-1023; reading a map clears it, deleting an
  // event clears its id's byte.
  std::array<uint8_t, 1024> eventIds{};
  MapHeader header;
  TileLayers tiles;
  std::vector<MapEvent> events;  // sorted by ascending id
  bool operator==(const MapData&) const = default;
};

// The index of the first map event with the id; -1 when there is none.
int32_t FindMapEventIndex(const MapData& map, int32_t id);

// Editing operations (the editor's; the runtime does not call them). A new
// event takes the first id the id-sorted list skips (or the one after its
// last) and is inserted at that place; the header's count follows the list.

// 1 after adding a default event at tile (x, y); 2 when an event already
// stands there; 0 when (x, y) lies outside the map.
int32_t AddMapEvent(MapData& map, int32_t x, int32_t y);
// Removes the event with the id and clears the id's byte (ids outside
// 0-1023 have none).
void DeleteMapEvent(MapData& map, int32_t id);
// A copy of the event with the id at (x, y); its new id, or -1 when the id
// is not on the map.
int32_t CopyMapEvent(MapData& map, int32_t id, int32_t x, int32_t y);
// The event at (x, y) under a new id, which it returns.
int32_t InsertMapEvent(MapData& map, const MapEvent& event, int32_t x, int32_t y);
