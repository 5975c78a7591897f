/*
 * Clamps the level before it indexes the ratio table, so 5 becomes 2 and draws at 0.34.
 */
#include "game/data/screen/frame_skip.h"

#include "game/data/files/game_ini.h"
#include "game/data/state/main_interpreter.h"

#include <algorithm>

void SetFrameSkip(MainInterpreter& interpreter, int32_t level) {
  level = std::clamp(level, 0, 2);
  interpreter.drawRatio = kFrameSkipDrawRatios[level];
  interpreter.frameSkip = level;
  FrameSkip = level;
}
