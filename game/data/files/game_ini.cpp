/*
 * Moves the player's settings between "Game.ini" and the program. Reading goes through
 * ReadWholeFile, either to parsed values or to raw bytes; writing goes through ReplaceFileWhole.
 * The raw bytes let a caller keep the file's state and put it back later, including the state of
 * having no file.
 */
#include "game/data/files/game_ini.h"

#include "game/data/files/file_replace.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr const char kGameIniName[] = "Game.ini";

bool ReadWholeFile(const char* name, std::string* text) {
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, nullptr);
  bool ok = size != INVALID_FILE_SIZE;
  if (ok) {
    text->assign(size, '\0');
    DWORD got = 0;
    // An empty file is a good read without calling ReadFile. After a short read the text is
    // already resized, so it must not be used when this gives false.
    ok = size == 0 || (ReadFile(file, text->data(), size, &got) && got == size);
  }
  CloseHandle(file);
  return ok;
}

}  // namespace

int ReadGameIni(int* start, int* softModeFlag, int* windowModeFlag, int* seAndBgm, int* frameSkip) {
  GameIniValues values;  // the file-missing values
  std::string text;
  bool read = ReadWholeFile(kGameIniName, &text);
  if (read) {
    values = ParseGameIniText(text);
    Proxy = values.proxy;
    ProxyPort = values.proxyPort;
    ScreenShotFlag = values.screenShotFlag;
  }
  *start = read ? values.start : -1;
  *softModeFlag = values.softModeFlag;
  *windowModeFlag = values.windowModeFlag;
  *seAndBgm = values.seAndBgm;
  *frameSkip = values.frameSkip;
  return read ? 1 : -1;
}

std::optional<std::string> ReadGameIniBytes() {
  std::string bytes;
  if (!ReadWholeFile(kGameIniName, &bytes)) return std::nullopt;
  return bytes;
}

bool RestoreGameIniBytes(const std::optional<std::string>& bytes) {
  if (bytes) return ReplaceFileWhole(kGameIniName, *bytes);
  // A delete that fails because there was no file is still a success, since the wanted state is
  // reached.
  return DeleteFileA(kGameIniName) || GetFileAttributesA(kGameIniName) == INVALID_FILE_ATTRIBUTES;
}

bool WriteGameIni(int start, int softModeFlag, int frameSkip) {
  // Filled by position in the order GameIniValues declares its members; two swapped integers would
  // still compile and be saved under each other's keys.
  GameIniValues values{start, softModeFlag, WindowModeFlag, SEandBGM, frameSkip, Proxy, ProxyPort, ScreenShotFlag};
  return ReplaceFileWhole(kGameIniName, FormatGameIniText(values));
}
