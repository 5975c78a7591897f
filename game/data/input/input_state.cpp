/*
 * Clears part of the input state in place; the game buttons, the mouse buttons and the sampler's
 * memory of the previous frame keep their values.
 */
#include "game/data/input/input_state.h"

#include <algorithm>
#include <iterator>

void ResetInputState(InputState& input) {
  input.wheel = 0;
  input.mouseMoveX = input.mouseMoveY = 0;
  input.previousMouseX = input.previousMouseY = 0;
  input.decideRepeatPulse = input.cancelRepeatPulse = 0;
  input.decideHeldFrames = input.cancelHeldFrames = 0;
  std::fill(std::begin(input.directionsActive), std::end(input.directionsActive), 0);
  std::fill(std::begin(input.keys), std::end(input.keys), 0);
  input.printScreen = KeyEdge{};
}
