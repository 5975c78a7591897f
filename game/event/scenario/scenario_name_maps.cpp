// The name maps rebuilt from the variable database: the characters (type 0),
// the events' occurrence rows (type 17) and the places (type 19). A name
// met again keeps the first data number it had.
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_loading.h"
#include "game/event/scenario/scenario_loading_texts.h"

namespace {

constexpr int32_t kCharacterType = 0;
constexpr int32_t kEventOccurrenceType = 17;
constexpr int32_t kPositionType = 19;

// Adds name -> data for every row of the type (none when it gives -1 rows),
// content 0 of each row giving the name; heroName, when given, names row 0.
void FillNameMap(ScenarioNameMap& map, const Database& db, int32_t type, const char* heroName) {
  const int32_t rows = GetDbDataCount(db, type);
  for (int32_t data = 0; data < rows; ++data) {
    std::string name = data == 0 && heroName ? std::string(heroName) : GetDbText(db, type, data, 0);
    map.emplace(std::move(name), data);
  }
}

}  // namespace

void RebuildScenarioNameMaps(ScenarioManager& manager) {
  manager.autoOfficialEvents.clear();
  manager.autoOtherEvents.clear();
  manager.freeOfficialEvents.clear();
  manager.freeOtherEvents.clear();
  manager.dataFileQueue.clear();

  ScenarioNameMaps& maps = *TheScenarioNameMaps;
  maps = ScenarioNameMaps{};
  const Database& db = *TheVariableDatabase;
  maps.charaNameMap.emplace(kScenarioNobodyName, -1);
  maps.charaNameMap.emplace(kScenarioCentreName, -2);
  FillNameMap(maps.charaNameMap, db, kCharacterType, kScenarioHeroName);
  FillNameMap(maps.eventNameMap, db, kEventOccurrenceType, nullptr);
  FillNameMap(maps.positionNameMap, db, kPositionType, nullptr);
}
