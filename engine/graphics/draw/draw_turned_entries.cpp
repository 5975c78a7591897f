// Graphs turned about a centre and on four free corners.
#include "engine/core/routines/number_routines.h"
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_entry_steps.h"
#include "engine/softrender/front_ends.h"

#include <algorithm>
#include <cmath>

namespace {

// The box a Direct3D turned draw may change: the corners of the graph
// turned about the truncated centre, grown by 5 pixels on every side.
IntRect TurnedBox3D(const GraphRecord& graph, float x, float y, double scale, double angle) {
  const int cx = FloatToInt(x), cy = FloatToInt(y);
  const int hl = graph.width / 2, ht = graph.height / 2;
  const double a = static_cast<float>(angle);
  const double c = std::cos(a), s = std::sin(a);
  const double xs[4] = {-static_cast<double>(hl), static_cast<double>(graph.width) - hl, -static_cast<double>(hl),
                        static_cast<double>(graph.width) - hl};
  const double ys[4] = {-static_cast<double>(ht), -static_cast<double>(ht), static_cast<double>(graph.height) - ht,
                        static_cast<double>(graph.height) - ht};
  double left = 0, top = 0, right = 0, bottom = 0;
  for (int k = 0; k < 4; ++k) {
    const double px = cx + scale * (xs[k] * c - ys[k] * s), py = cy + scale * (xs[k] * s + ys[k] * c);
    left = k == 0 ? px : std::min(left, px);
    right = k == 0 ? px : std::max(right, px);
    top = k == 0 ? py : std::min(top, py);
    bottom = k == 0 ? py : std::max(bottom, py);
  }
  return IntRect{DoubleToInt(left - 5), DoubleToInt(top - 5), DoubleToInt(right + 5), DoubleToInt(bottom + 5)};
}

}  // namespace

int DrawGraphRotated(float x, float y, double scale, double angle, int handle, int transparent, int turn) {
  GraphRecord* graph;
  if (const int result = BeginGraphDraw(handle, &graph); result != kDrawGoesOn) return result;
  // The rectangle the draw may change is the box the blit writes (a margin
  // around the turned corners would miss pixels at large scales).
  auto affected = [&] {
    if (graph->format.texture) return TurnedBox3D(*graph, x, y, scale, angle);
    IntRect box{0, 0, 0, 0};
    TurnedImageBox(graph->width, graph->height, FloatToInt(x), FloatToInt(y), static_cast<float>(angle),
                   static_cast<float>(scale), turn, &box);
    return box;
  };
  return RunGraphDraw(
      *graph, affected, [&] { return DrawImageRotated2D(x, y, scale, angle, graph, transparent, turn); },
      [&] { return DrawGraphRotated3D(x, y, scale, angle, graph, transparent, turn); });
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
  const float corners[8] = {x1, y1, x2, y2, x4, y4, x3, y3};
  return RunGraphDraw(
      *graph, affected, [&] { return DrawImageQuadFloat2D(x1, y1, x2, y2, x4, y4, x3, y3, graph, transparent); },
      [&] { return DrawGraphFourCorners3D(corners, graph, transparent); });
}
