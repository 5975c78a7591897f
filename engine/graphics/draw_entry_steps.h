// The steps every draw entry shares: the checks before a graph draw, and the
// wrapping of the back end's draw (the front screen of software-image mode is
// brought up to date before and shown where it changed after).
#pragma once

#include "engine/graphics/graph_record.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/rect.h"
#include "engine/graphics/surface_draw.h"

// The checks and the wait of a graph draw. Sets *graph and returns
// kDrawGoesOn, or returns the entry's result: 0 while graphics are inactive
// or the draw area is empty, -1 for a bad graph or a blend graph smaller
// than it.
constexpr int kDrawGoesOn = 1;
int BeginGraphDraw(int handle, GraphRecord** graph);

// True when the draw goes into the front screen of software-image mode, a
// memory image shown in the window.
inline bool DrawsIntoSoftwareFrontScreen() {
  return GraphicsState.drawScreen == kFrontScreen && IsSoftwareDrawMode();
}
// The front image brought up to date from the window; the rectangle of it
// shown in the window.
void SyncSoftwareFrontScreen();
void ShowSoftwareFrontScreen(const IntRect& rect);

// Runs draw2D and returns its result. affected() gives the rectangle the draw
// may change; it is worked out only when the front screen needs it. (While
// the mask is active the draw would also be wrapped by the mask; masks do
// not exist yet.)
template <typename Affected, typename Draw>
int RunWrappedDraw(Affected affected, Draw draw2D) {
  if (!DrawsIntoSoftwareFrontScreen()) return draw2D();
  SyncSoftwareFrontScreen();
  const int result = draw2D();
  ShowSoftwareFrontScreen(affected());
  return result;
}

// A graph draw: 2D graphs through draw2D. Texture graphs belong to the
// Direct3D back end, which does not exist yet: refused with -1.
template <typename Affected, typename Draw>
int RunGraphDraw(const GraphRecord& graph, Affected affected, Draw draw2D) {
  if (graph.format.texture) return -1;
  return RunWrappedDraw(affected, draw2D);
}

// The rectangle of two corners with left <= right and top <= bottom.
IntRect OrderedRect(int x1, int y1, int x2, int y2);
