/*
 * Starts the main interpreter and derives its layout defaults from the chip size.
 */
#include "game/data/state/main_interpreter.h"

#include "game/data/state/game_values.h"

MainInterpreter::MainInterpreter(const CommonEventList& commonEvents) {
  StartInterpreter(*this, 0, true, &commonEvents);
  ApplyTileSizeDefaults(*this);
}

void ApplyTileSizeDefaults(MainInterpreter& interpreter) {
  const int tile = ChipSize;
  interpreter.textSize = tile == 32 ? 22 : 12;
  // Multiplying before dividing by 10 keeps the tenths: tile 32 gives 320, 137, 150 and 400, tile
  // 16 gives 160, 68, 75 and 200.
  interpreter.messageCentreX = static_cast<int16_t>(tile * 10);
  interpreter.messageOffsetY = static_cast<int16_t>(tile * 43 / 10);
  interpreter.entryFieldX = static_cast<int16_t>(tile * 47 / 10);
  interpreter.entryFieldY = static_cast<int16_t>(tile * 125 / 10);
  interpreter.frameCounter = 0;
}
