// The current map: which map is loaded, its data and the characters of its
// events, the scroll position and the runners of the parallel common events.
#pragma once

#include "game/data/common_event_runner.h"
#include "game/world/character.h"
#include "game/world/map_data.h"

#include <cstdint>
#include <vector>

struct MapState {
  int32_t mapId = -1;          // -1: no map loaded
  int32_t scrollX = 0, scrollY = 0;  // quarter pixels
  uint8_t pageRefresh = 0;
  MapData map;
  std::vector<EventCharacter> eventCharacters;  // one per map event, same order
  std::vector<CommonEventRunner> commonEventRunners;
  std::vector<int32_t> chipFlags;  // one per chip of the tileset
  bool operator==(const MapState&) const = default;
};
