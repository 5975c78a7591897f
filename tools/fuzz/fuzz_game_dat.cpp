// Fuzzes "Game.dat" as the player's start reads it: the data-file header,
// the scrambled body, the settings, texts, the archive key reached through
// its two position tables, the values and the end marker.
#include "game/data/records/game_info.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FreshGameState state;
  FuzzFolder().Write("Data/Game.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  WithinCost(size, [] {
    GameInfo info;
    (void)LoadGameInfo(info, "Data\\Game.dat");
  });
  return 0;
}
