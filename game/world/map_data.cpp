/*
 * Looks up and edits the events of a map and resizes its tile layers. Adding and copying both end
 * in InsertMapEvent, which takes a free id and its place from FirstFreeId. That search relies on
 * the list being sorted by id, and inserting at the place it returns keeps it sorted.
 */
#include "game/world/map_data.h"

#include <algorithm>

int32_t FindMapEventIndex(const MapData& map, int32_t id) {
  for (size_t i = 0; i < map.events.size(); ++i) {
    if (map.events[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

void ResizeTileLayers(MapData& map, bool clearAll, int32_t keepWidth, int32_t keepHeight) {
  for (TileLayer& layer : map.tiles) {
    TileLayer resized(map.header.width, map.header.height, kEmptyTile);
    if (!clearAll) {
      // The smallest of new, old and kept size: growing from 20 to 30 columns with keepWidth 25
      // copies 20.
      const int32_t width = std::min({resized.Width(), layer.Width(), std::max(keepWidth, 0)});
      const int32_t height = std::min({resized.Height(), layer.Height(), std::max(keepHeight, 0)});
      // layer[x] is a whole column, so each copy moves height cells downwards.
      for (int32_t x = 0; x < width; ++x) std::copy_n(layer[x], height, resized[x]);
    }
    layer = std::move(resized);
  }
}

namespace {

// The place of the first id the sorted list skips, and that id.
std::pair<size_t, int32_t> FirstFreeId(const MapData& map) {
  // Ids 0, 1, 3 give place 2 and id 2; ids 0, 1, 2 give place 3 and id 3. Negative and repeated
  // ids are passed over without raising next.
  int32_t next = 0;
  for (size_t i = 0; i < map.events.size(); ++i) {
    const int32_t id = map.events[i].id;
    if (id > next) return {i, next};
    if (id == next) ++next;
  }
  return {map.events.size(), next};
}

void CountEvents(MapData& map) { map.header.eventCount = static_cast<int32_t>(map.events.size()); }

}  // namespace

int32_t AddMapEvent(MapData& map, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= map.header.width || y >= map.header.height) return 0;
  for (const MapEvent& event : map.events) {
    if (event.x == x && event.y == y) return 2;
  }
  InsertMapEvent(map, MapEvent(), x, y);
  return 1;
}

void DeleteMapEvent(MapData& map, int32_t id) {
  const int32_t index = FindMapEventIndex(map, id);
  if (index >= 0) map.events.erase(map.events.begin() + index);
  // The byte is cleared even when no event has the id.
  if (id >= 0 && static_cast<size_t>(id) < map.eventIds.size()) map.eventIds[static_cast<size_t>(id)] = 0;
  CountEvents(map);
}

int32_t CopyMapEvent(MapData& map, int32_t id, int32_t x, int32_t y) {
  const int32_t index = FindMapEventIndex(map, id);
  if (index < 0) return -1;
  const MapEvent copy = map.events[static_cast<size_t>(index)];
  return InsertMapEvent(map, copy, x, y);
}

int32_t InsertMapEvent(MapData& map, const MapEvent& event, int32_t x, int32_t y) {
  const auto [at, id] = FirstFreeId(map);
  MapEvent placed = event;
  placed.id = id;
  placed.x = x;
  placed.y = y;
  map.events.insert(map.events.begin() + static_cast<std::ptrdiff_t>(at), std::move(placed));
  CountEvents(map);
  return id;
}
