// Fuzzes a whole save file as the save-data commands load it: the file (its
// header, scrambled or plain body with every record, closing marker) put in
// slot 1 of the demo game and loaded, as the first byte picks, into the slot
// (then a value read from it and one written back), into the running game,
// or as a replay. A refused load into the game must leave the running game
// as it was, and an accepted one must leave the game running.
#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "game/core/save_file_body.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tools/demo_game/demo_game.h"
#include "tools/fuzz/fuzz_support.h"

#include <string>

namespace {

const std::string kSaveName = "Save\\SaveData";

// Every saved field of the running game, as the writer lays it out.
std::string LiveFields() {
  ReplayLog replay = *TheReplayLog;  // writing appends a marker to the log
  SaveBuffer save;
  WriteGameStateBody(
      {*TheMapState, *TheMainInterpreter, *TheVariableStore, *TheHero, *ThePictureList, *TheVariableDatabase, replay},
      save);
  return std::string(save.buffer.begin(), save.buffer.begin() + save.cursor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool demoWritten = [] {
    WriteDemoGame(FuzzFolder().Path());
    return true;
  }();
  (void)demoWritten;
  const FreshGameState state;
  if (!LoadFolderGame(kDemoStartMap)) __builtin_trap();
  FuzzFolder().Write("Save/SaveData01.sav", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  const int mode = data[0] % 3;  // 0 into the slot, 1 into the game, 2 a replay
  const std::string before = LiveFields();
  bool loaded = false;
  WithinCost(size, [&] {
    loaded = LoadGameSlot(1, mode == 1, mode == 2, kSaveName);
    if (loaded && mode == 0) {
      (void)ReadSlotIntVariable(1, 2000000, kSaveName);
      (void)ReadSlotTextVariable(1, 3000000, kSaveName);
      WriteSlotIntVariable(1, 2000001, 5, kSaveName);
    }
  });
  if (mode == 1) {
    if (!loaded && LiveFields() != before) __builtin_trap();
    if (loaded && (TheSystemState->sceneNumber != kSceneGame || GameDataFailed)) __builtin_trap();
  }
  ReleaseReplacedLiveParts();
  return 0;
}
