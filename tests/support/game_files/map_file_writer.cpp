/*
 * Builds a map with predictable tiles and turns it, or any other fixture, into the bytes of a map
 * file. MakeMapFixture makes header, tiles and events agree, MapFileBody lays them out in file
 * order, and WriteMapFileFixture passes that body on with the keys. A test can change the fixture
 * between these steps, since the writer doesn't check that its parts still match.
 */
#include "tests/support/game_files/map_file_writer.h"

#include "tests/support/game_files/byte_writer.h"
#include "tests/support/game_files/event_writer.h"

namespace {

int32_t FixtureTile(int layer, int32_t x, int32_t y) {
  switch (layer) {
    case 0: return (x * 131 + y * 17) % 100000;  // plain chips
    case 1:
      // The last two digits each stay within 0 to 4. For x = 2, y = 1: 400000 + 2000 + 100 + 40 +
      // 2 = 402142.
      return 100000 * (1 + (x + y) % 9) + 1000 * (x % 5) + 100 * (y % 5) +  // autotiles 1-9
             10 * ((x + 2 * y) % 5) + (x * y) % 5;
    default: return (x + y) % 3 == 0 ? kEmptyTile : x * 7 + y;
  }
}

}  // namespace

MapFileFixture MakeMapFixture(int32_t width, int32_t height, std::vector<MapEvent> events) {
  MapFileFixture map;
  map.header.name = "Fixture map";
  map.header.tileset = 1;
  map.header.width = width;
  map.header.height = height;
  map.header.eventCount = static_cast<int32_t>(events.size());
  for (int layer = 0; layer < 3; ++layer) {
    TileLayer& cells = map.tiles[static_cast<size_t>(layer)];
    cells = TileLayer(width, height, 0);
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t y = 0; y < height; ++y) cells[static_cast<size_t>(x)][y] = FixtureTile(layer, x, y);
    }
  }
  map.events = std::move(events);
  return map;
}

std::string MapFileBody(const MapFileFixture& map) {
  ByteWriter out;
  out.U32(static_cast<uint32_t>(map.version));
  out.U8(map.marker);
  PutMapHeader(out, map.header);
  for (const TileLayer& layer : map.tiles) {
    // The bounds come from the layer itself, so a changed header size doesn't alter how many tiles
    // are written.
    for (int32_t x = 0; x < layer.Width(); ++x) {
      for (int32_t y = 0; y < layer.Height(); ++y) out.U32(static_cast<uint32_t>(layer[static_cast<size_t>(x)][y]));
    }
  }
  for (const MapEvent& event : map.events) PutMapEvent(out, event);
  out.U8(map.endMarker);
  return out.Take();
}

std::string WriteMapFileFixture(const MapFileFixture& map, const DataFileKeys& keys) {
  return WriteDataFile(MapFileBody(map), kLongDataFileHeader, keys);
}
