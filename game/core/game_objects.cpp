// The game's state objects, built in this order before the game starts.
// A constructor that reads another object comes after it: the common events
// before the variable store (which sizes its common self lists by them) and
// the main interpreter (which copies the automatic ones); the main
// interpreter before the hero (which takes its party shadow number).
#include "game/core/game_objects.h"

#include "game/core/common_event.h"
#include "game/core/database.h"
#include "game/core/main_interpreter.h"
#include "game/core/variable_store.h"
#include "game/world/hero.h"
#include "game/world/map_state.h"

Database TheSystemDatabase;
Database TheUserDatabase;
Database TheVariableDatabase;
CommonEventList TheCommonEventList;
VariableStore TheVariableStore;
MapState TheMapState;
MainInterpreter TheMainInterpreter;
Hero TheHero;

int32_t CurrentMapId() { return TheMapState.mapId; }
