// The game-wide objects of the event layer, built and torn down with the
// others by the game-state routine (game/core/game_state.h).
#pragma once

#include "game/data/state/game_object.h"

struct ScenarioDungeon;
struct ScenarioManager;
struct ScenarioNameMaps;

extern GameObject<ScenarioManager> TheScenarioManager;
extern GameObject<ScenarioDungeon> TheScenarioDungeon;
// Built with the game state and kept over game restarts.
extern GameObject<ScenarioNameMaps> TheScenarioNameMaps;
