// Fuzzes "Game.ini" as the player reads it at every start: its keys read
// from the game folder, the file written back with what was read.
#include "game/data/files/game_ini.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FreshGameState state;
  FuzzFolder().Write("Game.ini", std::string_view(reinterpret_cast<const char*>(data), size));
  WithinCost(size, [] {
    int start = 0, soft = 0, window = 0, sound = 0, skip = 0;
    if (ReadGameIni(&start, &soft, &window, &sound, &skip) != 1) __builtin_trap();
  });
  return 0;
}
