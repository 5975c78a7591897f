/*
 * Holds game-wide settings at their start values and converts a frame rate into a frame step.
 */
#include "game/core/game_values.h"

int ChipSize = 32;
int DisplayScale = 1;
int FrameStep = 1;
bool InterpreterAbort = false;

int ErrorLocationMapEvent = 0;
int ErrorLocationCommonEvent = 0;
int ErrorLocationLine = 0;

int FrameStepFromRate(int framesPerSecond) {
  if (framesPerSecond <= 0 || framesPerSecond > 60) return 1;
  // Whole division: 30 gives 2, and 25 also gives 2.
  return 60 / framesPerSecond;
}
