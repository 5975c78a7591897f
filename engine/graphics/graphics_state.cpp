/*
 * Holds the graphics globals; a reset saves the inactive flag before overwriting the record.
 */
#include "engine/graphics/graphics_state.h"

GraphicsStateRecord GraphicsState{};
int32_t GraphicsStarted = 0;
int32_t SoftMmxFlag = 0;

void ResetGraphicsState() {
  const int32_t inactive = GraphicsState.inactive;
  GraphicsState = GraphicsStateRecord{};
  GraphicsState.inactive = inactive;
}
