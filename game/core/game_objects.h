// The game's state objects with static lifetime. They are built before the
// game starts, in the order of game_objects.cpp, and reset by assigning a
// freshly constructed object.
#pragma once

#include <cstdint>

struct VariableStore;
struct Database;
struct CommonEventList;
struct MapState;
struct Hero;
struct MainInterpreter;

extern VariableStore TheVariableStore;
extern Database TheSystemDatabase;
extern Database TheUserDatabase;
extern Database TheVariableDatabase;
extern CommonEventList TheCommonEventList;
extern MapState TheMapState;
extern Hero TheHero;
extern MainInterpreter TheMainInterpreter;

// The id of the loaded map (-1 none).
int32_t CurrentMapId();
