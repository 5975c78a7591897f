/*
 * Decides whether a graph draw may go on, and keeps the software front screen in step with the
 * window. Entries compare BeginGraphDraw's result with kDrawGoesOn and may use the graph pointer
 * only when it matches. The rectangle helpers serve the wrapped draw, which shows the changed part
 * afterwards.
 */
#include "engine/graphics/draw/draw_entry_steps.h"

#include "engine/core/window/message_pump.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/movie/movie.h"
#include "engine/graphics/surfaces/surface_draw.h"

#include <algorithm>

int BeginGraphDraw(int handle, GraphRecord** graph) {
  const GraphicsStateRecord& s = GraphicsState;
  if (s.inactive || s.drawAreaEmpty) return 0;
  *graph = LookupGraph(handle);
  if (*graph == nullptr) return -1;
  if (s.blendGraph != -1 && CheckBlendGraphSize(**graph) != 0) return -1;
  WaitWhileInactive();
  // A movie advances while its graph is drawn.
  if ((*graph)->movie >= 0) UpdateMovieFrame(handle, 0);
  return kDrawGoesOn;
}

void SyncSoftwareFrontScreen() { SyncFrontImageFromScreen(); }

void ShowSoftwareFrontScreen(const IntRect& rect) {
  RefreshFrontScreenRect(RECT{rect.left, rect.top, rect.right, rect.bottom});
}

IntRect OrderedRect(int x1, int y1, int x2, int y2) {
  return IntRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

int CheckBlendGraphSize(const GraphRecord& graph) {
  const GraphRecord* blend = LookupGraph(GraphicsState.blendGraph);
  // Both axes must cover the graph: a 100 x 50 blend graph is refused for a 100 x 51 graph.
  if (blend == nullptr || blend->width < graph.width || blend->height < graph.height) return -1;
  return 0;
}
