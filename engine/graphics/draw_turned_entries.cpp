// Graphs turned about a centre and on four free corners.
#include "engine/core/number_routines.h"
#include "engine/graphics/draw_entries.h"
#include "engine/graphics/draw_entry_steps.h"
#include "engine/softrender/front_ends.h"

int DrawGraphRotated(float x, float y, double scale, double angle, int handle, int transparent, int turn) {
  GraphRecord* graph;
  if (const int result = BeginGraphDraw(handle, &graph); result != kDrawGoesOn) return result;
  // The rectangle the draw may change is the box the blit writes (a margin
  // around the turned corners would miss pixels at large scales).
  auto affected = [&] {
    IntRect box{0, 0, 0, 0};
    TurnedImageBox(graph->width, graph->height, FloatToInt(x), FloatToInt(y), static_cast<float>(angle),
                   static_cast<float>(scale), turn, &box);
    return box;
  };
  return RunGraphDraw(*graph, affected,
                      [&] { return DrawImageRotated2D(x, y, scale, angle, graph, transparent, turn); });
}

int DrawGraphRotatedInt(int x, int y, double scale, double angle, int handle, int transparent, int turn) {
  return DrawGraphRotated(static_cast<float>(x), static_cast<float>(y), scale, angle, handle, transparent, turn);
}

int DrawGraphFourCorners(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int handle,
                         int transparent) {
  GraphRecord* graph;
  if (const int result = BeginGraphDraw(handle, &graph); result != kDrawGoesOn) return result;
  auto affected = [&] {
    const int32_t xs[4] = {FloatToInt(x1), FloatToInt(x2), FloatToInt(x3), FloatToInt(x4)};
    const int32_t ys[4] = {FloatToInt(y1), FloatToInt(y2), FloatToInt(y3), FloatToInt(y4)};
    return RasterPixelBox(xs, ys, 4);
  };
  // The back end takes the corners as top-left, top-right, bottom-left,
  // bottom-right: the caller's first, second, fourth and third.
  return RunGraphDraw(*graph, affected, [&] {
    return DrawImageQuadFloat2D(x1, y1, x2, y2, x4, y4, x3, y3, graph, transparent);
  });
}
