/*
 * The queue steps return true while their run queue holds an entry but remove none, so repeated
 * calls give the same answer; conditions evaluate to false.
 */
#include "game/event/scenario_runtime.h"

bool StepQueuedScenarioEvent(ScenarioManager& manager) { return !manager.runQueue.empty(); }

bool StepQueuedDungeonEvent(ScenarioDungeon& dungeon) { return !dungeon.runQueue.empty(); }

bool StepScenarioEvent(ScenarioEvent&) { return true; }

bool EvaluateScenarioCondition(const ScenarioEvent&, const std::vector<int32_t>&, const std::vector<std::string>&) {
  return false;
}

bool CallCommonFromScript(int32_t, const std::vector<int32_t>&, const std::vector<std::string>&) { return true; }
