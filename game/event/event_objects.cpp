/*
 * Defines the scenario objects the event layer shares; constinit rules out run-time construction,
 * so static initialization order cannot affect them.
 */
#include "game/event/event_objects.h"

#include "game/event/scenario/scenario_objects.h"

constinit GameObject<ScenarioManager> TheScenarioManager{"ScenarioManager"};
constinit GameObject<ScenarioDungeon> TheScenarioDungeon{"ScenarioDungeon"};
constinit GameObject<ScenarioNameMaps> TheScenarioNameMaps{"ScenarioNameMaps"};
