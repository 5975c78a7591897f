// LoadGameSlot: a file read whole into its slot and checked before the
// running game is touched.
#include "game/core/core_objects.h"
#include "game/core/save_file_body.h"
#include "game/core/save_file_names.h"
#include "game/core/save_live_restore.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "game/data/records/game_info.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "game/data/utilities/game_log.h"
#include "game/world/map_state.h"

#include <utility>

namespace {

// "セーブエラー"
constexpr char kOtherGameLine1[] = "\x83Z\x81[\x83u\x83G\x83\x89\x81[";
// "異なるゲーム「%s」のセーブデータをロードしようとしました"
constexpr char kOtherGameLine2[] =
    "\x88\xD9\x82\xC8\x82\xE9\x83Q\x81[\x83\x80\x81u%s\x81v\x82\xCC\x83Z\x81[\x83u\x83"
    "f\x81[\x83^\x82\xF0\x83\x8D"
    "\x81[\x83h\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "セーブデータ%.2iが破損しています %d秒"
constexpr char kDamagedFormat[] =
    "\x83Z\x81[\x83u\x83"
    "f\x81[\x83^%.2i\x82\xAA\x94j\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7 %d\x95"
    "b";
// "可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断"
constexpr char kNoDatabaseTypesLine1[] =
    "\x89\xC2\x95\xCF"
    "DB\x8F\xEE\x95\xF1\x82\xAA\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2"
    "\x83Z\x81[\x83u\x83"
    "f\x81[\x83^\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD\x81"
    "A\x83\x8D"
    "\x81[\x83h\x8F\x88\x97\x9D\x92\x86\x92"
    "f";

// A body that stops this many bytes or more before the closing marker's
// place at the file's end is damaged.
constexpr int64_t kMostBytesAfterBody = 200;

enum class FileCheck { kPassed, kDamaged, kOtherGame };

bool RefuseLoad(const char* why, int32_t slot, const std::string& name) {
  WriteGameLog(FormatGameText("Load: slot %d (%s) was not read: %s", slot, name.c_str(), why));
  return false;
}

// Unscrambles the file and reads it into the snapshot: markers, title,
// every record, the bytes after the body, the check byte of a scrambled
// file. layout receives where the body and its records begin.
FileCheck ReadAndCheck(SaveBuffer& save, const std::string& path, GameStateSnapshot& snapshot, uint8_t projectVersion,
                       SaveBodyLayout& layout, std::string& title) {
  const DataFileHeaderLayout& header = kSaveHeaderLayout;
  if (!UnscrambleDataFile(path.c_str(), save, header)) return FileCheck::kDamaged;
  switch (CheckSaveHeader(save, TheGameInfo->Text(kTextTitle), title)) {
    case SaveHeaderCheck::kDamaged: return FileCheck::kDamaged;
    case SaveHeaderCheck::kOtherGame: return FileCheck::kOtherGame;
    case SaveHeaderCheck::kOk: break;
  }
  if (!ReadGameStateBody(PartsOf(snapshot), save, SaveBodyTarget::kSlot, projectVersion, nullptr, &layout)) {
    return FileCheck::kDamaged;
  }
  if (static_cast<int64_t>(save.buffer.size()) - kMostBytesAfterBody > save.cursor) return FileCheck::kDamaged;
  if (save.ReadU8() != kSaveMarker || !DataFileIsWhole(save, header)) return FileCheck::kDamaged;
  return FileCheck::kPassed;
}

// The slot is marked damaged and left empty; the banner names it. Its
// seconds are 0: the slot holds nothing to read them from.
bool ReportDamagedSave(SaveSlotManager& manager, int32_t slot) {
  manager.slotDamaged[static_cast<size_t>(slot)] = true;
  manager.slotCached[static_cast<size_t>(slot)] = false;
  ClearSnapshot(manager, slot);
  ShowErrorBanner(FormatGameText(kDamagedFormat, slot, 0), "", "");
  return false;
}

void StartReplay(const GameStateSnapshot& snapshot) {
  TheSystemState->sceneNumber = kSceneStartBlock;
  ReplayPlayback = true;
  ReplayStopRequest = false;
  *TheReplayLog = snapshot.replay;
}

}  // namespace

bool LoadGameSlot(int32_t slot, bool intoLive, bool replay, const std::string& name) {
  if (!IsSaveSlotNumber(slot)) return RefuseLoad("no such slot", slot, name);
  SaveSlotManager& manager = *TheSaveSlotManager;
  const size_t n = static_cast<size_t>(slot);
  if (slot != 0 && !intoLive && !replay && (manager.slotDamaged[n] || manager.slotCached[n])) return true;
  if (intoLive) {
    manager.slotCached.fill(false);
    manager.slotDamaged.fill(false);
  }

  const std::string path = SaveFilePath(slot, name);
  SaveBuffer save;
  if (!ReadWholeDataFile(path.c_str(), save)) {
    if (slot == 0) {
      manager.slotCached[0] = false;
      ClearSnapshot(manager, 0);
    }
    return false;
  }
  ClearSnapshot(manager, slot);
  GameStateSnapshot& snapshot = SnapshotOfSlot(manager, slot);
  manager.slotCached[n] = false;
  const uint8_t projectVersion = TheVariableDatabase->version;
  SaveBodyLayout layout;
  std::string title;
  switch (ReadAndCheck(save, path, snapshot, projectVersion, layout, title)) {
    case FileCheck::kDamaged: return ReportDamagedSave(manager, slot);
    case FileCheck::kOtherGame:
      ShowErrorBanner(kOtherGameLine1, FormatGameText(kOtherGameLine2, title.c_str()), "");
      return false;
    case FileCheck::kPassed: break;
  }
  snapshot.main.holdsSaveData = 1;
  manager.slotCached[n] = true;

  if (replay) {
    StartReplay(snapshot);
    return true;
  }
  if (!intoLive) return true;
  if (GetDbTypeCount(snapshot.database) == 0) {
    ShowErrorBanner(kNoDatabaseTypesLine1, FormatErrorLocation(), "");
    return false;
  }
  // A map the game cannot read (removed in a later version of the game, or
  // a damaged id) would end the game once the running game was replaced:
  // such a save is refused as damaged before anything live changes.
  MapData savedMap;
  if (!ReadMapFileOfId(snapshot.map.mapId, savedMap)) return ReportDamagedSave(manager, slot);
  ReplaceLiveGame(save, layout, snapshot, projectVersion, std::move(savedMap));
  // The running game took over part of what the slot read: the slot is read
  // from its file again before its values are used.
  manager.slotCached[n] = false;
  TheMainInterpreter->lastLoadedSlot = slot;
  return true;
}
