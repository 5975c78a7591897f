// The player's settings file "Game.ini": text in the system code page, one
// "Key=value" per line, CR LF line ends, in the game folder.
#pragma once

#include <optional>
#include <string>

// Game-wide settings kept by the file.
extern int WindowModeFlag;  // 1 window, 0 full screen
extern int SEandBGM;        // 0 none, 1 sound effects, 2 music, 3 both
extern std::string Proxy;
extern std::string ProxyPort;
extern int ScreenShotFlag;
extern int SoftModeFlag;  // 1: drawing into software images
extern int FrameSkip;     // the frame-skip level the player chose, 0-2
// The seven back to their values at process start (window, both sounds, no
// proxy, screenshots on, no software mode, no frame skip).
void ResetGameIniValues();

struct GameIniValues {
  int start = -1;
  int softModeFlag = 0;
  int windowModeFlag = 1;
  int seAndBgm = 3;
  int frameSkip = 0;
  std::string proxy;
  std::string proxyPort;
  int screenShotFlag = 1;
};

// Reads the values from the file's text; keys not in it take their
// key-missing values (Start 0, SEandBGM 3, ScreenShotFlag 1, the rest 0 or "").
GameIniValues ParseGameIniText(std::string text);
// The file's text for these values, "\n" written as CR LF, no line end after
// the last line.
std::string FormatGameIniText(const GameIniValues& values);

// Fills the five outputs (and Proxy, ProxyPort, ScreenShotFlag) from
// "Game.ini" in the current folder; 1 when it was read. When it cannot be
// opened: -1, Start -1 and the file-missing values, the three game-wide
// values unchanged.
int ReadGameIni(int* start, int* softModeFlag, int* windowModeFlag, int* seAndBgm, int* frameSkip);
// Writes "Game.ini" with these values and the current WindowModeFlag,
// SEandBGM, Proxy, ProxyPort and ScreenShotFlag, never losing the old file
// (ReplaceFileWhole, "Game.ini.tmp" on the way); false when it cannot be
// written.
bool WriteGameIni(int start, int softModeFlag, int frameSkip);

// The file's bytes as they are, or nothing when it cannot be read.
std::optional<std::string> ReadGameIniBytes();
// Puts the file back as it was: those bytes written whole again, or the file
// removed when there was none. False when that failed.
bool RestoreGameIniBytes(const std::optional<std::string>& bytes);
