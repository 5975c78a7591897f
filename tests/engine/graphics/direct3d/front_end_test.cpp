// The software renderer's front ends, by their worked examples: the source
// rectangles a stretch readies in DirectDraw mode, the unscaled hand-off,
// float corners, a reversed filled box and box outlines.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/softrender/front_ends.h"

#include <bit>
#include <string>
#include <vector>

namespace {

class FrontEnds : public DrawTest {
protected:
  // The rectangles of the locks and copies of a draw: "Lock 10,0,100,10".
  template <typename Draw>
  std::vector<std::string> LockedRects(Draw draw) {
    std::vector<std::string> rects;
    for (const SurfaceCall& c : CallsOf(draw)) {
      if (c.kind == SurfaceCall::Kind::Lock) rects.push_back("Lock " + RectText(c.rect));
      if (c.kind == SurfaceCall::Kind::BltFast) rects.push_back("BltFast " + RectText(c.rect));
    }
    return rects;
  }
  const GraphRecord* Graph(int width, int height) { return LookupGraph(MakeGraph(width, height, 7, false)); }
};

using Rects = std::vector<std::string>;

// In DirectDraw mode a stretch readies the clipped destination and the
// source pixels the scaled blit reads there, within the source.
TEST_F(FrontEnds, StretchesReadyTheSourcePixelsTheyRead) {
  ASSERT_EQ(StartDrawing(kDrawModes[0]), 0);
  const GraphRecord* wide = Graph(50, 10);
  const GraphRecord* narrow = Graph(3, 10);
  ChangeDrawArea(10, 0, 640, 480);
  struct Case {
    const char* name;
    const GraphRecord* graph;
    int32_t x1, y1, x2, y2;
    Rects rects;  // target, then source
  };
  const Case cases[] = {
      // stepX = 131072: destination columns 10 to 99 show source columns 5 to 49.
      {"doubled", wide, 0, 0, 100, 10, {"Lock 10,0,100,10", "Lock 5,0,50,10"}},
      {"doubled, mirrored", wide, 100, 0, 0, 10, {"Lock 10,0,100,10", "Lock 0,0,45,10"}},
      {"doubled upside down", wide, 0, 20, 100, 0, {"Lock 10,0,100,20", "Lock 5,0,50,10"}},
      // Three columns into one: the rounded-up count reaches column 4, one
      // past the source; the readied rectangle ends at the source's edge.
      {"three into one", narrow, 20, 0, 21, 10, {"Lock 20,0,21,10", "Lock 0,0,3,10"}},
      {"three into one, mirrored", narrow, 21, 0, 20, 10, {"Lock 20,0,21,10", "Lock 0,0,3,10"}},
      // The graph's own size, not reversed: the unscaled draw.
      {"own size", wide, 30, 40, 80, 50, {"Lock 30,40,80,50", "Lock 0,0,50,10"}},
      {"own size, mirrored", wide, 80, 40, 30, 50, {"Lock 30,40,80,50", "Lock 0,0,50,10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LockedRects([&] { EXPECT_EQ(DrawImageStretched2D(c.x1, c.y1, c.x2, c.y2, c.graph, 0, 1, -1), 0); }),
              c.rects);
  }
  // Equal corners: nothing to ready.
  EXPECT_EQ(DrawImageStretched2D(40, 0, 40, 10, wide, 0, 1, -1), -1);
  EXPECT_EQ(DrawImageStretched2D(40, 10, 90, 10, wide, 0, 1, -1), -1);
  // Float corners truncate toward zero: -0.5 and 10.9 give a 10 x 10 draw
  // at (0, 0), the graph's own size.
  ChangeDrawArea(0, 0, 640, 480);
  const GraphRecord* square = Graph(10, 10);
  const auto bits = [](float f) { return std::bit_cast<int32_t>(f); };
  EXPECT_EQ(LockedRects([&] {
              EXPECT_EQ(DrawImageStretched2D(bits(-0.5f), bits(-0.5f), bits(10.9f), bits(10.9f), square, 0, 0, -1), 0);
            }),
            (Rects{"Lock 0,0,10,10", "Lock 0,0,10,10"}));
  // A piece handle draws that piece; no graph record is read.
  EXPECT_EQ(LockedRects([&] { EXPECT_EQ(DrawImageStretched2D(5, 6, 15, 16, nullptr, 0, 1, square->pieces[0]), 0); }),
            (Rects{"Lock 5,6,15,16", "Lock 0,0,10,10"}));
}

TEST_F(FrontEnds, EqualCornersDrawNothingInSoftwareImageMode) {
  ASSERT_EQ(StartDrawing(kDrawModes[2]), 0);
  const GraphRecord* wide = Graph(50, 10);
  EXPECT_EQ(DrawImageStretched2D(40, 0, 40, 10, wide, 0, 1, -1), 0);
  EXPECT_EQ(BackScreenChanges(), 0);
}

// FillBox2D(100, 50, 20, 80): software images fill columns 20 to 99 of rows
// 50 to 79; DirectDraw mode refuses the reversed corners.
TEST_F(FrontEnds, AReversedFilledBox) {
  for (const int mode : {0, 3}) {
    const bool directDraw = kDrawModes[mode].path == DrawPath::DirectDraw;
    SCOPED_TRACE(kDrawModes[mode].name);
    ASSERT_EQ(StartDrawing(kDrawModes[mode]), 0);
    EXPECT_EQ(FillBox2D(100, 50, 20, 80, PackScreenColor(255, 255, 255)), directDraw ? -1 : 0);
    EXPECT_EQ(BackScreenChanges(), directDraw ? 0 : 80 * 30);
    if (!directDraw) {
      EXPECT_EQ(BackScreenRgb(20, 50), 0xFFFFFFu);
      EXPECT_EQ(BackScreenRgb(99, 79), 0xFFFFFFu);
    }
    StopDrawing();
  }
}

// Box outlines: each line covers its start, not its end, and starts where
// the one before ended. Added twice, a pixel shows twice the colour.
TEST_F(FrontEnds, BoxOutlinesDrawEachPixelOnce) {
  for (const int mode : {0, 3}) {
    SCOPED_TRACE(kDrawModes[mode].name);
    ASSERT_EQ(StartDrawing(kDrawModes[mode]), 0);
    const uint32_t grey = PackScreenColor(40, 40, 40);
    struct Case {
      int32_t x1, y1, x2, y2;
      int once, twice;
    };
    // (10, 20, 11, 30): top and bottom lines are empty; column 10 from the
    // right line (rows 20-28) and the left one (rows 29 down to 21).
    for (const Case& c : {Case{10, 20, 11, 30, 2, 8}, Case{10, 20, 15, 25, 16, 0}}) {
      EraseDrawScreen();
      SetBlendModeAndParam(2, 255);
      EXPECT_EQ(DrawBoxFrame2D(c.x1, c.y1, c.x2, c.y2, grey), 0);
      SetBlendModeAndParam(0, 255);
      int once = 0, twice = 0, other = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x) {
          const uint32_t rgb = BackScreenRgb(x, y);
          once += rgb == 0x282828u;
          twice += rgb == 0x505050u;
          other += rgb != 0 && rgb != 0x282828u && rgb != 0x505050u;
        }
      EXPECT_EQ(once, c.once);
      EXPECT_EQ(twice, c.twice);
      EXPECT_EQ(other, 0);
    }
    StopDrawing();
  }
}

}  // namespace
