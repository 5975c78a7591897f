// The save slots: one copy of the saved game state per slot number (the
// snapshot), the tables that say which slots hold their file's contents and
// which files were found damaged, and the live parts a load into the running
// game replaced, kept until the interpreter that ran the load has returned.
// One game-wide object, made afresh at every start of the game.
#pragma once

#include "game/core/replay_log.h"
#include "game/data/records/database.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/display/picture_list.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct CommonEventList;

// The records of one saved game state, each named once: copies and moves
// take them all.
struct GameStateRecords {
  explicit GameStateRecords(const CommonEventList& commonEvents) : main(commonEvents) {}

  MapState map;
  MainInterpreter main;
  VariableStore variables;
  Hero hero;
  PictureList pictures;
  Database database;
  ReplayLog replay;
};

// The saved part of the game state. Its variable store is always linked to
// its own main interpreter, so that a system variable read through a slot
// sees that slot's values: every copy and move links it again.
struct GameStateSnapshot : GameStateRecords {
  // Fresh parts: no map, a new main interpreter, store, hero and database,
  // no pictures, a new replay log; holds no save data. No file is read (a
  // slot's map state keeps no tilesets of its own that a save holds or a
  // load uses: the live map state reads them).
  explicit GameStateSnapshot(const CommonEventList& commonEvents);
  GameStateSnapshot(const GameStateSnapshot& other);
  GameStateSnapshot(GameStateSnapshot&& other) noexcept;
  GameStateSnapshot& operator=(const GameStateSnapshot& other);
  GameStateSnapshot& operator=(GameStateSnapshot&& other) noexcept;

private:
  void Link() { variables.interpreter = &main; }
};

// Slots 0-999 exist; slot 0 is the one a save name alone names.
constexpr int32_t kSaveSlotCount = 1000;
inline bool IsSaveSlotNumber(int32_t slot) { return slot >= 0 && slot < kSaveSlotCount; }

struct SaveSlotManager {
  // 20 fresh snapshots, every flag clear.
  explicit SaveSlotManager(const CommonEventList& commonEvents);

  std::vector<GameStateSnapshot> snapshots;
  // Slot n (1 or more) holds the contents of its file; slot 0: a read of
  // the named file went through.
  std::array<bool, kSaveSlotCount> slotCached{};
  // The file of slot n was found damaged.
  std::array<bool, kSaveSlotCount> slotDamaged{};
  // The live main interpreters and map states a load replaced while an
  // interpreter of theirs may still be running: the running command, its
  // list and its interpreter stay where they are until the frame's
  // interpreter step has returned (ReleaseReplacedLiveParts).
  std::vector<MainInterpreter> replacedInterpreters;
  std::vector<MapState> replacedMaps;
};

// Snapshot n, the list grown with fresh snapshots to hold it. n must be a
// slot number.
GameStateSnapshot& SnapshotOfSlot(SaveSlotManager& manager, int32_t slot);
// Puts a fresh snapshot in slot n's place.
void ClearSnapshot(SaveSlotManager& manager, int32_t slot);
// Copies the six live parts (map state, main interpreter, variable store,
// hero, pictures, variable database) into the snapshot. Its replay log stays
// the one its file held: a save writes the live log, and a replay reads the
// file again.
void CopyLiveIntoSnapshot(GameStateSnapshot& snapshot);
// Lets go of the live parts a load replaced (the frame calls it once its
// interpreters have returned).
void ReleaseReplacedLiveParts();
