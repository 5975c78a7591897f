/*
 * Holds the saved states by slot, makes them on demand and fills them from the live game. A slot
 * is a pointer that stays null until the non-const index reaches it, which then copies the shared
 * fresh snapshot. SnapshotOfSlot grows the list first, so callers need not check its size, but it
 * does not check the slot number.
 */
#include "game/core/save_slot_manager.h"

#include "game/core/core_objects.h"
#include "game/data/records/common_event.h"
#include "game/data/state/data_objects.h"
#include "game/display/display_objects.h"
#include "game/world/world_objects.h"

#include <utility>

namespace {
constexpr size_t kFirstSnapshots = 20;
}

GameStateSnapshot::GameStateSnapshot(const CommonEventList& commonEvents) : GameStateRecords(commonEvents) {
  ResetVariableStore(variables, commonEvents);
  Link();
}

GameStateSnapshot::GameStateSnapshot(const GameStateSnapshot& other) : GameStateRecords(other) { Link(); }

GameStateSnapshot::GameStateSnapshot(GameStateSnapshot&& other) noexcept : GameStateRecords(std::move(other)) {
  Link();
  // The moved-from snapshot is linked again too, so that its store points at its own interpreter
  // if it is assigned to or reused.
  other.Link();
}

GameStateSnapshot& GameStateSnapshot::operator=(const GameStateSnapshot& other) {
  GameStateRecords::operator=(other);
  Link();
  return *this;
}

GameStateSnapshot& GameStateSnapshot::operator=(GameStateSnapshot&& other) noexcept {
  GameStateRecords::operator=(std::move(other));
  Link();
  other.Link();
  return *this;
}

SnapshotList::SnapshotList(const CommonEventList& commonEvents, size_t count)
    : fresh_(std::make_unique<GameStateSnapshot>(commonEvents)), slots_(count) {}

GameStateSnapshot& SnapshotList::operator[](size_t n) {
  std::unique_ptr<GameStateSnapshot>& slot = slots_[n];
  if (!slot) slot = std::make_unique<GameStateSnapshot>(*fresh_);
  return *slot;
}

void SnapshotList::GrowTo(size_t count, const GameStateSnapshot& fresh) {
  slots_.reserve(count);
  while (slots_.size() < count) slots_.push_back(std::make_unique<GameStateSnapshot>(fresh));
}

SaveSlotManager::SaveSlotManager(const CommonEventList& commonEvents) : snapshots(commonEvents, kFirstSnapshots) {}

GameStateSnapshot& SnapshotOfSlot(SaveSlotManager& manager, int32_t slot) {
  const size_t index = static_cast<size_t>(slot);
  // With 20 slots, asking for slot 25 grows the list to 26 and adds six snapshots; null slots
  // below 20 stay null.
  if (manager.snapshots.size() <= index) manager.snapshots.GrowTo(index + 1, GameStateSnapshot(*TheCommonEventList));
  return manager.snapshots[index];
}

void ClearSnapshot(SaveSlotManager& manager, int32_t slot) {
  SnapshotOfSlot(manager, slot) = GameStateSnapshot(*TheCommonEventList);
}

void CopyLiveIntoSnapshot(GameStateSnapshot& snapshot) {
  snapshot.map = *TheMapState;
  snapshot.main = *TheMainInterpreter;
  snapshot.variables = *TheVariableStore;
  // The assignment above copied the live store's interpreter pointer; without this line the
  // snapshot would read system variables from the running game.
  snapshot.variables.interpreter = &snapshot.main;
  snapshot.hero = *TheHero;
  snapshot.pictures = *ThePictureList;
  snapshot.database = *TheVariableDatabase;
}

void ReleaseReplacedLiveParts() {
  if (!TheSaveSlotManager.IsBuilt()) return;
  SaveSlotManager& manager = *TheSaveSlotManager;
  manager.replacedInterpreters.clear();
  manager.replacedMaps.clear();
}
