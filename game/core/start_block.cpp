/*
 * Brings the game back to its starting state in a fixed order. Sound and replay come first, then
 * the databases, fonts and screen buffers, and then the objects built from them. The scene number
 * and first transfer are written last, because ResetGameObjects replaces the system state that
 * holds them. The live objects are assigned new values rather than replaced, and links between
 * them are set once both sides are fresh.
 */
#include "game/core/start_block.h"

#include "engine/core/api.h"
#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "game/core/save_slot_manager.h"
#include "game/data/files/database_file.h"
#include "game/data/files/database_load_all.h"
#include "game/data/files/game_ini.h"
#include "game/data/input/input_state.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/frame_skip.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/utilities/game_log.h"
#include "game/data/utilities/game_utilities.h"
#include "game/data/variables/variable_store.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/screen_effects.h"
#include "game/display/text_resources.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_objects.h"
#include "game/world/characters/character.h"
#include "game/world/characters/hero.h"
#include "game/world/characters/hero_update.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

namespace {

// "タイトル処理開始\n"
constexpr char kLogTitle[] =
    "\x83^\x83"
    "C\x83g\x83\x8B\x8F\x88\x97\x9D\x8AJ\x8En\n";
constexpr int32_t kStartPositionType = 7;  // of the system database: map, x, y
constexpr int kBackScreen = -2;

void ResetSound() {
  for (int32_t kind : {kSoundBgm, kSoundBgs, kSoundSe}) PlayGameSound(kind, -1, 0, 0);
  for (int i = 0; i < 3; ++i) UpdateSound();
  ApiDeleteAllSounds();
  *TheSoundManager = SoundManager();
  // This update runs on the new manager, the earlier ones on the old.
  UpdateSound();
}

// A recorded play keeps its log and draws the same random numbers again.
void ResetReplay() {
  InterpreterAbort = false;
  ReplayLog& log = *TheReplayLog;
  if (!ReplayPlayback) {
    log = ReplayLog();
  } else if (!log.values.empty()) {
    // The first logged value is handed to the random generator as the recorded play's starting
    // point. An empty log has no front value to read, so the generator is then left as it is.
    GameRandom(2, static_cast<uint32_t>(log.values.front()));
  }
}

// The game state's objects afresh, then what each takes from the others.
void ResetGameObjects() {
  SystemState& system = *TheSystemState;
  // The fresh record takes over the work graphs just made for it.
  const int32_t capturedScreen = system.capturedScreen, frozenScreen = system.frozenScreen;
  system = MakeSystemState();
  system.capturedScreen = capturedScreen;
  system.frozenScreen = frozenScreen;
  if (TestPlayFlag) system.titleInformationLevel = 1;
  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  *TheMainInterpreter = MainInterpreter(*TheCommonEventList);
  Hero& hero = *TheHero;
  // Built by the game's settings (sheet directions, step size, patterns),
  // the followers too, with the new interpreter's party shadow number.
  ConstructHero(hero, *TheGameInfo, *TheMainInterpreter);
  hero.graphicName = TheGameInfo->Text(kTextHeroName);
  ResetMapState(*TheMapState);
  ClearPictureList(*ThePictureList, true);
  ResetInputState(*TheInputState);
  StartInterpreter(*TheMainInterpreter, 0, true);
  // Links the store to the live interpreter, as each snapshot's store is linked to its own; system
  // variables are read through this pointer.
  TheVariableStore->interpreter = &*TheMainInterpreter;
  ApplyMovementSettings(hero, *TheGameInfo);
  ApiSelectDrawScreen(kBackScreen);
  SetFrameSkip(*TheMainInterpreter, FrameSkip);
  *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
}

}  // namespace

void RunStartBlock(bool firstPass) {
  if (TestPlayFlag) WriteGameLog(kLogTitle);
  *TheScenarioManager = ScenarioManager();
  *TheScenarioDungeon = ScenarioDungeon();
  ResetSound();
  ResetReplay();
  // Done before the objects are reset and the start position is read, so that both work from the
  // reloaded data.
  if (!firstPass) LoadAllDatabases();
  InitFontFaces(*TheTextResources);
  // Must run before ResetGameObjects, which carries the captured and frozen screens made here over
  // into the new system state.
  RecreateScreenBuffers(*TheSystemState);
  ResetGameObjects();

  SystemState& system = *TheSystemState;
  system.sceneNumber = kSceneGame;
  TheMapState->mapId = -1;
  const Database& database = *TheSystemDatabase;
  // Entry 0 of the type holds the position: field 0 is the map, field 1 is x and field 2 is y.
  system.transferMap = GetDbInt(database, kStartPositionType, 0, 0);
  system.transferX = GetDbInt(database, kStartPositionType, 0, 1);
  system.transferY = GetDbInt(database, kStartPositionType, 0, 2);
  *TheVariableDatabase = Database();
  // Loaded into an emptied database, so values changed during the last play do not survive a
  // return to the title.
  LoadDatabase(*TheVariableDatabase, kVariableDatabaseName);
}
