// Graphs at points, stretched, on four corners, boxes and outlines through
// Direct3D: worked pixels and the draw calls the device receives.
#include "tests/engine/graphics/direct3d/draw3d_fixture.h"

#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "platform/d3d/d3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBackground = 0x404040;

class Draw3DQuads : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(screen_.Started());
    screen_.Fill(kBackground);
  }
  // Checks every pixel of the rectangle against expected(x, y) (0x00RRGGBB).
  void ExpectPixels(int left, int top, int right, int bottom, const std::function<uint32_t(int, int)>& expected) {
    const std::vector<uint32_t> frame = screen_.Frame();
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        ASSERT_EQ(frame[static_cast<size_t>(y) * 640 + x], expected(x, y)) << "pixel " << x << "," << y;
  }
  ScreenDraws screen_{32, ScreenPath::Direct3D};
};

uint32_t Texel(int x, int y) { return DistinctTexel(x, y) & 0xFFFFFF; }

// The calls of a kind the device received while draw ran, with the scene
// ended at the end.
std::vector<Direct3DCall> CallsOfKind(Direct3DCall::Kind kind, const std::function<void()>& draw) {
  RecordDirect3DCalls(true);
  draw();
  EndSceneCurrentDevice();
  std::vector<Direct3DCall> calls = RecordedDirect3DCalls();
  RecordDirect3DCalls(false);
  std::erase_if(calls, [&](const Direct3DCall& call) { return call.kind != kind; });
  return calls;
}

float VertexFloat(const Direct3DCall& call, int vertex, int field) {
  const int size = call.value == 0x144 ? 28 : call.value == 0x44 ? 20 : 40;
  float value;
  std::memcpy(&value, call.vertices.data() + vertex * size + field * 4, 4);
  return value;
}

}  // namespace

TEST_F(Draw3DQuads, GraphsAtPointsShowTheirTexelsOneToOneAndClipToTheArea) {
  const int graph = screen_.Graph(9, 7, DistinctTexel);
  ASSERT_GE(graph, 0);
  struct Case {
    IntRect area;
    int x, y;
  } cases[] = {
      {{0, 0, 640, 480}, 20, 30},    // inside
      {{20, 30, 29, 37}, 20, 30},    // filling the area exactly
      {{20, 30, 29, 37}, 19, 30},    // one pixel beyond the left edge
      {{20, 30, 29, 37}, 21, 31},    // one beyond the right and bottom edges
      {{20, 30, 29, 37}, 16, 27},    // across the top-left corner
      {{20, 30, 29, 37}, 40, 30},    // wholly outside
      {{0, 0, 640, 480}, -4, -3},    // across the screen's corner
      {{0, 0, 640, 480}, 635, 476},  // across the far corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    screen_.Fill(kBackground);
    ChangeDrawArea(c.area.left, c.area.top, c.area.right, c.area.bottom);
    ASSERT_EQ(DrawGraphAtPoint(c.x, c.y, graph, 0), 0);
    ChangeDrawArea(0, 0, 640, 480);
    auto expected = [&](int x, int y) {
      const bool inArea = x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom;
      const int tx = x - c.x, ty = y - c.y;
      return inArea && tx >= 0 && tx < 9 && ty >= 0 && ty < 7 ? Texel(tx, ty) : kBackground;
    };
    ExpectPixels(std::max(0, c.x - 3), std::max(0, c.y - 3), std::min(640, c.x + 12), std::min(480, c.y + 10),
                 expected);
  }
}

TEST_F(Draw3DQuads, TheClipMovesTheTextureCoordinatesWithTheCorner) {
  const int graph = screen_.Graph(9, 7, DistinctTexel);
  const GraphRecord* record = LookupGraph(graph);
  ASSERT_NE(record, nullptr);
  const ImageRecord* image = LookupImageRecord(LookupSurface3D(record->pieces[0])->image);
  ChangeDrawArea(20, 30, 29, 37);
  // Filling the area: the corners lie half a pixel before the pixel centres.
  auto draws = CallsOfKind(Direct3DCall::Kind::DrawPrimitive, [&] { DrawGraphAtPoint(20, 30, graph, 0); });
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FLOAT_EQ(VertexFloat(draws[0], 0, 0), 19.5f);
  EXPECT_FLOAT_EQ(VertexFloat(draws[0], 0, 5), 0.0f);
  // One pixel beyond: the corner is cut to the area's edge and its u grows
  // by the one and a half texels cut.
  draws = CallsOfKind(Direct3DCall::Kind::DrawPrimitive, [&] { DrawGraphAtPoint(19, 30, graph, 0); });
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FLOAT_EQ(VertexFloat(draws[0], 0, 0), 20.0f);
  EXPECT_FLOAT_EQ(VertexFloat(draws[0], 0, 5), 1.5f / image->width);
}

TEST_F(Draw3DQuads, StretchesScaleAndReversedCornersMirror) {
  const int graph = screen_.Graph(4, 3, DistinctTexel);
  ASSERT_GE(graph, 0);
  struct Case {
    int x1, y1, x2, y2;
    IntRect area;
  } cases[] = {
      {10, 10, 18, 16, {0, 0, 640, 480}},  // twice the size
      {10, 10, 16, 13, {0, 0, 640, 480}},  // one and a half times as wide
      {14, 10, 10, 13, {0, 0, 640, 480}},  // mirrored left to right
      {10, 13, 14, 10, {0, 0, 640, 480}},  // mirrored top to bottom
      {18, 16, 10, 10, {0, 0, 640, 480}},  // both, twice the size
      {18, 10, 10, 16, {12, 11, 17, 15}},  // mirrored and clipped on every side
      {10, 10, 18, 16, {11, 12, 16, 14}},  // clipped on every side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + "," + std::to_string(c.x2) + "," +
                 std::to_string(c.y2));
    screen_.Fill(kBackground);
    ChangeDrawArea(c.area.left, c.area.top, c.area.right, c.area.bottom);
    ASSERT_EQ(DrawGraphStretched(c.x1, c.y1, c.x2, c.y2, graph, 0), 0);
    ChangeDrawArea(0, 0, 640, 480);
    auto expected = [&](int x, int y) {
      const bool inArea = x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom;
      const bool inBox = x >= std::min(c.x1, c.x2) && x < std::max(c.x1, c.x2) && y >= std::min(c.y1, c.y2) &&
                         y < std::max(c.y1, c.y2);
      if (!inArea || !inBox) return kBackground;
      const double s = (x + 0.5 - c.x1) / (c.x2 - c.x1), t = (y + 0.5 - c.y1) / (c.y2 - c.y1);
      return Texel(static_cast<int>(s * 4), static_cast<int>(t * 3));
    };
    ExpectPixels(6, 6, 22, 20, expected);
  }
  // Equal corners on an axis draw nothing.
  screen_.Fill(kBackground);
  EXPECT_EQ(DrawGraphStretched(10, 10, 10, 16, graph, 0), 0);
  EXPECT_EQ(DrawGraphStretched(10, 10, 16, 10, graph, 0), 0);
  ExpectPixels(6, 6, 22, 20, [](int, int) { return kBackground; });
}

TEST_F(Draw3DQuads, EqualDrawsShareOneDrawPrimitive) {
  const int first = screen_.Graph(8, 8, DistinctTexel);
  const int second = screen_.Graph(8, 8, DistinctTexel);
  const auto draws = CallsOfKind(Direct3DCall::Kind::DrawPrimitive, [&] {
    for (int i = 0; i < 3; ++i) DrawGraphAtPoint(10 * i, 0, first, 0);
    DrawGraphAtPoint(0, 20, second, 0);
    DrawGraphAtPoint(10, 20, second, 0);
  });
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].state, static_cast<DWORD>(D3DPT_TRIANGLELIST));
  EXPECT_EQ(draws[0].count, 18u);
  EXPECT_EQ(draws[1].count, 12u);
}

TEST_F(Draw3DQuads, ABoxRightAfterASpriteKeepsItsColour) {
  const int graph = screen_.Graph(8, 8, DistinctTexel);
  ASSERT_EQ(DrawGraphAtPoint(10, 10, graph, 0), 0);
  ASSERT_EQ(FillRectangle(12, 12, 30, 30, PackScreenColor(200, 20, 40)), 0);
  ExpectPixels(10, 10, 32, 32, [](int x, int y) {
    if (x >= 12 && y >= 12 && x < 30 && y < 30) return 0xC81428u;
    if (x < 18 && y < 18) return Texel(x - 10, y - 10);
    return kBackground;
  });
}

TEST_F(Draw3DQuads, BoxesFillTheSameRectangleWhateverTheOrderOfTheirCorners) {
  const int corners[][4] = {{10, 12, 20, 16}, {20, 16, 10, 12}, {20, 12, 10, 16}, {10, 16, 20, 12}};
  for (const auto& c : corners) {
    screen_.Fill(kBackground);
    ASSERT_EQ(FillRectangle(c[0], c[1], c[2], c[3], PackScreenColor(0, 200, 100)), 0);
    ExpectPixels(6, 8, 24, 20,
                 [](int x, int y) { return x >= 10 && x < 20 && y >= 12 && y < 16 ? 0x00C864u : kBackground; });
  }
}

TEST_F(Draw3DQuads, OutlinesDrawEachPixelOnce) {
  // Added colour shows a pixel drawn twice.
  const int boxes[][4] = {{10, 10, 12, 12}, {10, 10, 13, 17}, {30, 20, 10, 10}, {10, 20, 30, 10}};
  for (const auto& b : boxes) {
    screen_.Fill(kBackground);
    SetBlendModeAndParam(2, 255);
    ASSERT_EQ(OutlineRectangle(b[0], b[1], b[2], b[3], PackScreenColor(0x10, 0x20, 0x30)), 0);
    SetBlendModeAndParam(0, 0);
    const int left = std::min(b[0], b[2]), right = std::max(b[0], b[2]) - 1;
    const int top = std::min(b[1], b[3]), bottom = std::max(b[1], b[3]) - 1;
    ExpectPixels(6, 6, 36, 26, [&](int x, int y) {
      const bool inside = x >= left && x <= right && y >= top && y <= bottom;
      const bool edge = x == left || x == right || y == top || y == bottom;
      return inside && edge ? 0x506070u : kBackground;
    });
  }
}

TEST_F(Draw3DQuads, FourCornersMapTheGraphsCornersAndBendWithAGrid) {
  const int graph = screen_.Graph(6, 4, DistinctTexel);
  // Clockwise from the top-left: a rectangle (a parallelogram) is two
  // triangles showing the graph the right way round.
  auto draws = CallsOfKind(Direct3DCall::Kind::DrawPrimitive,
                           [&] { DrawGraphFourCorners(10, 10, 22, 10, 22, 18, 10, 18, graph, 0); });
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].count, 6u);
  ExpectPixels(8, 8, 24, 20, [](int x, int y) {
    return x >= 10 && x < 22 && y >= 10 && y < 18 ? Texel((x - 10) / 2, (y - 10) / 2) : kBackground;
  });
  // Turned a quarter: corner 1 at the top-right.
  screen_.Fill(kBackground);
  DrawGraphFourCorners(18, 10, 18, 22, 10, 22, 10, 10, graph, 0);
  const std::vector<uint32_t> frame = screen_.Frame();
  EXPECT_EQ(frame[10 * 640 + 17], Texel(0, 0));
  EXPECT_EQ(frame[21 * 640 + 17], Texel(5, 0));
  EXPECT_EQ(frame[21 * 640 + 11], Texel(5, 3));
  EXPECT_EQ(frame[10 * 640 + 11], Texel(0, 3));
  // A trapezoid: an 8 x 8 grid as joined strips in one indexed draw.
  const auto grids = CallsOfKind(Direct3DCall::Kind::DrawIndexedPrimitive,
                                 [&] { DrawGraphFourCorners(14, 10, 20, 10, 26, 18, 8, 18, graph, 0); });
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0].state, static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
  EXPECT_EQ(grids[0].count, 64u);
  EXPECT_EQ(grids[0].indices.size(), 7u * 16 + 6 * 2);
}

TEST_F(Draw3DQuads, EveryDrawIntoTheFrontScreenEndsItsScene) {
  const int graph = screen_.Graph(8, 8, DistinctTexel);
  ASSERT_EQ(SelectDrawScreen(kFrontScreen), 0);
  const auto scenes = CallsOfKind(Direct3DCall::Kind::EndScene, [&] {
    DrawGraphAtPoint(0, 0, graph, 0);
    DrawGraphStretched(0, 0, 16, 16, graph, 0);
    DrawGraphRotated(30, 30, 1.0, 0.5, graph, 0, 0);
    FillRectangle(0, 0, 4, 4, 0);
    OutlineRectangle(0, 0, 4, 4, 0);
  });
  EXPECT_EQ(scenes.size(), 5u);
  ASSERT_EQ(SelectDrawScreen(kBackScreen), 0);
}
