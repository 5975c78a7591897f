// Fuzzes a dungeon file as the scenario command loads it: header, map rows
// and the embedded events, each compiled from the open file.
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_dungeon_file.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FreshGameState state;
  // "主人公", the speaker a script names most.
  TheScenarioNameMaps->charaNameMap["\x8E\xE5\x90\x6C\x8C\xF6"] = 0;
  FuzzFolder().Write("Data/Mod/Dungeon/d.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  WithinCost(size, [] { LoadDungeonFile(*TheScenarioDungeon, "Mod\\", "d.txt"); });
  return 0;
}
