/*
 * Replaces the contents of the live objects in place: the old interpreter and map move into the
 * slot manager's lists, the other parts are reset, and the body is then taken into the fresh
 * parts. The function returns nothing and has no way back, so the save must have been checked
 * before the call. The steps after the take work on restored values and cannot be moved ahead of
 * it.
 */
#include "game/core/save_live_restore.h"

#include "engine/core/api.h"
#include "game/core/core_objects.h"
#include "game/core/save_file_body.h"
#include "game/core/save_slot_manager.h"
#include "game/data/records/common_event.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/system_state.h"
#include "game/display/display_objects.h"
#include "game/display/screen_effects.h"
#include "game/display/text_resources.h"
#include "game/world/characters/hero_update.h"
#include "game/world/world_objects.h"

#include <utility>

void ReplaceLiveGame(SaveBuffer& save, const SaveBodyLayout& layout, GameStateSnapshot& checked, uint8_t projectVersion,
                     MapData&& savedMap) {
  SaveSlotManager& manager = *TheSaveSlotManager;
  manager.replacedInterpreters.push_back(std::move(*TheMainInterpreter));
  manager.replacedMaps.push_back(std::move(*TheMapState));

  ReleaseAllGraphics(*TheGraphicCache);
  ApiFreeAllGraphs(0);
  SystemState& system = *TheSystemState;
  system.restartFlag = 1;
  MapState& map = *TheMapState;
  // The move above left this object's contents unspecified, so it gets a whole new value before it
  // is reset.
  map = MapState();
  ResetMapState(map);
  ClearFontCache(*TheTextResources);
  LoadIconList(*TheTextResources);
  MainInterpreter& main = *TheMainInterpreter;
  main = MainInterpreter(*TheCommonEventList);
  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  ConstructHero(*TheHero, *TheGameInfo, main);
  ClearPictureList(*ThePictureList, true);
  *TheVariableDatabase = Database();

  // The bytes passed every check when they were read into the slot.
  const GameStateParts live{map,          main, *TheVariableStore, *TheHero, *ThePictureList, *TheVariableDatabase,
                            *TheReplayLog};
  TakeCheckedGameStateBody(live, PartsOf(checked), save, layout, std::move(savedMap));
  // Set after the take, which moves the slot's database in here and would replace an earlier
  // value.
  TheVariableDatabase->version = projectVersion;
  map.pageRefresh = 1;
  TakePartyShadowNumber(*TheHero, main);
  SetTransitionGraphic(system, main.transitionNumber, main.transitionFrames, main.transitionFlag != 0);
  RecreateScreenBuffers(system);
}
