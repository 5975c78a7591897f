// Fuzzes a scenario script compiled and run as the game runs it: the input
// is the script file; the compiled event is listed as an automatic and a
// free event, placed, queued by name and collected by its start
// conditions, and every queued event is stepped to its end (at most 3000
// steps: a script that jumps back for ever runs as long as the game steps
// it), the common events it calls taken back after each step.
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_compiler.h"
#include "game/event/scenario/scenario_conditions.h"
#include "game/event/scenario/scenario_objects.h"
#include "game/event/scenario/scenario_runtime.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr char kScript[] = "Scenario\\Event_Auto\\f.txt";

// The character table (type 2), the occurrence table (17) and the place
// table (20: a count, the list, then texts), and the common events up to
// 121 that speech and choices call.
void PrepareTables() {
  struct Table {
    int32_t type, rows, numbers;
  };
  Database& db = *TheVariableDatabase;
  db.contents.resize(21);
  db.definitions.resize(21);
  for (const Table& t : {Table{2, 6, 6}, Table{17, 2, 2}, Table{20, 3, 1}}) {
    DbTypeContents& contents = db.contents[static_cast<size_t>(t.type)];
    contents.itemCodes.clear();
    for (int32_t i = 0; i < 100; ++i) contents.itemCodes.push_back(i < t.numbers ? 1000 + i : 2000 + i - t.numbers);
    db.definitions[static_cast<size_t>(t.type)].contentDefaults.assign(100, 0);
    contents.rows.clear();
    SetDbDataCount(db, t.type, t.rows);
  }
  TheCommonEventList->NumberCommonEvents(122);
  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  ScenarioNameMaps& names = *TheScenarioNameMaps;
  names.charaNameMap = {{"\x8E\xE5\x90l\x8C\xF6", 0}, {"A", 3}, {"B", -1}};  // "主人公"
  names.positionNameMap = {{"P", 1}};
  VariableStore& store = *TheVariableStore;
  for (int32_t id : {2100005, 2100002, 2100003, 2100000, 2800003}) WriteIntVariable(store, id, 1);
}

void CompileAndRun() {
  ScenarioEvent event = ConstructScenarioEvent(kScript, kScenarioAutomaticEvent);
  CompileScenarioEvent(event);
  ScenarioManager& manager = *TheScenarioManager;
  manager.autoOfficialEvents = {event};
  manager.freeOtherEvents = {event};
  ListStartableFreeEvents(manager);
  QueueFreeEventByName(manager, "Scenario/Event_Auto/f.txt");
  CollectStartableScenarioEvents(manager);
  for (int step = 0; step < 3000 && StepQueuedScenarioEvent(manager); ++step) TheMainInterpreter->children.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FreshGameState state;
  PrepareTables();
  FuzzFolder().Write("Data/Scenario/Event_Auto/f.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  WithinCost(size, CompileAndRun);
  return 0;
}
