// Graphs at a point, stretched and mirrored.
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/draw/draw_2d.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_entry_steps.h"
#include "engine/softrender/front_ends.h"

int DrawGraphAtPoint(int x, int y, int handle, int transparent) {
  GraphRecord* graph;
  if (const int result = BeginGraphDraw(handle, &graph); result != kDrawGoesOn) return result;
  // Exactly one of the two draw lambdas runs, picked by the graph's format. They run before this
  // call returns, so capturing the local pointer by reference is sound.
  return RunGraphDraw(
      *graph,
      [&] {
        return IntRect{x, y, SaturatedSum(x, graph->width), SaturatedSum(y, graph->height)};
      },
      [&] { return DrawGraphAt2D(x, y, graph, transparent, 1); },
      [&] { return DrawGraphAt3D(static_cast<float>(x), static_cast<float>(y), x, y, graph, transparent, 1); });
}

int DrawGraphStretched(int x1, int y1, int x2, int y2, int handle, int transparent) {
  GraphRecord* graph;
  if (const int result = BeginGraphDraw(handle, &graph); result != kDrawGoesOn) return result;
  // Only the affected rectangle is ordered; the back ends get the corners as given, because their
  // reversed order carries the mirroring.
  return RunGraphDraw(
      *graph, [&] { return OrderedRect(x1, y1, x2, y2); },
      [&] { return DrawImageStretched2D(x1, y1, x2, y2, graph, transparent, 1, -1); },
      [&] {
        return DrawGraphStretched3D(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                    static_cast<float>(y2), graph, transparent, 1);
      });
}

int DrawGraphMirrored(int x, int y, int handle, int transparent) {
  const GraphRecord* graph = LookupGraph(handle);
  if (graph == nullptr) return -1;
  // Swapping the x corners mirrors the graph: 32 pixels wide at x = 10 gives x1 = 42 and x2 = 10.
  // The lookup above serves only the size.
  return DrawGraphStretched(SaturatedSum(x, graph->width), y, x, SaturatedSum(y, graph->height), handle, transparent);
}
