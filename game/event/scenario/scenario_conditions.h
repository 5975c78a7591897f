// Scenario start conditions: a compiled event's condition rows tested
// against the variables and the occurrence table, and the three ways events
// are chosen by them: automatic (or dungeon) events collected into a run
// queue, free events of one file queued by name, and startable free events
// placed in the place table for the game's menus.
#pragma once

#include "game/event/scenario/scenario_objects.h"

#include <string>

// kind of the rows the compiler writes besides variable comparisons.
inline constexpr int32_t kScenarioPeriodCondition = 100;
inline constexpr int32_t kScenarioOtherEventCondition = 101;
inline constexpr int32_t kScenarioOwnCountCondition = 102;

// True when every row holds (an event without rows always starts).
bool TestScenarioStartConditions(const ScenarioEvent& event);

void CollectStartableScenarioEvents(ScenarioManager& manager);
void CollectStartableDungeonEvents(ScenarioDungeon& dungeon);

// Empties the run queue and queues the free events stored under the path
// ("/" read as "\").
void QueueFreeEventByName(ScenarioManager& manager, std::string path);

void ListStartableFreeEvents(ScenarioManager& manager);
void PlaceFreeEvent(const std::string& fileName, const std::string& place, const std::string& appearanceName);
