// The checks every draw entry makes before drawing, as one table: inactive
// graphics and an empty draw area give 0, a bad graph -1, a blend graph
// smaller than the graph -1 until it is reset; nothing is drawn then. The
// part draws put the draw area back, also when they fail.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/core/api.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"

#include <cstring>
#include <functional>

namespace {

struct EntryCall {
  const char* name;
  std::function<int(int graph)> draw;
  bool drawsGraph;  // checks the graph (rectangles do not)
};

class DrawPrologue : public DrawTest, public ::testing::WithParamInterface<DrawMode> {};

TEST_P(DrawPrologue, RefusesBeforeDrawing) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  const int graph = MakeGraph(9, 7, 1, false);
  const int smallBlend = MakeBlendGraph(9, 6, 2);
  const int stale = MakeGraph(9, 7, 3, false);
  ASSERT_EQ(FreeGraph(stale, 0), 0);

  const EntryCall entries[] = {
      {"at point", [](int g) { return ApiDrawGraphAtPoint(20, 20, g, 0); }, true},
      {"stretched", [](int g) { return ApiDrawGraphStretched(20, 20, 60, 50, g, 0); }, true},
      {"stretched reversed", [](int g) { return ApiDrawGraphStretched(60, 50, 20, 20, g, 0); }, true},
      {"mirrored", [](int g) { return DrawGraphMirrored(20, 20, g, 0); }, true},
      {"turned", [](int g) { return ApiDrawGraphRotatedInt(40, 40, 1.5, 0.5, g, 0, 0); }, true},
      {"turned and mirrored", [](int g) { return ApiDrawGraphRotatedInt(40, 40, 1.5, 0.5, g, 0, 1); }, true},
      {"four corners", [](int g) { return DrawGraphFourCorners(20, 20, 60, 25, 55, 50, 22, 45, g, 0); }, true},
      {"part", [](int g) { return ApiDrawGraphPart(20, 20, 1, 1, 5, 5, g, 0, 0); }, true},
      {"part turned", [](int g) { return ApiDrawGraphPart(20, 20, 1, 1, 5, 5, g, 0, 1); }, true},
      {"part stretched", [](int g) { return DrawGraphPartStretched(20, 20, 60, 50, 1, 1, 5, 5, g, 0); }, true},
      {"filled rectangle", [](int) { return ApiDrawRectangleShape(20, 20, 60, 50, 0xFFFF, 1); }, false},
      {"outlined rectangle", [](int) { return ApiDrawRectangleShape(20, 20, 60, 50, 0xFFFF, 0); }, false},
  };
  struct Condition {
    const char* name;
    std::function<void()> set, reset;
    int graph;
    int graphResult;
    bool shapesDraw;  // rectangles have no graph to refuse
  };
  const Condition conditions[] = {
      {"inactive", [] { GraphicsState.inactive = 1; }, [] { GraphicsState.inactive = 0; }, graph, 0, false},
      {"empty draw area", [] { ChangeDrawArea(10, 10, 10, 90); }, [] { ChangeDrawArea(0, 0, 640, 480); }, graph, 0,
       false},
      {"bad graph", [] {}, [] {}, stale, -1, true},
      {"blend graph smaller than the graph", [&] { SetBlendGraph(smallBlend, 0, 0); }, [] { SetBlendGraph(-1, 0, 0); },
       graph, -1, true},
  };
  for (const Condition& condition : conditions) {
    condition.set();
    const IntRect area = GraphicsState.drawArea;
    float areaF[4];
    std::memcpy(areaF, GraphicsState.drawAreaF, sizeof(areaF));
    const int empty = GraphicsState.drawAreaEmpty;
    for (const EntryCall& entry : entries) {
      SCOPED_TRACE(std::string(condition.name) + ", " + entry.name);
      EXPECT_EQ(entry.draw(condition.graph), entry.drawsGraph ? condition.graphResult : 0);
      if (entry.drawsGraph || !condition.shapesDraw) {
        EXPECT_EQ(BackScreenChanges(), 0);
      }
      const IntRect now = GraphicsState.drawArea;
      EXPECT_TRUE(now.left == area.left && now.top == area.top && now.right == area.right && now.bottom == area.bottom);
      EXPECT_EQ(std::memcmp(areaF, GraphicsState.drawAreaF, sizeof(areaF)), 0);
      EXPECT_EQ(GraphicsState.drawAreaEmpty, empty);
      ResetBackground();
    }
    condition.reset();
  }
  // Reset, the blend graph no longer refuses.
  EXPECT_EQ(ApiDrawGraphAtPoint(20, 20, graph, 0), 0);
  EXPECT_GT(BackScreenChanges(), 0);
  // The draw through a blend graph reports 0 whatever happens and puts the
  // blend graph back.
  SetBlendGraph(-1, 10, 20);
  EXPECT_EQ(ApiDrawGraphWithBlendGraph(20, 20, stale, 0, smallBlend, 30, 40), 0);
  EXPECT_EQ(ApiDrawGraphWithBlendGraph(20, 20, graph, 0, smallBlend, 30, 40), 0);
  EXPECT_EQ(GraphicsState.blendGraph, -1);
  EXPECT_EQ(GraphicsState.blendBorder, 10);
  EXPECT_EQ(GraphicsState.blendRange, 20);
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawPrologue, ::testing::Values(kDrawModes[0], kDrawModes[2]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
