#include "game/core/game_state.h"

#include "game/core/core_objects.h"
#include "game/core/frame_rate.h"
#include "game/core/replay_log.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "game/data/records/common_event.h"
#include "game/data/state/data_objects.h"
#include "game/data/records/database.h"
#include "game/data/services/downloader.h"
#include "game/data/records/game_info.h"
#include "game/data/state/game_values.h"
#include "game/data/services/graphic_cache.h"
#include "game/data/services/input_state.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/services/sound_manager.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/data/variables/world_link.h"
#include "game/display/display_objects.h"
#include "game/display/picture_image_cache.h"
#include "game/display/picture_list.h"
#include "game/display/screen_effects.h"
#include "game/display/text_resources.h"
#include "game/event/event_objects.h"
#include "game/event/save_slot_links.h"
#include "game/event/scenario_objects.h"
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
  ResetFrameRateCounter();  // the play time starts on the clock of this run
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
  TheSystemState.Build(MakeSystemState());
  // the display layer's seven ordered maps
  TheScenarioManager.Build();
  TheScenarioDungeon.Build();
  TheScenarioNameMaps.Build();
  TheSoundManager.Build();
  TheTextResources.Build();
  ThePictureImageCache.Build();
  ThePictureList.Build();
  TheDownloader.Build();
  TheSaveSlotManager.Build(*TheCommonEventList);

  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  TheVariableStore->interpreter = &*TheMainInterpreter;
  TakePartyShadowNumber(*TheHero, *TheMainInterpreter);
  FillWorldLink();
  FillWorldInterpreterLinks();
  FillPictureLayerLink();
  FillScreenToneLink();
  FillSaveSlotLinks();
  built = true;
}

void TearDownGameState() {
  WorldLinks.Reset();
  WorldInterpreterLinks.Reset();
  WorldDrawLinks.Reset();
  SaveSlotLinks.Reset();
  TheSaveSlotManager.TearDown();
  TheDownloader.TearDown();
  ThePictureList.TearDown();
  ThePictureImageCache.TearDown();
  TheTextResources.TearDown();
  TheSoundManager.TearDown();
  TheScenarioNameMaps.TearDown();
  TheScenarioDungeon.TearDown();
  TheScenarioManager.TearDown();
  TheSystemState.TearDown();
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
