/*
 * Checks the calls that set up drawing by reading back the GraphicsState fields they write. A test
 * makes a call, then compares the stored value with a clamped, reordered or refused form of what
 * it passed in. The state is global, so a value written early in a test carries on into its later
 * expectations, and several tests put flags back by hand. Draw area tests also go through the
 * system record, which holds the raw request and the window position used for clipping. The last
 * tests check the camera matrices and two plain rectangle helpers.
 */
#include "engine/graphics/draw/draw_state.h"
#include "engine/core/api.h"
#include "engine/core/library/system_record.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "tests/engine/graphics/graphs/graphics_fixture.h"

#include <gtest/gtest.h>

using DrawState = GraphicsTest;

TEST_F(DrawState, BlendAndBrightSettersClampAndCompare) {
  SetBlendModeAndParam(1, 300);
  EXPECT_EQ(GraphicsState.blendParam, 255);
  SetBlendModeAndParam(1, -5);
  EXPECT_EQ(GraphicsState.blendParam, 0);
  SetBlendModeAndParam(7, 10);  // modes are stored as given
  EXPECT_EQ(GraphicsState.blendMode, 7);

  // Both colours have the same red and the same channel sum, so a setter that skips unchanged
  // colours must compare green and blue too. The second call has to win: 10, 30, 20 packs to
  // 0x0A1E14.
  SetBrightColor(10, 20, 30);
  SetBrightColor(10, 30, 20);
  EXPECT_EQ(GraphicsState.brightColor, 0x0A1E14u);
  SetBrightColor(-4, 999, 128);
  EXPECT_EQ(GraphicsState.brightColor, 0x00FF80u);
  SetBrightColorValue(0xAB123456u);
  EXPECT_EQ(GraphicsState.brightColor, 0x123456u);

  // While graphics are inactive the setter stores nothing, so the mode is still the 7 from above.
  GraphicsState.inactive = 1;
  SetBlendModeAndParam(2, 50);
  EXPECT_EQ(GraphicsState.blendMode, 7);
  GraphicsState.inactive = 0;
}

TEST_F(DrawState, BlendGraphMustBeAGraphAndRebuildsTheWeights) {
  // A number that belongs to no graph is refused with -1, whereas -1 itself is accepted further
  // down and means no blend graph.
  EXPECT_EQ(SetBlendGraph(0x08001234, 0, 0), -1);
  const int graph = CreateBlankGraph(4, 4, 1);
  EXPECT_EQ(SetBlendGraph(graph, 300, 255), 0);
  EXPECT_EQ(GraphicsState.blendGraph, graph);
  EXPECT_EQ(GraphicsState.blendBorder, 255);
  // The border of 300 was clamped to 255, so the weights start to rise at the very last level: 254
  // still weighs 0 and 255 weighs 1. Clearing the graph with border 0 and range 0 rebuilds the
  // table as well, and level 0 then has the full weight of 255.
  EXPECT_EQ(BlendGraphWeights[254], 0);
  EXPECT_EQ(BlendGraphWeights[255], 1);
  EXPECT_EQ(SetBlendGraph(-1, 0, 0), 0);
  EXPECT_EQ(BlendGraphWeights[0], 255);
}

TEST_F(DrawState, TransparentKeyColourAndOptions) {
  SetTransparentKeyColor(254, 0, 254);
  EXPECT_EQ(GraphicsState.transparentColor, 0xFE00FEu);
  SetTransparentKeyColor(0x1FF, 0x100, 1);  // each taken as 8 bits
  EXPECT_EQ(GraphicsState.transparentColor, 0xFF0001u);
  // With 8-bit colour requested the key colour call changes nothing, so the previous 0xFF0001
  // stays. The same 8 is what the depth query returns at the end of this test.
  ScreenDevice.requestedColorBits = 8;
  SetTransparentKeyColor(1, 2, 3);
  EXPECT_EQ(GraphicsState.transparentColor, 0xFF0001u);

  SetGraphSystemMemoryOption(1);
  EXPECT_EQ(GraphicsState.systemMemoryOption, 1);  // always 1 while DirectDraw is used
  ScreenDevice.noDirectDrawFlag = 1;
  SetGraphSystemMemoryOption(1);
  EXPECT_EQ(GraphicsState.systemMemoryOption, 0);
  // Unlike the setter, the restore call stores its argument as given, even without DirectDraw.
  RestoreGraphSystemMemoryOption(5);
  EXPECT_EQ(GraphicsState.systemMemoryOption, 5);
  int w, h, bits;
  QueryScreenSizeAndDepth(&w, &h, &bits);
  EXPECT_EQ(bits, 8);
}

TEST_F(DrawState, TheGamesRestoreHandlerOutlivesTheGraphicsStartUp) {
  EXPECT_EQ(ApiSetGraphRestoreHandler([](int) {}), 0);
  EXPECT_EQ(HasGraphRestoreHandler(), 1);
  EndGraphicsSystem();  // a mode change starts the graph management again
  InitGraphicsSystem();
  EXPECT_EQ(HasGraphRestoreHandler(), 1);
  // A null handler is accepted and removes the one that was set.
  EXPECT_EQ(ApiSetGraphRestoreHandler(nullptr), 0);
  EXPECT_EQ(HasGraphRestoreHandler(), 0);
}

TEST_F(DrawState, ChangeDrawAreaOrdersClampsAndMarksEmptyAreas) {
  struct Case {
    int l, t, r, b;
    IntRect area;
    int empty;
  } cases[] = {
      {100, 50, 20, 10, {20, 10, 100, 50}, 0},
      {-10, -10, 5000, 5000, {0, 0, 640, 480}, 0},
      {10, 10, 10, 200, {10, 10, 10, 200}, 1},
      {700, 0, 800, 10, {640, 0, 640, 10}, 1},
  };
  // In the first case both pairs arrive reversed and are swapped. In the last, left 700 and right
  // 800 both clamp to 640, which leaves no width and sets the empty flag.
  for (const Case& c : cases) {
    ChangeDrawArea(c.l, c.t, c.r, c.b);
    IntRect area;
    CopyDrawArea(&area);
    EXPECT_EQ(area.left, c.area.left);
    EXPECT_EQ(area.top, c.area.top);
    EXPECT_EQ(area.right, c.area.right);
    EXPECT_EQ(area.bottom, c.area.bottom);
    EXPECT_EQ(GraphicsState.drawAreaEmpty, c.empty);
    // The area is also kept as floats, which must follow the integer one; index 2 is the right
    // edge.
    EXPECT_EQ(GraphicsState.drawAreaF[2], static_cast<float>(c.area.right));
  }
}

TEST_F(DrawState, ChangeDrawAreaKeepsTheRequestInTheSystemRecord) {
  ChangeDrawArea(100, 50, 20, 10);
  // The record keeps the corners before any ordering or clamping, so right is still smaller than
  // left here.
  const RECT& requested = GetSystemRecord().requestedDrawArea;
  EXPECT_EQ(requested.left, 100);
  EXPECT_EQ(requested.top, 50);
  EXPECT_EQ(requested.right, 20);
  EXPECT_EQ(requested.bottom, 10);
}

// In window mode the front screen's area is cut where the client area
// leaves the desktop (1920 x 1080 here); a start inside it is kept.
TEST_F(DrawState, TheFrontScreenAreaStopsAtTheDesktopEdgesInWindowMode) {
  SystemRecord& record = GetSystemRecord();
  record.window.desktopWidth = 1920;
  record.window.desktopHeight = 1080;
  struct Case {
    int windowMode;
    RECT client;
    IntRect asked, area;
  } cases[] = {
      {1, {1500, 700, 2140, 1180}, {0, 0, 640, 480}, {0, 0, 420, 380}},
      {1, {1500, 700, 2140, 1180}, {500, 400, 600, 470}, {420, 380, 420, 380}},
      {1, {-100, -30, 540, 450}, {0, 0, 640, 480}, {100, 30, 640, 480}},
      {1, {-100, -30, 540, 450}, {200, 50, 300, 60}, {200, 50, 300, 60}},
      {1, {100, 50, 740, 530}, {0, 0, 640, 480}, {0, 0, 640, 480}},
      {0, {1500, 700, 2140, 1180}, {0, 0, 640, 480}, {0, 0, 640, 480}},
  };
  // With the client area at 1500, 700 the visible part ends at 1920 - 1500 = 420 and 1080 - 700 =
  // 380, and a request wholly beyond that collapses to an empty area there. A client left of -100
  // moves the start to 100 instead. In full screen mode (windowMode 0) the client position has no
  // effect.
  for (const Case& c : cases) {
    record.windowSettings.windowMode = c.windowMode;
    record.window.clientRect = c.client;
    ChangeDrawArea(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom);
    const IntRect& a = GraphicsState.drawArea;
    EXPECT_EQ(a.left, c.area.left) << c.client.left;
    EXPECT_EQ(a.top, c.area.top) << c.client.left;
    EXPECT_EQ(a.right, c.area.right) << c.client.left;
    EXPECT_EQ(a.bottom, c.area.bottom) << c.client.left;
  }
  // The back screen is not on the desktop.
  record.windowSettings.windowMode = 1;
  record.window.clientRect = RECT{1500, 700, 2140, 1180};
  GraphicsState.drawScreen = kBackScreen;
  ChangeDrawArea(0, 0, 640, 480);
  EXPECT_EQ(GraphicsState.drawArea.right, 640);
  GraphicsState.drawScreen = kFrontScreen;
  // The record is a reference to shared state, so the mode and window data are put back by hand.
  record.windowSettings.windowMode = 0;
  record.window = WindowState{};
}

TEST_F(DrawState, Enable3DDrawingTellsTheDeviceStartUpWhetherDirect3DIsWanted) {
  // No DirectDraw object may exist yet, since the point is what a later start-up will find.
  ASSERT_EQ(GetDirectDrawObject(), nullptr);
  Enable3DDrawing(0);
  EXPECT_EQ(IsDirect3DDisabled(), 1);
  Enable3DDrawing(1);
  EXPECT_EQ(IsDirect3DDisabled(), 0);
  EXPECT_EQ(GraphicsState.use3D, 1);
}

TEST_F(DrawState, SelectingAScreenKeepsOrResetsTheDrawArea) {
  // Set before the graphs are made, as both are selected as draw screens below.
  GraphicsState.drawableGraphs = 1;
  const int same = CreateBlankGraph(640, 480, 1);
  const int small = CreateBlankGraph(100, 60, 1);
  ASSERT_EQ(SelectDrawScreen(kBackScreen), 0);
  ChangeDrawArea(10, 20, 30, 40);
  ASSERT_EQ(SelectDrawScreen(same), 0);
  EXPECT_EQ(QueryDrawScreen(), same);
  EXPECT_EQ(GraphicsState.drawArea.right, 30);  // same size: kept
  // A target of another size drops the old area and takes the whole graph, 100 x 60.
  ASSERT_EQ(SelectDrawScreen(small), 0);
  EXPECT_EQ(GraphicsState.drawArea.right, 100);
  EXPECT_EQ(GraphicsState.drawArea.bottom, 60);
  ChangeDrawArea(0, 0, 500, 500);  // clamped to the graph
  EXPECT_EQ(GraphicsState.drawArea.right, 100);

  const int stale = small;
  FreeGraph(small, 0);
  EXPECT_EQ(SelectDrawScreen(stale), -1);
  EXPECT_EQ(QueryDrawScreen(), small);  // the failed selection changed nothing
  // Before graphics are started even the back screen is refused; the flag is set again afterwards.
  GraphicsStarted = 0;
  EXPECT_EQ(SelectDrawScreen(kBackScreen), -1);
  GraphicsStarted = 1;
}

// The camera looks along +z with y up, and the viewport turns y over: a
// point at depth 0 lands on the pixel column x and the row height - y.
TEST_F(DrawState, TheDefaultCameraMapsDepthZeroOntoTheScreenPixel) {
  ASSERT_EQ(SelectDrawScreen(kBackScreen), 0);
  const Matrix4& m = GraphicsState.combined;
  const float points[][2] = {{0, 0}, {320, 240}, {639, 100}, {17, 479}};
  for (const auto& p : points) {
    float out[4] = {};
    // Row vector times matrix with z = 0 and w = 1: row 2 drops out and row 3 is added whole. The
    // result is in homogeneous form, hence the division by out[3]; the point (17, 479) must land
    // on (17, 1).
    for (int col = 0; col < 4; ++col) out[col] = p[0] * m.m[0][col] + p[1] * m.m[1][col] + m.m[3][col];
    EXPECT_NEAR(out[0] / out[3], p[0], 0.01f);
    EXPECT_NEAR(out[1] / out[3], 480 - p[1], 0.01f);
  }
  // The inverse of a rotation is its transpose, so the element at 0, 1 equals the view's at 1, 0.
  EXPECT_FLOAT_EQ(GraphicsState.inverseViewRotation.m[0][1], GraphicsState.view.m[1][0]);
  EXPECT_EQ(GraphicsState.inverseViewRotation.m[3][3], 0.0f);

  // The 42 is a marker: a refused call, with depths only 0.001 apart or a zero angle, must return
  // -1 before it writes to the matrix.
  Matrix4 untouched{};
  untouched.m[0][0] = 42;
  EXPECT_EQ(MakePerspectiveMatrix(&untouched, 1.0f, 5.0f, 5.001f), -1);
  EXPECT_EQ(MakePerspectiveMatrix(&untouched, 0.0f, 1.0f, 100.0f), -1);
  EXPECT_EQ(untouched.m[0][0], 42);
}

TEST(Rects, NormalizeAndSize) {
  IntRect r = {10, 20, 5, 2};
  NormalizeRect(&r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 20);
  int w, h;
  // The true width is 4294967295, which does not fit an int, so the height alone is checked.
  GetRectSize({INT32_MIN, 0, INT32_MAX, 3}, &w, &h);  // no overflow trap
  EXPECT_EQ(h, 3);
}
