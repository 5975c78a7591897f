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
#include <memory>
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

// The snapshots of the slots, slot n at index n. The slots a manager starts
// with share one fresh snapshot until each is first reached for writing (the
// non-const operator[]), which gives the slot its own copy of it: a start
// builds one fresh snapshot instead of copying it into every slot. A const
// read of a slot not copied yet sees the shared one, which holds what its copy
// would. A snapshot stays at its address while the list grows.
class SnapshotList {
public:
  SnapshotList(const CommonEventList& commonEvents, size_t count);

  size_t size() const { return slots_.size(); }
  GameStateSnapshot& operator[](size_t n);
  const GameStateSnapshot& operator[](size_t n) const { return slots_[n] ? *slots_[n] : *fresh_; }
  // Grows the list to count slots, each new one its own copy of fresh.
  void GrowTo(size_t count, const GameStateSnapshot& fresh);

  // Walks the slots in order, as the const operator[] reads them.
  class ConstIterator {
  public:
    ConstIterator(const SnapshotList& list, size_t n) : list_(&list), n_(n) {}
    const GameStateSnapshot& operator*() const { return (*list_)[n_]; }
    ConstIterator& operator++() {
      ++n_;
      return *this;
    }
    bool operator==(const ConstIterator&) const = default;

  private:
    const SnapshotList* list_;
    size_t n_;
  };
  ConstIterator begin() const { return {*this, 0}; }
  ConstIterator end() const { return {*this, size()}; }

private:
  std::unique_ptr<GameStateSnapshot> fresh_;               // shared by the slots not copied yet
  std::vector<std::unique_ptr<GameStateSnapshot>> slots_;  // null: not copied yet
};

struct SaveSlotManager {
  // 20 fresh snapshots, every flag clear.
  explicit SaveSlotManager(const CommonEventList& commonEvents);

  SnapshotList snapshots;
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
