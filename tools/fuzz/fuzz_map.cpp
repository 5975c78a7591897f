// Fuzzes the map reader as the world loads a map: the file (its data-file
// header, scrambled or plain, and the body: header, three tile layers,
// events with their pages, commands and routes) read by LoadMap, which then
// makes a character of every event.
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FreshGameState state;
  NameMap0("Maps\\M.mps");
  FuzzFolder().Write("Data/Maps/M.mps", std::string_view(reinterpret_cast<const char*>(data), size));
  WithinCost(size, [] { (void)LoadMap(*TheMapState, 0); });
  return 0;
}
