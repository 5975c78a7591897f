/*
 * Constant initialisation readies both holders before any dynamic initialiser runs.
 */
#include "game/world/world_objects.h"

#include "game/world/characters/hero.h"
#include "game/world/map_state.h"

constinit GameObject<MapState> TheMapState{"MapState"};
constinit GameObject<Hero> TheHero{"Hero"};
