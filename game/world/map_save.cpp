// The map's save record.
#include "game/data/files/save_record_io.h"
#include "game/world/map_state.h"

#include <utility>

namespace {

constexpr int16_t kFirstVersionWithTiles = 105;
constexpr int16_t kLastVersionWithByteFlags = 99;

// The tiles: width and height, then each layer's cells column by column.
// The writer writes the map's size, a layer's missing cells as the empty
// tile. The reader takes the stored size and rebuilds the layers to it
// (the map keeps the size its file gives; cells the stored layers lack read
// as the empty tile), or steps over them without reload.
template <class IO>
void VisitTiles(IO& io, MapState& state, bool reload) {
  int32_t width = GetMapWidth(state), height = GetMapHeight(state);
  io.Value(width);
  io.Value(height);
  if constexpr (IO::kReads) {
    if (!io.Ok()) return;
    const int64_t cells = int64_t{width} * height;
    const uint64_t cellsThatFit = io.Remaining() / (3 * sizeof(int32_t));
    if (width < 1 || height < 1 || static_cast<uint64_t>(cells) > cellsThatFit) return io.Fail();
    if (!reload) return io.Skip(cells * 3 * int64_t{sizeof(int32_t)});
  }
  for (TileLayer& layer : state.map.tiles) {
    if constexpr (IO::kReads) layer.Resize(width, height);
    if (layer.Width() == width && layer.Height() == height) {
      io.Values(layer.Data(), layer.CellCount());
      continue;
    }
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t y = 0; y < height; ++y) {
        int32_t tile = layer.Contains(x, y) ? layer[x][y] : kEmptyTile;
        io.Value(tile);
      }
    }
  }
}

}  // namespace

template <class IO>
void Visit(IO& io, MapState& state, bool reload, MapData* mapRead) {
  io.Value(state.mapId);
  // A map file that cannot be read ends the game (LoadMap); the record is
  // still read to its end so that the records after it stay in step.
  if constexpr (IO::kReads) {
    if (reload && io.Ok()) {
      if (mapRead) {
        LoadMapRead(state, state.mapId, std::move(*mapRead));
      } else {
        LoadMap(state, state.mapId);
      }
    }
  }
  io.Value(state.scrollX);
  io.Value(state.scrollY);
  if (io.Version() >= kFirstVersionWithTiles) VisitTiles(io, state, reload);
  io.Text32(state.baseImageName);
  for (std::string& name : state.autotileImageNames) io.Text32(name);
  const bool byteFlags = io.Version() <= kLastVersionWithByteFlags;
  if (!ListSize<int32_t>(io, state.tileFlags, byteFlags ? 1 : 4)) return;
  for (uint32_t& flag : state.tileFlags) {
    if (byteFlags) {
      ValueAs<uint8_t>(io, flag);
    } else {
      io.Value(flag);
    }
  }
  // The event list only grows: events the record lacks keep their state.
  int32_t events = static_cast<int32_t>(state.eventCharacters.size());
  if (!io.Count(events, kMinCharacterRecordBytes)) return;
  io.Grow(state.eventCharacters, static_cast<size_t>(events));
  for (int32_t i = 0; i < events; ++i) Visit(io, state.eventCharacters[static_cast<size_t>(i)]);
  ValueList<int32_t>(io, state.reservedList);
}

template void Visit(SaveRecordWriter&, MapState&, bool, MapData*);
template void Visit(SaveRecordReader&, MapState&, bool, MapData*);

void WriteMapState(const MapState& state, SaveBuffer& save) { WriteSaveRecord(state, save, false); }

bool ReadMapState(MapState& state, SaveBuffer& save, bool reload) {
  return ReadSaveRecord(state, save, reload, static_cast<MapData*>(nullptr));
}

bool ReadMapState(MapState& state, SaveBuffer& save, MapData&& mapRead) {
  return ReadSaveRecord(state, save, true, &mapRead);
}
