// Draws through the library's entries on a started 640 x 480 screen, on
// the Direct3D path or in software images: graphs of given pixels, and the
// back screen's pixels read back after the pending 3D work is drawn.
#pragma once

#include "tests/support/graphics/started_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ScreenDraws {
public:
  explicit ScreenDraws(int bits, ScreenPath path);
  bool Started() const { return screen_.Started(); }
  // A graph of width x height showing pixel(x, y) (0xAARRGGBB); alpha says
  // whether the graph keeps the alpha channel. Without it the pixels come from
  // an image without alpha, as decoded files without alpha give, so that the
  // transparent colour alone decides what is keyed. -1 on failure.
  int Graph(int width, int height, const std::function<uint32_t(int, int)>& pixel, bool alpha = false);
  // The back screen as 0x00RRGGBB, row by row, with pending 3D draws drawn.
  std::vector<uint32_t> Frame();
  uint32_t Rgb(int x, int y);
  // Fills the whole back screen with one colour (mode 0, no bright colour).
  void Fill(uint32_t rgb);

private:
  StartedScreen screen_;
};

// A graph pixel of seeded colours, distinct from black and from each other
// at 5:6:5 precision within a 9 x 9 graph.
uint32_t DistinctTexel(int x, int y);
