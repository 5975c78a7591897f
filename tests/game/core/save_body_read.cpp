#include "tests/game/core/save_body_read.h"

#include "game/data/files/database_file.h"
#include "game/data/files/save_record_io.h"
#include "game/display/picture_save.h"

namespace {

const CommonEventList& NoCommonEvents() {
  static const CommonEventList none;
  return none;
}

}  // namespace

SaveBodyRead::SaveBodyRead(const std::string& body) : interpreter(NoCommonEvents()) {
  save.buffer.assign(body.begin(), body.end());
}

bool SaveBodyRead::Read() {
  uint8_t marker = 0;
  if (!save.ReadItem(&marker, 1) || marker != 0x19 || !ReadSaveText16(save, title)) return false;
  if (!save.ReadItem(&SaveVersion, 2)) return false;
  if (!ReadMapState(map, save, false) || !ReadMainInterpreterState(interpreter, save) ||
      !ReadVariables(variables, save, true) || !ReadHero(hero, save) || !ReadPictureList(pictures, save, false) ||
      !ReadSaveRecord(variableDb, save) || save.overrun) {
    return false;
  }
  replayAt = save.cursor;
  return ReadReplayLog(replay, save) && save.ReadItem(&lastMarker, 1) &&
         save.cursor == static_cast<int32_t>(save.buffer.size());
}
