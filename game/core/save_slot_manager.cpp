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

SaveSlotManager::SaveSlotManager(const CommonEventList& commonEvents) {
  snapshots.reserve(kFirstSnapshots);
  snapshots.emplace_back(commonEvents);
  while (snapshots.size() < kFirstSnapshots) snapshots.push_back(snapshots.front());
}

GameStateSnapshot& SnapshotOfSlot(SaveSlotManager& manager, int32_t slot) {
  const size_t index = static_cast<size_t>(slot);
  if (manager.snapshots.size() <= index) {
    const GameStateSnapshot fresh(*TheCommonEventList);
    manager.snapshots.resize(index + 1, fresh);
  }
  return manager.snapshots[index];
}

void ClearSnapshot(SaveSlotManager& manager, int32_t slot) {
  SnapshotOfSlot(manager, slot) = GameStateSnapshot(*TheCommonEventList);
}

void CopyLiveIntoSnapshot(GameStateSnapshot& snapshot) {
  snapshot.map = *TheMapState;
  snapshot.main = *TheMainInterpreter;
  snapshot.variables = *TheVariableStore;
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
