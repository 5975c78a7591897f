/*
 * Fills the table of draw entries with the library's own functions; only the filled box needs an
 * adapter, which packs three channels into one screen colour first.
 */
#include "game/world/drawing/world_draw_calls.h"

#include "engine/core/api.h"

namespace {

int FillBox(int x1, int y1, int x2, int y2, int red, int green, int blue) {
  return ApiDrawRectangleShape(x1, y1, x2, y2, ApiPackScreenColor(red, green, blue), 1);
}

}  // namespace

// constinit fills the table before any dynamic initializer runs.
constinit Seam<WorldDrawCalls> WorldDrawSeam{{
    .drawAtPoint = ApiDrawGraphAtPoint,
    .drawStretched = ApiDrawGraphStretched,
    .drawPart = ApiDrawGraphPart,
    .drawRotated = ApiDrawGraphRotatedInt,
    .setBlendModeAndParam = ApiSetBlendModeAndParam,
    .setBrightColor = ApiSetBrightColor,
    .fillBox = FillBox,
    .drawWithBlendGraph = ApiDrawGraphWithBlendGraph,
    .copyScreenArea = ApiCopyScreenAreaToGraph,
}};
