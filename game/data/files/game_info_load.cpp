/*
 * Reads, unscrambles and parses the game's basic data into a GameInfo. A file that cannot be read,
 * unscrambled or parsed gives false after a message, while a wrong end marker alone shows the
 * banner and the load still succeeds.
 */
#include "engine/core/api.h"
#include "game/data/files/data_file_io.h"
#include "game/data/records/game_info.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "platform/hooks.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// "基本情報データ %s がありません"
constexpr const char kMissingFormat[] =
    "\x8A\xEE\x96{\x8F\xEE\x95\xF1\x83"
    "f\x81[\x83^ %s \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "基本情報データ Game.dat が破損しています"
constexpr const char kDamagedLine[] =
    "\x8A\xEE\x96{\x8F\xEE\x95\xF1\x83"
    "f\x81[\x83^ Game.dat \x82\xAA\x94j\x91\xB9\x82\xB5\x82\xC4"
    "\x82\xA2\x82\xDC\x82\xB7";

}  // namespace

bool LoadGameInfo(GameInfo& info, const char* name) {
  DataFileBuffer file;
  if (!ReadWholeDataFile(name, file)) {
    // Large enough: sizeof counts the format's closing zero, and the name takes the place of the
    // two characters "%s".
    std::string text(sizeof kMissingFormat + strlen(name), '\0');
    snprintf(text.data(), text.size(), kMissingFormat, name);
    MessageBoxA(nullptr, text.c_str(), kReadErrorCaption, MB_OKCANCEL);
    return false;
  }
  bool endMarkerOk = false;
  if (!UnscrambleDataFile(name, file, kGameDatHeaderLayout) || !ParseGameInfo(info, file.buffer, &endMarkerOk)) {
    // Items or tables outside the file: nothing of it is used.
    ShowErrorBanner(kDamagedLine, "", "");
    return false;
  }
  if (!endMarkerOk) ShowErrorBanner(kDamagedLine, "", "");
  // Set after the parse, so it overrides whatever the parse left in this setting.
  info.settings[kSettingMidiOn] = 1;
  return true;
}
