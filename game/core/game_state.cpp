#include "game/core/game_state.h"

#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "game/data/common_event.h"
#include "game/data/data_objects.h"
#include "game/data/database.h"
#include "game/data/game_info.h"
#include "game/data/game_values.h"
#include "game/data/graphic_cache.h"
#include "game/data/input_state.h"
#include "game/data/main_interpreter.h"
#include "game/data/variable_store.h"
#include "game/data/world_link.h"
#include "game/display/text_resources.h"
#include "game/event/world_interpreter_fill.h"
#include "game/world/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_link_fill.h"
#include "game/world/world_objects.h"
#include "game/world/world_up_links.h"

namespace {
bool built = false;
}

// A comment alone on a line holds the place of an object not built yet.
void BuildGameState() {
  if (built) TearDownGameState();
  ResetGameValues();  // among them the proxy strings; the folder strings
  TheReplayLog.Build();
  TheVariableStore.Build();
  TheGraphicCache.Build();
  TheGameInfo.Build();
  TheInputState.Build();
  TheSystemDatabase.Build();
  TheUserDatabase.Build();
  TheVariableDatabase.Build();
  TheCommonEventList.Build();
  // spare tileset list
  TheMapState.Build();
  TheHero.Build();
  TheMainInterpreter.Build(*TheCommonEventList);
  // system state, the display layer's maps, scenario manager and dungeon,
  // sound manager
  TheTextResources.Build();
  // picture image cache, picture list, downloader, save slots

  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  TheVariableStore->interpreter = &*TheMainInterpreter;
  TakePartyShadowNumber(*TheHero, *TheMainInterpreter);
  FillWorldLink();
  FillWorldInterpreterLink();
  built = true;
}

void TearDownGameState() {
  ResetWorldLink();
  ResetWorldUpLinks();
  TheTextResources.TearDown();
  TheMainInterpreter.TearDown();
  TheHero.TearDown();
  TheMapState.TearDown();
  TheCommonEventList.TearDown();
  TheVariableDatabase.TearDown();
  TheUserDatabase.TearDown();
  TheSystemDatabase.TearDown();
  TheInputState.TearDown();
  TheGameInfo.TearDown();
  TheGraphicCache.TearDown();
  TheVariableStore.TearDown();
  TheReplayLog.TearDown();
  ResetGameValues();
  built = false;
}
