// A graph drawn through a blend graph on the Direct3D path: the blend
// graph's grey level decides where the graph shows, as in software images.
#include "tests/engine/graphics/direct3d/draw3d_fixture.h"

#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A rule of width x height whose level rises left to right, drawn through at
// each border, and the rows of the screen that are looked at.
struct Rule {
  int width, height;
  std::function<int(int x)> level;
  std::vector<int> borders, rows;
};

// For each border and row, the columns the graph covered ('#').
std::vector<std::string> CoveredColumns(ScreenPath path, const Rule& rule) {
  std::vector<std::string> rows;
  ScreenDraws screen(32, path);
  EXPECT_TRUE(screen.Started());
  const int graph = screen.Graph(rule.width, rule.height, [](int, int) { return 0xFFC81E1Eu; });
  GraphicsState.blendImageOption = 1;
  const int blend =
      screen.Graph(rule.width, rule.height, [&](int x, int) { return 0xFF000000u | 0x010101u * rule.level(x); });
  GraphicsState.blendImageOption = 0;
  EXPECT_GE(graph, 0);
  EXPECT_GE(blend, 0);
  for (int border : rule.borders) {
    screen.Fill(0x000000);
    EXPECT_EQ(DrawGraphWithBlendGraph(0, 0, graph, 0, blend, border, 0), 0);
    const std::vector<uint32_t> frame = screen.Frame();
    for (int y : rule.rows) {
      std::string row;
      for (int x = 0; x < rule.width; ++x) row += frame[static_cast<size_t>(y) * 640 + x] != 0 ? '#' : '.';
      rows.push_back(row);
    }
  }
  FreeGraph(blend, 0);
  FreeGraph(graph, 0);
  return rows;
}

}  // namespace

TEST(Draw3DBlendGraph, TheGraphShowsWhereTheRuleSaysAsInSoftwareImages) {
  const Rule rules[] = {
      // 4 a pixel.
      {64, 8, [](int x) { return 4 * x; }, {64, 128, 192}, {4}},
      // A screen-sized rule reaches past the screen-sized textures (512 wide):
      // past border 204 only its right-most columns show the graph.
      {640, 480, [](int x) { return x * 255 / 639; }, {32, 128, 204, 230, 250}, {0, 300, 479}},
  };
  for (const Rule& rule : rules) {
    const std::vector<std::string> software = CoveredColumns(ScreenPath::SoftwareImages, rule);
    const std::vector<std::string> direct3D = CoveredColumns(ScreenPath::Direct3D, rule);
    ASSERT_EQ(software.size(), rule.borders.size() * rule.rows.size());
    ASSERT_EQ(direct3D.size(), software.size());
    for (size_t i = 0; i < software.size(); ++i) {
      SCOPED_TRACE(testing::Message() << rule.width << " x " << rule.height << ", border "
                                      << rule.borders[i / rule.rows.size()] << ", row "
                                      << rule.rows[i % rule.rows.size()] << ": " << software[i]
                                      << " in software images, " << direct3D[i] << " in Direct3D");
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
}
