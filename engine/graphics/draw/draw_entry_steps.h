// The steps every draw entry shares: the checks before a graph draw, and the
// wrapping of the back end's draw (the front screen of software-image mode is
// brought up to date before and shown where it changed after).
#pragma once

#include "engine/graphics/display/mask_screen.h"
#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/surfaces/surface_draw.h"

// The checks and the wait of a graph draw. Sets *graph and returns
// kDrawGoesOn, or returns the entry's result: 0 while graphics are inactive
// or the draw area is empty, -1 for a bad graph or a blend graph smaller
// than it.
constexpr int kDrawGoesOn = 1;
int BeginGraphDraw(int handle, GraphRecord** graph);

// True when the draw goes into the front screen of software-image mode, a
// memory image shown in the window.
inline bool DrawsIntoSoftwareFrontScreen() { return GraphicsState.drawScreen == kFrontScreen && IsSoftwareDrawMode(); }
// The front image brought up to date from the window; the rectangle of it
// shown in the window.
void SyncSoftwareFrontScreen();
void ShowSoftwareFrontScreen(const IntRect& rect);

// Runs draw and returns its result, in the masked-draw halves while the
// mask is active (never: no mask screen is made) and with the front screen
// of software-image mode brought up to date before and shown after.
// affected() gives the rectangle the draw may change; it is worked out only
// when the mask or the front screen needs it.
template <typename Affected, typename Draw>
int RunWrappedDraw(Affected affected, Draw draw) {
  const auto frontScreenDraw = [&] {
    if (!DrawsIntoSoftwareFrontScreen()) return draw();
    SyncSoftwareFrontScreen();
    const int result = draw();
    ShowSoftwareFrontScreen(affected());
    return result;
  };
  if (!GraphicsState.maskActive) return frontScreenDraw();
  const IntRect rect = affected();
  BeginMaskedDraw(rect);
  const int result = frontScreenDraw();
  EndMaskedDraw(rect);
  return result;
}

// The two halves of blend mode 3 on Direct3D, which has no subtract blend:
// the rectangle is inverted by a white fill in mode 3 (source times one
// minus destination), the draw adds onto it in mode 5, and a second white
// fill inverts it back, leaving destination minus source times alpha.
void BeginSubtractEmulation3D(const IntRect& rect);
void EndSubtractEmulation3D(const IntRect& rect);

// True when rectangles go to Direct3D: 3D drawing is on, a device exists
// and software-image mode is off.
bool ShapesDrawnBy3D();

// Runs draw3D (when use3D) or draw2D wrapped as RunWrappedDraw does; a
// Direct3D draw in blend mode 3 between the halves of the subtract
// emulation on the affected rectangle.
template <typename Affected, typename Draw2D, typename Draw3D>
int RunChosenDraw(bool use3D, Affected affected, Draw2D draw2D, Draw3D draw3D) {
  if (!use3D) return RunWrappedDraw(affected, draw2D);
  if (GraphicsState.blendMode != 3) return RunWrappedDraw(affected, draw3D);
  return RunWrappedDraw(affected, [&] {
    const IntRect rect = affected();
    BeginSubtractEmulation3D(rect);
    const int result = draw3D();
    EndSubtractEmulation3D(rect);
    return result;
  });
}

// A graph draw: texture graphs through draw3D, 2D graphs through draw2D.
template <typename Affected, typename Draw2D, typename Draw3D>
int RunGraphDraw(const GraphRecord& graph, Affected affected, Draw2D draw2D, Draw3D draw3D) {
  return RunChosenDraw(graph.format.texture != 0, affected, draw2D, draw3D);
}

// The rectangle of two corners with left <= right and top <= bottom.
IntRect OrderedRect(int x1, int y1, int x2, int y2);
