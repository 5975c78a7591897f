// Fuzzes the scenario script compiler: the input's first byte picks how the
// script is read (bit 0: embedded, from a handle the harness opened, as a
// dungeon file hands it over; else the compiler opens the file itself) and
// the value of the variable that picks a choice's extra text (the other
// bits, -8 to 119); the rest is the script file.
#include "engine/core/api.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_compiler.h"
#include "tests/support/game_files/scenario_script_writer.h"
#include "tools/fuzz/fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const FreshGameState state;
  const bool embedded = (data[0] & 1) != 0;
  WriteIntVariable(*TheVariableStore, 2100006, (data[0] >> 1) - 8);
  for (int32_t row = 0; row < 3; ++row) TheScenarioNameMaps->charaNameMap[LargeScenarioSpeakers()[row]] = row;
  FuzzFolder().Write("Data/Scenario/Event_Auto/s.txt",
                     std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  WithinCost(size, [embedded] {
    ScenarioEvent event = ConstructScenarioEvent("Scenario\\Event_Auto\\s.txt", kScenarioAutomaticEvent);
    if (!embedded) {
      CompileScenarioEvent(event);
    } else if (const int file = ApiOpenLibraryFile("Data\\Scenario\\Event_Auto\\s.txt", 0); file != 0) {
      CompileScenarioEvent(event, file);
      ApiCloseLibraryFile(file);
    }
    // The shape the runtime relies on.
    if (event.commandInts.size() != event.commandTexts.size() ||
        event.lastConditionIndex != static_cast<int32_t>(event.conditionKinds.size()) - 1 ||
        event.currentCommand != kScenarioNotStarted) {
      std::abort();
    }
    for (const auto& [label, row] : event.labelMap) {
      if (row < 0 || row >= event.CommandCount()) std::abort();
    }
  });
  return 0;
}
