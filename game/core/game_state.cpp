#include "game/core/game_state.h"

#include "game/core/core_objects.h"
#include "game/core/frame_rate.h"
#include "game/core/replay_log.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "game/data/download/downloader.h"
#include "game/data/input/input_state.h"
#include "game/data/records/common_event.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/data/variables/world_link.h"
#include "game/display/display_objects.h"
#include "game/display/picture_image_cache.h"
#include "game/display/picture_list.h"
#include "game/display/screen_effects.h"
#include "game/display/text_resources.h"
#include "game/event/commands/save_slot_links.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_objects.h"
#include "game/event/world_interpreter_fill.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_link_fill.h"
#include "game/world/world_objects.h"
#include "game/world/world_up_links.h"

#include <iterator>

namespace {
bool built = false;

// How one game-wide object is built and torn down.
struct ObjectLifetime {
  void (*build)();
  void (*tearDown)();
};
template <auto& object>
constexpr ObjectLifetime kPlain{[] { object.Build(); }, [] { object.TearDown(); }};
template <auto& object>
constexpr ObjectLifetime kWithCommonEvents{[] { object.Build(*TheCommonEventList); }, [] { object.TearDown(); }};

// The objects in the order they are built; they are torn down in the
// reverse order. A comment alone on a line holds the place of an object not
// built yet.
constexpr ObjectLifetime kGameObjects[] = {
    kPlain<TheReplayLog>,
    kPlain<TheVariableStore>,
    kPlain<TheGraphicCache>,
    kPlain<TheGameInfo>,
    kPlain<TheInputState>,
    kPlain<TheSystemDatabase>,
    kPlain<TheUserDatabase>,
    kPlain<TheVariableDatabase>,
    kPlain<TheCommonEventList>,
    // spare tileset list
    kPlain<TheMapState>,
    kPlain<TheHero>,
    kWithCommonEvents<TheMainInterpreter>,
    {[] { TheSystemState.Build(MakeSystemState()); }, [] { TheSystemState.TearDown(); }},
    // the display layer's seven ordered maps
    kPlain<TheScenarioManager>,
    kPlain<TheScenarioDungeon>,
    kPlain<TheScenarioNameMaps>,
    kPlain<TheSoundManager>,
    kPlain<TheTextResources>,
    kPlain<ThePictureImageCache>,
    kPlain<ThePictureList>,
    kPlain<TheDownloader>,
    kWithCommonEvents<TheSaveSlotManager>,
};

}  // namespace

void BuildGameState() {
  if (built) TearDownGameState();
  ResetGameValues();        // among them the proxy strings; the folder strings
  ResetFrameRateCounter();  // the play time starts on the clock of this run
  for (const ObjectLifetime& object : kGameObjects) object.build();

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
  for (auto object = std::rbegin(kGameObjects); object != std::rend(kGameObjects); ++object) object->tearDown();
  ResetGameValues();
  built = false;
}
