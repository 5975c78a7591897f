#include "engine/graphics/graphics_state.h"

GraphicsStateRecord GraphicsState = {
    {0, 0, 640, 480}, 0, 0, -1, 0, 0, 0xFFFFFFu, 0,
};

int32_t SoftMmxFlag = 0;
