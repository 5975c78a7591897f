// Choosing scenario events by their start conditions: automatic and dungeon
// events into a run queue, the free events of one file into the manager's
// queue, and every startable free event into the place table that the
// game's menus show.
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_conditions.h"
#include "game/event/scenario/scenario_runtime_texts.h"
#include "game/event/scenario/scenario_variables.h"

#include <algorithm>
#include <optional>

namespace {

// Each startable event joins the end of the queue as a group of its own.
void QueueStartable(const std::vector<ScenarioEvent>& events, ScenarioRunQueue& queue) {
  for (const ScenarioEvent& event : events) {
    if (TestScenarioStartConditions(event)) queue.push_back({event});
  }
}

}  // namespace

void CollectStartableScenarioEvents(ScenarioManager& manager) {
  QueueStartable(manager.autoOfficialEvents, manager.runQueue);
  QueueStartable(manager.autoOtherEvents, manager.runQueue);
}

void CollectStartableDungeonEvents(ScenarioDungeon& dungeon) { QueueStartable(dungeon.events, dungeon.runQueue); }

void QueueFreeEventByName(ScenarioManager& manager, std::string path) {
  manager.runQueue.clear();
  // "/" is never a byte of a two-byte character.
  std::replace(path.begin(), path.end(), '/', '\\');
  for (const std::vector<ScenarioEvent>* events : {&manager.freeOfficialEvents, &manager.freeOtherEvents}) {
    for (const ScenarioEvent& event : *events) {
      if (event.fileName == path) manager.runQueue.push_back({event});
    }
  }
}

void ListStartableFreeEvents(ScenarioManager& manager) {
  for (const std::vector<ScenarioEvent>* events : {&manager.freeOfficialEvents, &manager.freeOtherEvents}) {
    for (const ScenarioEvent& event : *events) {
      if (TestScenarioStartConditions(event)) PlaceFreeEvent(event.fileName, event.place, event.appearanceName);
    }
  }
}

// The place's row counts its events and lists their file names; entry k
// takes contents 2 + 2k and 3 + 2k. A row holds 49 entries: a place whose
// count is negative or leaves no pair of contents up to 99 takes nothing,
// so a full place never writes into the next place's row.
void PlaceFreeEvent(const std::string& fileName, const std::string& place, const std::string& appearanceName) {
  const ScenarioNameMap& places = TheScenarioNameMaps->positionNameMap;
  const auto found = places.find(place);
  if (found == places.end()) {
    ShowErrorBanner(kScenarioNoSuchPlace, place, appearanceName);
    return;
  }
  const int32_t row = found->second;
  const std::optional<int32_t> countId = ScenarioTableCell(kScenarioPlaceType, row, kPlaceCount);
  const std::optional<int32_t> listId = ScenarioTableCell(kScenarioPlaceType, row, kPlaceList);
  if (!countId || !listId) return;
  VariableStore& store = *TheVariableStore;
  const int32_t count = ReadIntVariable(store, *countId);
  const int64_t fileContent = kPlaceFirstEntry + 2 * int64_t{count};
  const std::optional<int32_t> fileId = ScenarioTableCell(kScenarioPlaceType, row, fileContent);
  const std::optional<int32_t> appearanceId = ScenarioTableCell(kScenarioPlaceType, row, fileContent + 1);
  if (count < 0 || !fileId || !appearanceId) return;
  WriteIntVariable(store, *countId, count + 1);
  WriteTextVariable(store, *listId, ReadTextVariable(store, *listId) + "\n" + fileName);
  WriteTextVariable(store, *fileId, fileName);
  WriteTextVariable(store, *appearanceId, appearanceName);
}
