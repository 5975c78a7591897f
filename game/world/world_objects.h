// The game-wide objects of the world, built and torn down with the others
// by the game-state routine (game/core/game_state.h).
#pragma once

#include "game/data/state/game_object.h"

struct Hero;
struct MapState;

extern GameObject<MapState> TheMapState;
extern GameObject<Hero> TheHero;
