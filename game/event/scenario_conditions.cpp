/*
 * Lets every event pass its start test, while collecting, listing and placing change nothing;
 * queueing by name just empties the run queue.
 */
#include "game/event/scenario_conditions.h"

bool TestScenarioStartConditions(const ScenarioEvent&) { return true; }

void CollectStartableScenarioEvents(ScenarioManager&) {}

void CollectStartableDungeonEvents(ScenarioDungeon&) {}

void QueueFreeEventByName(ScenarioManager& manager, std::string) { manager.runQueue.clear(); }

void ListStartableFreeEvents(ScenarioManager&) {}

void PlaceFreeEvent(const std::string&, const std::string&, const std::string&) {}
