// The scenario scripts' objects: the manager and the dungeon, made fresh at
// every start of the game. No scenario script runs yet.
#pragma once

struct ScenarioManager {};
struct ScenarioDungeon {};
