// A graph drawn through a blend graph on the Direct3D path: the blend
// graph's grey level decides where the graph shows, as in software images.
#include "tests/engine/graphics/direct3d/draw3d_fixture.h"

#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The columns of row 4 the graph covered, drawn through the rule at each border.
std::vector<std::string> CoveredColumns(ScreenPath path) {
  std::vector<std::string> rows;
  ScreenDraws screen(32, path);
  EXPECT_TRUE(screen.Started());
  const int graph = screen.Graph(64, 8, [](int, int) { return 0xFFC81E1Eu; });
  // The level rises left to right, 4 a pixel.
  GraphicsState.blendImageOption = 1;
  const int rule = screen.Graph(64, 8, [](int x, int) { return 0xFF000000u | 0x010101u * (4 * x); });
  GraphicsState.blendImageOption = 0;
  EXPECT_GE(graph, 0);
  EXPECT_GE(rule, 0);
  for (int border : {64, 128, 192}) {
    screen.Fill(0x000000);
    EXPECT_EQ(DrawGraphWithBlendGraph(0, 0, graph, 0, rule, border, 0), 0);
    std::string row;
    for (int x = 0; x < 64; ++x) row += screen.Rgb(x, 4) != 0 ? '#' : '.';
    rows.push_back(row);
  }
  FreeGraph(rule, 0);
  FreeGraph(graph, 0);
  return rows;
}

}  // namespace

TEST(Draw3DBlendGraph, TheGraphShowsWhereTheRuleSaysAsInSoftwareImages) {
  const std::vector<std::string> software = CoveredColumns(ScreenPath::SoftwareImages);
  const std::vector<std::string> direct3D = CoveredColumns(ScreenPath::Direct3D);
  ASSERT_EQ(software.size(), 3u);
  ASSERT_EQ(direct3D.size(), 3u);
  for (size_t i = 0; i < software.size(); ++i) {
    SCOPED_TRACE(software[i] + " in software images, " + direct3D[i] + " in Direct3D");
    // Part of the graph shows, part does not, and the two paths agree but for
    // the columns at the border, where the level meets it.
    const size_t shown = software[i].find('#');
    ASSERT_NE(shown, std::string::npos);
    ASSERT_GT(shown, 0u);
    EXPECT_EQ(software[i].find('.', shown), std::string::npos);
    const size_t shown3D = direct3D[i].find('#');
    ASSERT_NE(shown3D, std::string::npos);
    EXPECT_EQ(direct3D[i].find('.', shown3D), std::string::npos);
    EXPECT_LE(std::max(shown, shown3D) - std::min(shown, shown3D), 1u);
  }
}
