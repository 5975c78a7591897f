// SaveGameSlot: the snapshot into a file, written whole or not at all.
#include "game/core/core_objects.h"
#include "game/core/save_file_body.h"
#include "game/core/save_file_names.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "game/data/files/file_replace.h"
#include "game/data/files/game_folder_writes.h"
#include "game/data/records/game_info.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/utilities/game_log.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"

#include <string_view>

namespace {

// "システムエラー：ハードディスク容量が足りませんでした"
constexpr char kLowDiskLine1[] =
    "\x83V\x83X\x83"
    "e\x83\x80\x83G\x83\x89\x81[\x81"
    "F\x83n\x81[\x83h\x83"
    "f\x83"
    "B\x83X\x83N\x97"
    "e\x97\xCA"
    "\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";
// "不要なデータを削除して、ファイル容量を増やしてください"
constexpr char kLowDiskLine2[] =
    "\x95s\x97v\x82\xC8\x83"
    "f\x81[\x83^\x82\xF0\x8D\xED\x8F\x9C\x82\xB5\x82\xC4\x81"
    "A\x83t\x83@\x83"
    "C\x83\x8B"
    "\x97"
    "e\x97\xCA\x82\xF0\x91\x9D\x82\xE2\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

bool Refuse(const char* why, int32_t slot, const std::string& name) {
  WriteGameLog(FormatGameText("Save: slot %d (%s) was not written: %s", slot, name.c_str(), why));
  return false;
}

// A warning only: the write is tried all the same.
void WarnOfLowDiskSpace(int32_t bytes) {
  ULARGE_INTEGER free{};
  if (!GetDiskFreeSpaceExA(GameFolder.c_str(), &free, nullptr, nullptr)) return;
  if (static_cast<int64_t>(free.QuadPart) < int64_t{bytes} - 200) ShowErrorBanner(kLowDiskLine1, kLowDiskLine2, "");
}

// Room for what the records of a save take: the map's tiles and the
// variables make up nearly all of a large one, and a margin holds the rest,
// so that the buffer is made once instead of growing record by record.
size_t SaveBytesToReserve(const GameStateSnapshot& snapshot) {
  size_t bytes = 0;
  for (const TileLayer& layer : snapshot.map.map.tiles) bytes += layer.CellCount() * sizeof(int32_t);
  for (const auto& group : snapshot.variables.numericGroups) bytes += (group.size() + 1) * sizeof(int32_t);
  for (const std::string& text : snapshot.variables.stringVariables) bytes += text.size() + 3;
  return bytes + bytes / 8 + (size_t{64} << 10);
}

// The key bytes' seed: the whole seconds of the replaceable clock.
uint32_t ScrambleSeed() { return timeGetTime() / 1000; }

}  // namespace

void WriteSaveFilePlain(GameStateSnapshot& snapshot, SaveBuffer& save) {
  save.Reset(static_cast<size_t>(kSaveHeaderLayout.size));
  save.buffer.reserve(SaveBytesToReserve(snapshot));
  save.cursor = kSaveHeaderLayout.size;
  WriteSaveHeader(save, TheGameInfo->Text(kTextTitle));
  GameStateParts parts = PartsOf(snapshot);
  WriteGameStateBody(
      {parts.map, parts.main, parts.variables, parts.hero, parts.pictures, parts.database, *TheReplayLog}, save);
}

bool SaveGameSlot(int32_t slot, bool copyLive, const std::string& name) {
  if (ReplayPlayback) return true;
  if (!IsSaveSlotNumber(slot)) return Refuse("no such slot", slot, name);
  const std::string path = SaveFilePath(slot, name);
  if (!MayWriteInGameFolder(path, "Save")) return false;
  SaveSlotManager& manager = *TheSaveSlotManager;
  GameStateSnapshot& snapshot = SnapshotOfSlot(manager, slot);
  if (copyLive) CopyLiveIntoSnapshot(snapshot);

  SaveBuffer save;
  WriteSaveFilePlain(snapshot, save);
  snapshot.main.holdsSaveData = 1;
  ScrambleNewDataFile(path.c_str(), save, kSaveHeaderLayout, ScrambleSeed());

  CreateDirectoryA((GameFolder + "\\" + kSaveFolderName).c_str());
  WarnOfLowDiskSpace(save.cursor);
  const std::string_view bytes(reinterpret_cast<const char*>(save.buffer.data()), static_cast<size_t>(save.cursor));
  if (!ReplaceFileWhole(path, bytes)) {
    // The snapshot no longer holds what the file holds: read it again.
    if (slot > 0) manager.slotCached[static_cast<size_t>(slot)] = false;
    return Refuse("the file could not be written", slot, name);
  }
  if (slot > 0) {
    manager.slotCached[static_cast<size_t>(slot)] = true;
    manager.slotDamaged[static_cast<size_t>(slot)] = false;
  }
  return true;
}
