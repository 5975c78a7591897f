/*
 * Checks that ClipRectToArea forces a rectangle's edges into an area, collapsing outside or
 * reversed ones to zero size.
 */
#include "engine/graphics/draw/rect.h"

#include <gtest/gtest.h>

TEST(ClipRectToArea, ClampsEachEdgeIntoTheArea) {
  const IntRect screen = {0, 0, 640, 480};
  struct Case {
    IntRect in, out;
  } cases[] = {
      {{-10, -10, 5000, 5000}, {0, 0, 640, 480}},
      {{700, 0, 800, 10}, {640, 0, 640, 10}},  // wholly right: empty on the edge
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
      {{30, 40, 10, 20}, {30, 40, 30, 40}},  // reversed collapses onto left/top
      {{-50, -50, -10, -10}, {0, 0, 0, 0}},
      {{100, 500, 200, 600}, {100, 480, 200, 480}},
  };
  for (const auto& c : cases) {
    IntRect r = c.in;
    // The result is 0 for empty outcomes too, so callers must compare the edges to detect them.
    EXPECT_EQ(ClipRectToArea(&r, screen), 0);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
}
