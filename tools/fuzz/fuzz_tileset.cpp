// Fuzzes the tileset reader: "BasicData\TileSetData.dat" in either version
// (flags of one or four bytes), scrambled or plain, read into the world's
// tileset list.
#include "game/world/map_state.h"
#include "game/world/tileset.h"
#include "game/world/world_objects.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FreshGameState state;
  FuzzFolder().Write("Data/BasicData/TileSetData.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  WithinCost(size, [] { (void)ReadTilesetFile(TheMapState->tilesets, kTilesetFileName); });
  return 0;
}
