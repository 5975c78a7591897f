/*
 * Puts the engine's own draw entries in the seam's table at constant initialisation, before any
 * dynamic initialiser could draw.
 */
#include "game/world/world_draw_calls.h"

#include "engine/core/api.h"

constinit Seam<WorldDrawCalls> WorldDrawSeam{{
    .drawAtPoint = ApiDrawGraphAtPoint,
    .drawStretched = ApiDrawGraphStretched,
    .drawPart = ApiDrawGraphPart,
    .drawRotated = ApiDrawGraphRotatedInt,
    .setBlendModeAndParam = ApiSetBlendModeAndParam,
    .setBrightColor = ApiSetBrightColor,
}};
