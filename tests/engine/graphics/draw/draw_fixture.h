// Draws through the library's entries checked against the software renderer
// called directly: a started device whose back screen is the draw screen,
// seeded graphs, and a memory image (expected_) holding the same starting
// pixels as the back screen, for the reference draws.
#pragma once

#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/graphics/graphs/memimg.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct DrawMode {
  const char* name;
  DrawPath path;
  bool window;
  int bits;
};

// DirectDraw (window 32-bit, full screen 16-bit), software images (16, 32)
// and no DirectDraw.
extern const DrawMode kDrawModes[5];
void PrintTo(const DrawMode& mode, std::ostream* out);

// The surface calls (platform/display/ddraw.h) the draw makes.
std::vector<SurfaceCall> CallsOf(const std::function<void()>& draw);
// "left,top,right,bottom".
std::string RectText(const RECT& rect);

class DrawTest : public DisplayTest {
protected:
  void TearDown() override;
  // Starts the device in the mode with the back screen as draw screen and
  // the seeded background in it and in expected_.
  int StartDrawing(const DrawMode& mode);
  // Ends the device and its records, so that another mode can start.
  void StopDrawing();
  // The seeded background in the back screen and in expected_ again.
  void ResetBackground();
  // A 2D graph of seeded colours in which about every fifth pixel is the
  // transparent colour (black); with alpha, alpha 0, 255 or between.
  int MakeGraph(int width, int height, uint32_t seed, bool alpha);
  // An 8-bit blend graph of seeded levels.
  int MakeBlendGraph(int width, int height, uint32_t seed);
  // The graph's pixels as the renderer receives them: the graph's own memory
  // image, or a copy of its surface's pixels with its colour key as the
  // transparent colour.
  const MEMIMG* RendererSource(int graph);
  // Presents the back screen and counts the pixels of the kept frame that
  // differ from expected_ (at the screen's precision).
  int PresentedDifferences();
  // The same for the frame kept last, without a present.
  int KeptFrameDifferences() const;
  // Pixels of expected_ that differ from the background it started with.
  int ExpectedChanges() const;
  // Pixels of the back screen (outside the draw area) that differ from the
  // background it started with.
  int BackScreenChanges();
  int ChangesOutsideDrawArea();
  // The back screen's pixel as 0x00RRGGBB.
  uint32_t BackScreenRgb(int x, int y);

  MEMIMG expected_{};

private:
  uint32_t ExpectedRgb(int x, int y) const;
  std::deque<MEMIMG> sources_;        // copies of surfaces and views of pieces
  std::vector<uint32_t> background_;  // the back screen's starting pixel values
};
