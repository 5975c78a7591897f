// Fuzzes the world's save records as a save is read back: the first byte
// picks the record (a character, the hero with its followers, the map state
// into a new map or reloading the current one) and the save version (96 to
// the current one), the rest is the record. The map the records refer to is
// loaded first.
#include "game/data/files/save_buffer.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tests/support/game_files/map_file_writer.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const FreshGameState state;
  static const bool mapWritten = [] {
    FuzzFolder().Write("Data/Maps/M.mps", WriteMapFileFixture(MakeMapFixture(5, 4)));
    return true;
  }();
  (void)mapWritten;
  NameMap0("Maps\\M.mps");
  if (!LoadMap(*TheMapState, 0)) __builtin_trap();
  SaveBuffer save;
  save.buffer.assign(data + 1, data + size);
  SaveVersion = static_cast<int16_t>(96 + data[0] / 4 % (kCurrentSaveVersion - 96 + 1));
  WithinCost(size, [&] {
    switch (data[0] % 4) {
      case 0: {
        Character character;
        (void)ReadCharacter(character, save);
        break;
      }
      case 1: {
        Hero hero;
        (void)ReadHero(hero, save);
        break;
      }
      case 2: {
        MapState map;
        (void)ReadMapState(map, save, false);
        break;
      }
      default: (void)ReadMapState(*TheMapState, save, true); break;
    }
  });
  SaveVersion = kCurrentSaveVersion;
  if (save.cursor < 0 || static_cast<size_t>(save.cursor) > save.buffer.size()) __builtin_trap();
  return 0;
}
