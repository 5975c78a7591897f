#include "game/world/map_data.h"

#include <algorithm>

int32_t FindMapEventIndex(const MapData& map, int32_t id) {
  for (size_t i = 0; i < map.events.size(); ++i) {
    if (map.events[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

void ResizeTileLayers(MapData& map, bool clearAll, int32_t keepWidth, int32_t keepHeight) {
  const size_t width = static_cast<size_t>(std::max(map.header.width, 0));
  const size_t height = static_cast<size_t>(std::max(map.header.height, 0));
  for (auto& layer : map.tiles) {
    layer.resize(width);
    for (size_t x = 0; x < width; ++x) {
      layer[x].resize(height, 0);
      for (size_t y = 0; y < height; ++y) {
        const bool outside = static_cast<int64_t>(x) >= keepWidth || static_cast<int64_t>(y) >= keepHeight;
        if (clearAll || outside) layer[x][y] = kEmptyTile;
      }
    }
  }
}
