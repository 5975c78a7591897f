// Filled boxes through Direct3D in the alpha blend: the box weighs in by the
// blend parameter once, also after a graph whose alpha the vertex alpha
// modulated.
#include "tests/engine/graphics/direct3d/draw3d_fixture.h"

#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"

#include <gtest/gtest.h>

#include <string>

TEST(Draw3DShapeBlend, ABoxWeighsInByTheBlendParameterOnceWhateverWasDrawnBefore) {
  ScreenDraws screen(32, ScreenPath::Direct3D);
  ASSERT_TRUE(screen.Started());
  const int graph = screen.Graph(
      4, 4, [](int, int) { return 0xFF204060u; }, true);
  ASSERT_GE(graph, 0);
  for (bool graphFirst : {false, true}) {
    for (int param : {64, 128, 231}) {
      SCOPED_TRACE(std::to_string(param) + (graphFirst ? " after a graph" : ""));
      screen.Fill(0x000000);
      SetBrightColor(255, 255, 255);
      SetBlendModeAndParam(1, param);
      if (graphFirst) {
        ASSERT_EQ(DrawGraphAtPoint(100, 100, graph, 1), 0);
      }
      ASSERT_EQ(FillRectangle(10, 10, 20, 20, PackScreenColor(255, 255, 255)), 0);
      SetBlendModeAndParam(0, 0);
      const uint32_t rgb = screen.Rgb(15, 15);
      for (int shift : {16, 8, 0}) EXPECT_NEAR(static_cast<int>(rgb >> shift & 0xFF), param, 1) << std::hex << rgb;
    }
  }
  FreeGraph(graph, 0);
}
