// The loaded map: its header, three tile layers and its events.
#pragma once

#include "game/data/event_records.h"

#include <cstdint>
#include <vector>

struct MapData {
  MapHeader header;
  // tiles[layer][x][y]
  std::vector<std::vector<std::vector<int32_t>>> tiles =
      std::vector<std::vector<std::vector<int32_t>>>(3);
  std::vector<MapEvent> events;
  bool operator==(const MapData&) const = default;
};

// The index of the first map event with the id; -1 when there is none.
int32_t FindMapEventIndex(const MapData& map, int32_t id);
// Sizes the three tile layers to the header's width x height; cells outside
// keepWidth x keepHeight, or every cell with clearAll, get the empty tile.
void ResizeTileLayers(MapData& map, bool clearAll, int32_t keepWidth, int32_t keepHeight);
constexpr int32_t kEmptyTile = 100000;
