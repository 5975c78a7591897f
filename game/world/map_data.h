// The loaded map: its header, three tile layers and its events.
#pragma once

#include "game/core/event_records.h"

#include <cstdint>
#include <vector>

struct MapData {
  MapHeader header;
  // tiles[layer][x][y]
  std::vector<std::vector<std::vector<int32_t>>> tiles =
      std::vector<std::vector<std::vector<int32_t>>>(3);
  std::vector<MapEvent> events;
};
