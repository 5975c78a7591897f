/*
 * Builds fresh event and data-file records, grows an event's start conditions and picks the
 * manager's own list for an index.
 */
#include "game/event/scenario/scenario_objects.h"

#include <utility>

ScenarioEvent ConstructScenarioEvent(std::string fileName, int32_t kind) {
  ScenarioEvent event;
  event.fileName = std::move(fileName);
  event.kind = kind;
  return event;
}

// The four lists grow together so that row i stays aligned; the first call moves
// lastConditionIndex from -1 to 0.
void AppendStartCondition(ScenarioEvent& event) {
  event.conditionKinds.push_back(0);
  event.conditionFirstValues.push_back(0);
  event.conditionSecondValues.push_back(0);
  event.conditionTexts.emplace_back();
  ++event.lastConditionIndex;
}

ScenarioDataFileEntry ConstructScenarioDataFileEntry(std::string path, int32_t kind) {
  ScenarioDataFileEntry entry;
  entry.path = std::move(path);
  entry.kind = kind;
  return entry;
}

// Any index other than 0, 1 or 2 yields freeOtherEvents.
std::vector<ScenarioEvent>& ScenarioManager::EventList(int listIndex) {
  switch (listIndex) {
    case kAutoOfficialCount: return autoOfficialEvents;
    case kFreeOfficialCount: return freeOfficialEvents;
    case kAutoOtherCount: return autoOtherEvents;
    default: return freeOtherEvents;
  }
}
