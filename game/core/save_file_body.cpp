/*
 * Writes and reads the records of one game state in a fixed order with no tags between them, so
 * the writer and both readers must keep the same sequence. A file is first read into a slot, which
 * notes where records begin; TakeCheckedGameStateBody then goes back over the same buffer for the
 * running game, using those positions to skip what it can move from the slot.
 */
#include "game/core/save_file_body.h"

#include "game/core/replay_log.h"
#include "game/core/save_slot_manager.h"
#include "game/data/files/database_file.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/display/picture_save.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"

#include <utility>

// The references are bound by position, so this order must match the members of GameStateParts.
GameStateParts PartsOf(GameStateSnapshot& snapshot) {
  return {snapshot.map,      snapshot.main,     snapshot.variables, snapshot.hero,
          snapshot.pictures, snapshot.database, snapshot.replay};
}

void WriteSaveHeader(SaveBuffer& save, const std::string& title) {
  save.WriteU8(kSaveMarker);
  WriteSaveText16(save, title);
  SaveVersion = kCurrentSaveVersion;
  save.WriteI16(SaveVersion);
}

void WriteGameStateBody(const GameStateParts& parts, SaveBuffer& save) {
  WriteMapState(parts.map, save);
  WriteMainInterpreterState(parts.main, save);
  WriteVariables(parts.variables, save);
  WriteHero(parts.hero, save);
  WritePictureList(parts.pictures, save);
  WriteVariableDb(parts.database, save);
  WriteReplayLog(parts.replay, save);
  save.WriteU8(kSaveMarker);
}

// SaveVersion is set only once the version was read whole, but before the titles are compared, so
// it also changes for another game's save.
SaveHeaderCheck CheckSaveHeader(SaveBuffer& save, const std::string& gameTitle, std::string& title) {
  if (save.ReadU8() != kSaveMarker || save.overrun) return SaveHeaderCheck::kDamaged;
  if (!ReadSaveText16(save, title)) return SaveHeaderCheck::kDamaged;
  const int16_t version = save.ReadI16();
  if (save.overrun) return SaveHeaderCheck::kDamaged;
  SaveVersion = version;
  return title == gameTitle ? SaveHeaderCheck::kOk : SaveHeaderCheck::kOtherGame;
}

// Stops at the first failing record, leaving those before it already replaced in parts. The
// closing marker is left for the caller to read.
bool ReadGameStateBody(const GameStateParts& parts, SaveBuffer& save, SaveBodyTarget target, uint8_t projectVersion,
                       MapData* mapRead, SaveBodyLayout* layout) {
  SaveBodyLayout found;
  found.body = save.cursor;
  const bool live = target == SaveBodyTarget::kLiveGame;
  // mapRead is used, and moved from, only for the running game; a slot read ignores it.
  const bool mapOk =
      live && mapRead ? ReadMapState(parts.map, save, std::move(*mapRead)) : ReadMapState(parts.map, save, live);
  if (!mapOk) return false;
  if (!ReadMainInterpreterState(parts.main, save)) return false;
  found.variables = save.cursor;
  if (!ReadVariables(parts.variables, save, live)) return false;
  // Ties the variables to the interpreter of the same state.
  parts.variables.interpreter = &parts.main;
  found.hero = save.cursor;
  if (!ReadHero(parts.hero, save)) return false;
  if (!ReadPictureList(parts.pictures, save, live)) return false;
  found.database = save.cursor;
  if (!ReadVariableDb(parts.database, save, projectVersion)) return false;
  found.replay = save.cursor;
  if (!ReadReplayLog(parts.replay, save)) return false;
  if (layout != nullptr) *layout = found;
  return !save.overrun;
}

bool TakeCheckedGameStateBody(const GameStateParts& live, const GameStateParts& checked, SaveBuffer& save,
                              const SaveBodyLayout& layout, MapData&& mapRead) {
  // The earlier read left the cursor past the body, so the buffer is wound back to the map state.
  save.cursor = layout.body;
  save.overrun = false;
  if (!ReadMapState(live.map, save, std::move(mapRead))) return false;
  if (!ReadMainInterpreterState(live.main, save)) return false;
  save.cursor = layout.variables;
  // The variables are moved, not read, so the random state must be taken from their bytes
  // separately.
  if (!RestoreSavedRandomState(save)) return false;
  live.variables = std::move(checked.variables);
  // The move brought along the pointer to the checked state's interpreter; it must point to the
  // live one again.
  live.variables.interpreter = &live.main;
  save.cursor = layout.hero;
  if (!ReadHero(live.hero, save)) return false;
  if (!ReadPictureList(live.pictures, save, true)) return false;
  live.database = std::move(checked.database);
  // Jumps over the bytes of the variable database, which was moved and not parsed here.
  save.cursor = layout.replay;
  if (!ReadReplayLog(live.replay, save)) return false;
  return !save.overrun;
}
