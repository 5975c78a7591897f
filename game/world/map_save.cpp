// The map's save record.
#include "game/world/map_state.h"

namespace {

constexpr int16_t kFirstVersionWithTiles = 105;
constexpr int16_t kLastVersionWithByteFlags = 99;

// The stored tiles: into the layers (rebuilt to the stored size) or skipped.
// The map keeps the size its file gives; cells the stored layers lack read
// as the empty tile.
bool LoadTiles(MapState& state, SaveBuffer& save, bool reload) {
  int32_t width = 0, height = 0;
  if (!ReadSaveValue(save, width) || !ReadSaveValue(save, height)) return false;
  const uint64_t cellsThatFit = save.Remaining() / (3 * sizeof(int32_t));
  if (width < 1 || height < 1 || static_cast<uint64_t>(int64_t{width} * height) > cellsThatFit) return save.Fail();
  if (!reload) return save.Seek(save.cursor + int64_t{width} * height * 3 * int64_t{sizeof(int32_t)});
  for (TileLayer& layer : state.map.tiles) {
    layer.Resize(width, height);
    save.ReadItem(layer.Data(), layer.CellCount() * sizeof(int32_t));
  }
  return true;
}

// A name with its 32-bit length; the field keeps its value when it does not fit.
bool LoadName(std::string& field, SaveBuffer& save) {
  std::string name = save.ReadText();
  if (save.overrun) return false;
  field = std::move(name);
  return true;
}

}  // namespace

void SaveMapState(const MapState& state, SaveBuffer& save) {
  WriteSaveValue(save, state.mapId);
  WriteSaveValue(save, state.scrollX);
  WriteSaveValue(save, state.scrollY);
  const int32_t width = GetMapWidth(state), height = GetMapHeight(state);
  WriteSaveValue(save, width);
  WriteSaveValue(save, height);
  for (const TileLayer& layer : state.map.tiles) {
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t y = 0; y < height; ++y) WriteSaveValue(save, layer.Contains(x, y) ? layer[x][y] : kEmptyTile);
    }
  }
  save.WriteText(state.baseImageName);
  for (const std::string& name : state.autotileImageNames) save.WriteText(name);
  WriteSaveValue(save, static_cast<uint32_t>(state.tileFlags.size()));
  for (uint32_t flag : state.tileFlags) WriteSaveValue(save, flag);
  WriteSaveValue(save, static_cast<uint32_t>(state.eventCharacters.size()));
  for (const EventCharacter& event : state.eventCharacters) SaveCharacter(event, save);
  WriteSaveValue(save, static_cast<uint32_t>(state.reservedList.size()));
  for (int32_t value : state.reservedList) WriteSaveValue(save, value);
}

bool LoadMapState(MapState& state, SaveBuffer& save, bool reload) {
  if (!ReadSaveValue(save, state.mapId)) return false;
  // A map file that cannot be read ends the game (LoadMap); the record is
  // still read to its end so that the records after it stay in step.
  if (reload) LoadMap(state, state.mapId);
  if (!ReadSaveValue(save, state.scrollX) || !ReadSaveValue(save, state.scrollY)) return false;
  if (SaveVersion >= kFirstVersionWithTiles && !LoadTiles(state, save, reload)) return false;
  if (!LoadName(state.baseImageName, save)) return false;
  for (std::string& name : state.autotileImageNames) {
    if (!LoadName(name, save)) return false;
  }
  const bool byteFlags = SaveVersion <= kLastVersionWithByteFlags;
  const int32_t flags = save.ReadCount(byteFlags ? 1 : 4);
  if (save.overrun) return false;
  state.tileFlags.resize(static_cast<size_t>(flags));
  for (uint32_t& flag : state.tileFlags) flag = byteFlags ? save.ReadU8() : static_cast<uint32_t>(save.ReadI32());
  const int32_t events = save.ReadCount(kMinCharacterRecordBytes);
  if (save.overrun) return false;
  if (state.eventCharacters.size() < static_cast<size_t>(events)) state.eventCharacters.resize(static_cast<size_t>(events));
  for (int32_t i = 0; i < events; ++i) {
    if (!LoadCharacter(state.eventCharacters[static_cast<size_t>(i)], save)) return false;
  }
  const int32_t reserved = save.ReadCount(4);
  if (save.overrun) return false;
  state.reservedList.resize(static_cast<size_t>(reserved));
  for (int32_t& value : state.reservedList) ReadSaveValue(save, value);
  return !save.overrun;
}
