/*
 * Defines the game-wide values and the routine that returns them to their starting state. The
 * initialisers and ResetGameValues state the same defaults separately, so a changed default
 * belongs in both. The reset also reaches values owned by other modules: the save version, the
 * Game.ini values and the two random sources.
 */
#include "game/data/state/game_values.h"

#include "game/data/files/game_ini.h"
#include "game/data/files/save_buffer.h"
#include "game/data/records/database.h"
#include "game/data/utilities/game_utilities.h"
#include "game/data/variables/runtime_random.h"

std::string GameFolder;
std::string DataFolder;
int ChipSize = 32;
int DisplayScale = 1;
int FrameStep = 1;
int DrawTransparentFlag = 1;
bool InterpreterAbort = false;
bool TestPlayFlag = false;
bool ReplayPlayback = false;
bool ReplayStopRequest = false;
int MidiAvailable = 0;
bool LibraryRunning = false;
bool GameDataFailed = false;

int ErrorLocationMapEvent = 0;
int ErrorLocationCommonEvent = 0;
int ErrorLocationLine = 0;

int FrameStepFromRate(int framesPerSecond) {
  if (framesPerSecond <= 0 || framesPerSecond > 60) return 1;
  // Integer division drops the remainder: 60 gives 1, 30 gives 2, and 25 also gives 2 (2.4 cut
  // down).
  return 60 / framesPerSecond;
}

void ResetGameValues() {
  GameFolder.clear();
  DataFolder.clear();
  ChipSize = 32;
  DisplayScale = 1;
  FrameStep = 1;
  DrawTransparentFlag = 1;
  InterpreterAbort = false;
  TestPlayFlag = false;
  ReplayPlayback = false;
  ReplayStopRequest = false;
  MidiAvailable = 0;
  LibraryRunning = false;
  GameDataFailed = false;
  ErrorLocationMapEvent = 0;
  ErrorLocationCommonEvent = 0;
  ErrorLocationLine = 0;
  DbReadErrorFlag = false;
  SaveVersion = kCurrentSaveVersion;
  ResetGameIniValues();
  ResetGameRandom();
  SeedRuntimeRandom(1);
}
