// Draws that change the draw state for one draw and put it back: a part of
// a graph (the draw area narrowed to the part) and a graph through a blend
// graph.
#include "engine/core/routines/number_routines.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/draw/narrowed_draw_area.h"
#include "engine/graphics/graphics_state.h"

#include <algorithm>

namespace {

// The whole graph's extent on one axis so that the source span [source,
// source + sourceSize) lands on [near, far): from near - trunc(source x
// rate) to near + trunc(rate x (size - source)), or, reversed, from far +
// trunc(source x rate) to far - trunc(rate x (size - source)).
void StretchedExtent(int near, int far, bool reversed, int source, double rate, int size, int* from, int* to) {
  const int before = DoubleToInt(source * rate);
  const int after = DoubleToInt(rate * (static_cast<double>(size) - source));
  if (reversed) {
    *from = SaturatedSum(far, before);
    *to = SaturatedDifference(far, after);
  } else {
    *from = SaturatedDifference(near, before);
    *to = SaturatedSum(near, after);
  }
}

}  // namespace

int DrawGraphPart(int x, int y, int sourceX, int sourceY, int width, int height, int handle, int transparent,
                  int turn) {
  const GraphRecord* graph = LookupGraph(handle);
  const NarrowedDrawArea area(IntRect{x, y, SaturatedSum(x, width), SaturatedSum(y, height)});
  const int top = SaturatedDifference(y, sourceY);
  if (turn) {
    const int graphWidth = graph != nullptr ? graph->width : 0;
    return DrawGraphMirrored(SaturatedDifference(SaturatedSum(SaturatedSum(x, sourceX), width), graphWidth), top,
                             handle, transparent);
  }
  return DrawGraphAtPoint(SaturatedDifference(x, sourceX), top, handle, transparent);
}

int DrawGraphPartStretched(int x1, int y1, int x2, int y2, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                           int handle, int transparent) {
  const GraphRecord* graph = LookupGraph(handle);
  if (graph == nullptr || sourceWidth <= 0 || sourceHeight <= 0) return -1;
  const IntRect corners{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  const NarrowedDrawArea area(corners);
  const double rateX = (static_cast<double>(corners.right) - corners.left) / sourceWidth;
  const double rateY = (static_cast<double>(corners.bottom) - corners.top) / sourceHeight;
  int left, right, top, bottom;
  StretchedExtent(corners.left, corners.right, x2 < x1, sourceX, rateX, graph->width, &left, &right);
  StretchedExtent(corners.top, corners.bottom, y2 < y1, sourceY, rateY, graph->height, &top, &bottom);
  return DrawGraphStretched(left, top, right, bottom, handle, transparent);
}

int DrawGraphWithBlendGraph(int x, int y, int handle, int transparent, int blendGraph, int border, int range) {
  const GraphicsStateRecord& s = GraphicsState;
  const int savedGraph = s.blendGraph, savedBorder = s.blendBorder, savedRange = s.blendRange;
  SetBlendGraph(blendGraph, border, range);
  DrawGraphAtPoint(x, y, handle, transparent);
  SetBlendGraph(savedGraph, savedBorder, savedRange);
  return 0;
}
