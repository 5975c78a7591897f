// Blend mode 3 through Direct3D: the target darkens by the source colour
// times its alpha, clamped at black, and the draw state is as it was.
#include "tests/engine/graphics/direct3d/draw3d_fixture.h"

#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Draw3DSubtract, TheTargetLosesTheSourceTimesItsAlphaClampedAtBlack) {
  ScreenDraws screen(32, ScreenPath::Direct3D);
  ASSERT_TRUE(screen.Started());
  struct Case {
    uint32_t source;  // the graph's colour
    int param;
    uint32_t expected;  // over 0x6496C8 (100, 150, 200)
  } cases[] = {
      {0x1E3C5A, 255, 0x465A6E},  // (30, 60, 90): (70, 90, 110)
      {0x780AFA, 255, 0x008C00},  // (120, 10, 250): red and blue clamp at 0
      {0x1E3C5A, 128, 0x55789B},  // times 128 / 255: (15, 30, 45) off
      {0x000000, 255, 0x6496C8},  // black takes nothing away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " at " + std::to_string(c.param));
    screen.Fill(0x6496C8);
    const int graph = screen.Graph(6, 4, [&](int, int) { return 0xFF000000u | c.source; });
    ASSERT_GE(graph, 0);
    SetBrightColor(255, 255, 255);
    SetBlendModeAndParam(3, c.param);
    ASSERT_EQ(DrawGraphAtPoint(20, 10, graph, 0), 0);
    // Boxes take the same way.
    ASSERT_EQ(FillRectangle(40, 10, 46, 14, PackScreenColor(c.source >> 16, c.source >> 8 & 0xFF, c.source & 0xFF)), 0);
    EXPECT_EQ(GraphicsState.blendMode, 3);
    EXPECT_EQ(GraphicsState.blendParam, c.param);
    EXPECT_EQ(GraphicsState.brightColor & 0xFFFFFF, 0xFFFFFFu);
    SetBlendModeAndParam(0, 0);
    const std::vector<uint32_t> frame = screen.Frame();
    for (int y = 8; y < 16; ++y)
      for (int x = 18; x < 48; ++x) {
        const bool drawn = y >= 10 && y < 14 && ((x >= 20 && x < 26) || (x >= 40 && x < 46));
        ASSERT_EQ(frame[static_cast<size_t>(y) * 640 + x], drawn ? c.expected : 0x6496C8u) << x << "," << y;
      }
    FreeGraph(graph, 0);
  }
}
