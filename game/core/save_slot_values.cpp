// One variable read from or written into a save slot.
#include "game/core/core_objects.h"
#include "game/core/save_file_names.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "game/data/variables/variable_ids.h"
#include "game/data/variables/variable_store.h"
#include "game/event/commands/save_slot_links.h"

namespace {

// "ERROR -1番目以下のデータを読みに行っています"
constexpr char kNegativeSlotText[] =
    "ERROR -1\x94\xD4\x96\xDA\x88\xC8\x89\xBA\x82\xCC\x83"
    "f\x81[\x83^\x82\xF0\x93\xC7\x82\xDD\x82\xC9\x8Ds\x82\xC1"
    "\x82\xC4\x82\xA2\x82\xDC\x82\xB7";

// The running event's own self variables mean nothing inside a save.
bool IsThisEventId(int32_t id) {
  return variable_ids::In(id, variable_ids::kThisEventFirst, variable_ids::kThisEventLast);
}
bool IsThisCommonId(int32_t id) {
  return variable_ids::In(id, variable_ids::kThisCommonFirst, variable_ids::kThisCommonLast);
}

// The slot's file read when the slot does not hold it (slot 0's named file
// every time); the slot's snapshot when it holds save data, else null.
GameStateSnapshot* SnapshotForReading(int32_t slot, const std::string& name) {
  SaveSlotManager& manager = *TheSaveSlotManager;
  const size_t n = static_cast<size_t>(slot);
  if (slot == 0) {
    LoadGameSlot(0, false, false, name);
  } else if (!manager.slotCached[n]) {
    LoadGameSlot(slot, false, false, kSaveDataName);
  }
  if (!manager.slotCached[n] || manager.snapshots.size() <= n) return nullptr;
  GameStateSnapshot& snapshot = manager.snapshots[n];
  if (snapshot.main.holdsSaveData == 0) return nullptr;
  if (slot == 0) manager.slotCached[0] = false;  // the named file is read again next time
  return &snapshot;
}

// The slot's snapshot to write into: its file's contents, or an empty game
// state when there is no file or a damaged one.
GameStateSnapshot& SnapshotForWriting(int32_t slot, const std::string& name) {
  SaveSlotManager& manager = *TheSaveSlotManager;
  const size_t n = static_cast<size_t>(slot);
  if (slot == 0) {
    manager.slotCached[0] = false;
    LoadGameSlot(0, false, false, name);
  } else if (!manager.slotCached[n]) {
    LoadGameSlot(slot, false, false, kSaveDataName);
  }
  if (!manager.slotCached[n]) ClearSnapshot(manager, slot);
  return SnapshotOfSlot(manager, slot);
}

void SaveWrittenSlot(int32_t slot, const std::string& name) {
  SaveGameSlot(slot, false, slot == 0 ? name : kSaveDataName);
}

}  // namespace

int32_t ReadSlotIntVariable(int32_t slot, int32_t id, const std::string& name) {
  if (!IsSaveSlotNumber(slot) || IsThisEventId(id) || IsThisCommonId(id)) return 0;
  GameStateSnapshot* snapshot = SnapshotForReading(slot, name);
  return snapshot ? ReadIntVariable(snapshot->variables, id, &snapshot->database) : 0;
}

std::string ReadSlotTextVariable(int32_t slot, int32_t id, const std::string& name) {
  if (slot < 0) return kNegativeSlotText;
  if (!IsSaveSlotNumber(slot) || IsThisCommonId(id)) return {};
  GameStateSnapshot* snapshot = SnapshotForReading(slot, name);
  return snapshot ? ReadTextVariable(snapshot->variables, id, &snapshot->database) : std::string();
}

void WriteSlotIntVariable(int32_t slot, int32_t id, int32_t value, const std::string& name) {
  if (!IsSaveSlotNumber(slot) || IsThisEventId(id) || IsThisCommonId(id)) return;
  GameStateSnapshot& snapshot = SnapshotForWriting(slot, name);
  WriteIntVariable(snapshot.variables, id, value, &snapshot.database);
  SaveWrittenSlot(slot, name);
  if (slot == 0) TheSaveSlotManager->slotCached[0] = false;
}

void WriteSlotTextVariable(int32_t slot, int32_t id, const std::string& text, const std::string& name) {
  if (!IsSaveSlotNumber(slot) || IsThisCommonId(id)) return;
  GameStateSnapshot& snapshot = SnapshotForWriting(slot, name);
  WriteTextVariable(snapshot.variables, id, text, &snapshot.database);
  SaveWrittenSlot(slot, name);
  TheSaveSlotManager->slotCached[static_cast<size_t>(slot)] = false;
}

void FillSaveSlotLinks() {
  SaveSlotLinks.Set({
      .saveGameSlot = SaveGameSlot,
      .loadGameSlot = LoadGameSlot,
      .readSlotIntVariable = ReadSlotIntVariable,
      .readSlotTextVariable = ReadSlotTextVariable,
      .writeSlotIntVariable = WriteSlotIntVariable,
      .writeSlotTextVariable = WriteSlotTextVariable,
  });
}
