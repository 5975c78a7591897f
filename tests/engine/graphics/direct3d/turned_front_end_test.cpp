// The front ends of the turned blit and the triangles by their worked
// examples: the boxes a turned draw readies in DirectDraw mode, the quad's
// corner order, whole-pixel corners, empty triangles, pieces of larger
// images, the shared diagonal, and triangles whose pixels reach their
// largest column and row, all equal to the renderer drawing directly.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/softrender/front_ends.h"
#include "engine/softrender/softrender.h"

#include <string>
#include <vector>

namespace {

class TurnedFrontEnds : public DrawTest {
protected:
  // The rectangles the draw locks on the back screen (or on work surface 1,
  // which holds its copy): "268,213,374,269".
  template <typename Draw>
  std::vector<std::string> TargetRects(Draw draw) {
    std::vector<std::string> rects;
    for (const SurfaceCall& c : CallsOf(draw)) {
      const bool lock = c.kind == SurfaceCall::Kind::Lock && c.surface == GetBackSurface();
      const bool copy = c.kind == SurfaceCall::Kind::BltFast && c.source == GetBackSurface();
      if (lock || copy) rects.push_back(RectText(c.rect));
    }
    return rects;
  }
};

using Rects = std::vector<std::string>;

// A turned image is readied over the box the blit walks (the corners' whole
// pixels widened by 2 left and top and 4 right and bottom), clipped to the
// draw area, so that every pixel it writes is in the work image. Scale 0
// draws nothing and readies nothing.
TEST_F(TurnedFrontEnds, TurnedDrawsReadyTheBlitsBox) {
  ASSERT_EQ(StartDrawing(kDrawModes[0]), 0);
  const GraphRecord* even = LookupGraph(MakeGraph(100, 50, 1, false));
  const GraphRecord* odd = LookupGraph(MakeGraph(101, 51, 2, false));
  struct Case {
    const char* name;
    const GraphRecord* graph;
    int x, y;
    double scale, angle;
    int turn;
    Rects rects;
  };
  const Case cases[] = {
      // Corners (270, 215) and (370, 265).
      {"100 x 50", even, 320, 240, 1, 0, 0, {"268,213,374,269"}},
      // Corners at 269.5 and 370.5, 214.5 and 265.5: the blit draws columns
      // 270 to 370 and rows 215 to 265, one beyond the truncated corners.
      {"101 x 51", odd, 320, 240, 1, 0, 0, {"267,212,374,269"}},
      // Against the draw area's edge.
      {"at the edge", even, 20, 10, 1, 0, 0, {"0,0,74,39"}},
      // Mirrored, the quad's triangles cover the corners' columns and rows.
      {"mirrored", even, 320, 240, 1, 0, 1, {"270,215,371,266"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TargetRects([&] {
                EXPECT_EQ(DrawImageRotated2D(static_cast<float>(c.x), static_cast<float>(c.y), c.scale, c.angle,
                                             c.graph, 0, c.turn),
                          0);
              }),
              c.rects);
  }
  EXPECT_EQ(TargetRects([&] { EXPECT_EQ(DrawImageRotated2D(320, 240, 0, 0.5, even, 0, 0), -1); }), Rects{});
}

// DrawGraphFourCorners takes its corners clockwise from the top-left: the
// graph's top-left, top-right, bottom-right and bottom-left pixels land at
// corners 1, 2, 3 and 4, and an upright rectangle of the graph's size shows
// it pixel for pixel, nothing in the column and row past it.
TEST_F(TurnedFrontEnds, FourCornersTakeTheirCornersClockwise) {
  for (const int mode : {0, 3}) {
    SCOPED_TRACE(kDrawModes[mode].name);
    ASSERT_EQ(StartDrawing(kDrawModes[mode]), 0);
    const int graph = MakeGraph(6, 4, 3, false);
    const MEMIMG* source = RendererSource(graph);
    auto texel = [&](int i, int j) { return ReadPixelValue(source->pixels + j * source->pitch + i * 4, 4) & 0xFFFFFF; };
    ASSERT_EQ(DrawGraphFourCorners(10, 20, 16, 20, 16, 24, 10, 24, graph, 0), 0);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 6; ++i) EXPECT_EQ(BackScreenRgb(10 + i, 20 + j), texel(i, j)) << i << "," << j;
    EXPECT_EQ(BackScreenChanges(), 24);
    // Turned a quarter clockwise: the corners' pixels show the graph's
    // corners, the turn moving them one pixel toward the inside on the left.
    ResetBackground();
    ASSERT_EQ(DrawGraphFourCorners(50, 20, 50, 26, 46, 26, 46, 20, graph, 0), 0);
    EXPECT_EQ(BackScreenRgb(50, 20), texel(0, 0));
    EXPECT_EQ(BackScreenRgb(50, 25), texel(5, 0));
    EXPECT_EQ(BackScreenRgb(47, 25), texel(5, 3));
    EXPECT_EQ(BackScreenRgb(47, 20), texel(0, 3));
    EXPECT_EQ(BackScreenChanges(), 24);
    StopDrawing();
  }
}

// The quad's two triangles share the edge from its second to its third
// corner: blended at 128 the diagonal is blended twice. Corners given
// clockwise to the quad itself (its last two swapped) shear the image.
TEST_F(TurnedFrontEnds, QuadsAreTwoTrianglesSharingADiagonal) {
  ASSERT_EQ(StartDrawing(kDrawModes[3]), 0);
  const int handle = MakeGraph(8, 8, 4, false);
  const GraphRecord* graph = LookupGraph(handle);
  const MEMIMG* source = RendererSource(handle);
  SetBlendModeAndParam(1, 128);
  ASSERT_EQ(DrawImageQuad2D(100, 100, 108, 100, 100, 108, 108, 108, graph, 0), 0);
  const TexturedVertex v[4] = {{100, 100, 0, 0}, {108, 100, 8, 0}, {100, 108, 0, 8}, {108, 108, 8, 8}};
  const TexturedTriangle first{{v[0], v[1], v[2]}}, second{{v[1], v[2], v[3]}};
  RasterTexturedTriangle(&expected_, source, first, 0, nullptr, 0);
  RasterTexturedTriangle(&expected_, source, second, 0, nullptr, 0);
  EXPECT_EQ(PresentedDifferences(), 0);
  // The pixels of the graph that both triangles cover: one a row along the
  // diagonal, from row 101 (row 100's lies in column 108, past the graph).
  MEMIMG coverage[2]{};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(InitSoftImage(&coverage[i], 640, 480, -1, 0, 1, 0, 0, 0), 0);
    FillMemImgRect(&coverage[i], nullptr, 0);
  }
  SetBlendModeAndParam(0, 255);
  RasterTexturedTriangle(&coverage[0], nullptr, first, 0, nullptr, 1);
  RasterTexturedTriangle(&coverage[1], nullptr, second, 0, nullptr, 1);
  int twice = 0;
  for (int y = 100; y < 108; ++y)
    for (int x = 100; x < 108; ++x)
      twice += coverage[0].pixels[y * coverage[0].pitch + x * 4] && coverage[1].pixels[y * coverage[1].pitch + x * 4];
  EXPECT_EQ(twice, 7);
  for (MEMIMG& image : coverage) ReleaseMemImg(&image);

  ResetBackground();
  SetBlendModeAndParam(0, 255);
  ASSERT_EQ(DrawImageQuad2D(200, 100, 208, 100, 208, 108, 200, 108, graph, 0), 0);
  const TexturedVertex w[4] = {{200, 100, 0, 0}, {208, 100, 8, 0}, {208, 108, 0, 8}, {200, 108, 8, 8}};
  RasterTexturedTriangle(&expected_, source, TexturedTriangle{{w[0], w[1], w[2]}}, 0, nullptr, 0);
  RasterTexturedTriangle(&expected_, source, TexturedTriangle{{w[1], w[2], w[3]}}, 0, nullptr, 0);
  EXPECT_EQ(PresentedDifferences(), 0);
  EXPECT_LT(BackScreenChanges(), 8 * 8);  // a triangle between the left edge and the centre stays uncovered
}

// Triangles in DirectDraw mode ready every pixel the rasteriser draws: its
// largest column and row, and column 0 for corners left of the screen (a
// negative coordinate's whole part is taken toward zero). Untextured ones
// take the flat colour and no blend image.
TEST_F(TurnedFrontEnds, TrianglesReadyEveryPixelTheyDraw) {
  ASSERT_EQ(StartDrawing(kDrawModes[0]), 0);
  const int handle = MakeGraph(9, 7, 5, false);
  const int blend = MakeBlendGraph(9, 7, 6);
  const GraphRecord* graph = LookupGraph(handle);
  const MEMIMG* source = RendererSource(handle);
  const uint32_t flat = PackScreenColor(250, 20, 90);
  SetBlendModeAndParam(1, 128);
  SetBlendGraph(blend, 100, 30);
  const MEMIMG* blendImage = RendererSource(blend);
  struct Case {
    const char* name;
    TexturedTriangle triangle;
    bool textured;
  };
  const Case cases[] = {
      {"flat, right-hand corner at its row", {{{10, 10, 0, 0}, {60, 30, 0, 0}, {20, 70, 0, 0}}}, false},
      {"flat, left of the screen", {{{-1, 10, 0, 0}, {-6, 40, 0, 0}, {-1, 60, 0, 0}}}, false},
      // From a corner above the screen the rows reach the lowest corner's.
      {"flat, reaching row 0 from above", {{{100, -9, 0, 0}, {150, 0, 0, 0}, {90, 0, 0, 0}}}, false},
      {"textured, mirrored", {{{90, 10, 0, 0}, {40, 12, 9, 0}, {95, 60, 0, 7}}}, true},
      {"textured, minified", {{{300, 300, 0, 0}, {303, 301, 9, 0}, {301, 305, 0, 7}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetBackground();
    ASSERT_EQ(DrawImageTriangle2D(c.triangle, c.textured ? graph : nullptr, 0, flat), 0);
    RasterTexturedTriangle(&expected_, c.textured ? source : nullptr, c.triangle, 0, c.textured ? blendImage : nullptr,
                           flat);
    EXPECT_GT(ExpectedChanges(), 0);
    EXPECT_EQ(PresentedDifferences(), 0);
  }
  // A triangle wholly above the screen has no box to ready: -1, nothing drawn.
  ResetBackground();
  EXPECT_EQ(DrawImageTriangle2D(TexturedTriangle{{{100, -9, 0, 0}, {150, -1, 0, 0}, {90, -1, 0, 0}}}, nullptr, 0, flat),
            -1);
  EXPECT_EQ(BackScreenChanges(), 0);
  SetBlendGraph(-1, 0, 0);
}

// Float corners are truncated toward zero: -0.7 is 0 and 2.9 is 2.
TEST_F(TurnedFrontEnds, FloatCornersTruncateTowardZero) {
  ASSERT_EQ(StartDrawing(kDrawModes[3]), 0);
  const int handle = MakeGraph(5, 5, 7, false);
  const GraphRecord* graph = LookupGraph(handle);
  ASSERT_EQ(DrawImageQuadFloat2D(-0.7f, -0.7f, 2.9f, -0.7f, -0.7f, 2.9f, 2.9f, 2.9f, graph, 0), 0);
  const int32_t corners[8] = {0, 0, 2, 0, 0, 2, 2, 2};
  RasterTexturedQuad(&expected_, RendererSource(handle), corners, 0, nullptr);
  EXPECT_EQ(PresentedDifferences(), 0);
  EXPECT_GT(BackScreenChanges(), 0);
}

// A graph that is a piece of a larger image: its texel points address the
// piece, in software images and through the locked surface alike.
TEST_F(TurnedFrontEnds, PiecesAreAddressedInTheirOwnCoordinates) {
  for (const int mode : {0, 3}) {
    SCOPED_TRACE(kDrawModes[mode].name);
    ASSERT_EQ(StartDrawing(kDrawModes[mode]), 0);
    const int parent = MakeGraph(20, 16, 8, false);
    const int piece = DeriveSubGraph(5, 3, 9, 7, parent);
    ASSERT_GE(piece, 0);
    const MEMIMG* source = RendererSource(piece);
    ASSERT_EQ(DrawImageRotated2D(100, 100, 2.5, 0.4, LookupGraph(piece), 0, 0), 0);
    BlitSoftImageRotated(&expected_, source, 100, 100, 0.4f, 2.5f, 0, 0, nullptr);
    ASSERT_EQ(DrawImageQuad2D(200, 100, 230, 110, 190, 140, 222, 150, LookupGraph(piece), 0), 0);
    const int32_t corners[8] = {200, 100, 230, 110, 190, 140, 222, 150};
    RasterTexturedQuad(&expected_, source, corners, 0, nullptr);
    EXPECT_EQ(PresentedDifferences(), 0);
    StopDrawing();
  }
}

}  // namespace
