// Graphs turned by quarter turns (and by the float neighbours of quarter
// turns) and scaled by whole factors through Direct3D: where the graph's
// edges fall between pixel centres the texels land on whole pixels, each one
// as a square of scale x scale pixels, none lost or doubled, near the centre
// asked for; where the turned draw's rules move them onto pixel centres, the
// pixels covered follow those rules.
#include "tests/engine/graphics/direct3d/draw3d_fixture.h"

#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kQuarter = 1.57079632679489661923;
constexpr int kRegion = 48;  // the square around the centre that is read

struct TurnCase {
  int width, height;
  double centerX, centerY;
  int scale;
  int quarters;  // 0..3
  int nudge;     // -1, 0, 1: the float below, the turn itself, the float above
  int turn;
  int filter;  // 0 point, 1 bilinear (scale 1 only)

  double Angle() const {
    const float exact = static_cast<float>(quarters * kQuarter);
    return nudge == 0 ? exact : std::nextafterf(exact, nudge < 0 ? -10.0f : 10.0f);
  }
  // The edges lie on pixel centres: a graph of one piece at a whole centre,
  // scaled or with both sides odd, with an odd side and turned, has them
  // moved there; an odd width at a half centre unturned has them there. The
  // pixels of the far edge then read one texel past the graph (mirrored,
  // the left edge is the far one).
  bool EdgesOnPixelCentres() const {
    const bool oddW = width % 2 == 1, oddH = height % 2 == 1;
    if (centerX == std::trunc(centerX)) return Angle() != 0 && (scale != 1 || (oddW && oddH)) && (oddW || oddH);
    return Angle() == 0 && turn == 1 && scale == 1 && oddW;
  }
  std::string Text() const {
    std::ostringstream out;
    out << width << "x" << height << " at " << centerX << "," << centerY << " x" << scale << " quarter " << quarters
        << " nudge " << nudge << " turn " << turn << " filter " << filter;
    return out.str();
  }
};

// The picture the case should show: the graph mirrored (turn), turned by
// the quarter turns clockwise on the screen and each texel scaled to a
// square; 0 nowhere.
std::vector<uint32_t> TurnedPicture(const TurnCase& c, int* outWidth, int* outHeight) {
  const bool across = c.quarters % 2 == 1;
  const int w = (across ? c.height : c.width) * c.scale, h = (across ? c.width : c.height) * c.scale;
  std::vector<uint32_t> picture(static_cast<size_t>(w) * h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // The pixel centre relative to the picture's centre, in texels.
      double x = (i + 0.5 - w / 2.0) / c.scale, y = (j + 0.5 - h / 2.0) / c.scale;
      for (int q = 0; q < c.quarters; ++q) {  // undo one clockwise quarter turn
        const double t = x;
        x = y;
        y = -t;
      }
      if (c.turn) x = -x;
      const int tx = static_cast<int>(std::floor(x + c.width / 2.0));
      const int ty = static_cast<int>(std::floor(y + c.height / 2.0));
      picture[static_cast<size_t>(j) * w + i] = DistinctTexel(tx, ty) & 0xFFFFFF;
    }
  *outWidth = w;
  *outHeight = h;
  return picture;
}

std::vector<TurnCase> SeededTurnCases(int count) {
  std::mt19937 random(27);
  std::vector<TurnCase> cases;
  const int scales[] = {1, 2, 4};
  for (int n = 0; n < count; ++n) {
    TurnCase c{};
    c.width = 1 + static_cast<int>(random() % 9);
    c.height = 1 + static_cast<int>(random() % 9);
    const bool half = random() % 2 == 1;
    c.centerX = 200 + (half ? 0.5 : 0.0);
    c.centerY = 150 + (half ? 0.5 : 0.0);
    c.scale = scales[random() % 3];
    c.quarters = static_cast<int>(random() % 4);
    c.nudge = static_cast<int>(random() % 3) - 1;
    c.turn = static_cast<int>(random() % 2);
    c.filter = c.scale == 1 ? static_cast<int>(random() % 2) : 0;
    cases.push_back(c);
  }
  return cases;
}

}  // namespace

TEST(Draw3DTurned, QuarterTurnsPutEveryTexelOnWholePixels) {
  ScreenDraws screen(32, ScreenPath::Direct3D);
  ASSERT_TRUE(screen.Started());
  // Every size 1-9 by 1-9 is drawn once at a whole and once at a half centre
  // in the fixed cases; the seeded ones mix the rest.
  std::vector<TurnCase> cases = SeededTurnCases(120);
  for (int w = 1; w <= 9; ++w)
    for (int h = 1; h <= 9; ++h) cases.push_back(TurnCase{w, h, 200, 150, 1, (w + h) % 4, 0, 0, 0});
  for (const TurnCase& c : cases) {
    if (c.EdgesOnPixelCentres()) continue;  // EdgesNearQuarterTurnsMoveByTheirRules
    SCOPED_TRACE(c.Text());
    const int graph = screen.Graph(c.width, c.height, DistinctTexel);
    ASSERT_GE(graph, 0);
    const int left = static_cast<int>(c.centerX) - kRegion / 2, top = static_cast<int>(c.centerY) - kRegion / 2;
    FillRectangle(left, top, left + kRegion, top + kRegion, 0);
    ChooseDrawFilter(c.filter);
    ASSERT_EQ(DrawGraphRotated(static_cast<float>(c.centerX), static_cast<float>(c.centerY), c.scale, c.Angle(), graph,
                               0, c.turn),
              0);
    ChooseDrawFilter(0);
    const std::vector<uint32_t> frame = screen.Frame();
    // The box of the pixels drawn.
    int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
    for (int y = top; y < top + kRegion; ++y)
      for (int x = left; x < left + kRegion; ++x)
        if (frame[static_cast<size_t>(y) * 640 + x] != 0) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    int w, h;
    const std::vector<uint32_t> picture = TurnedPicture(c, &w, &h);
    ASSERT_EQ(x1 - x0 + 1, w);
    ASSERT_EQ(y1 - y0 + 1, h);
    // Within a pixel of the centre asked for.
    EXPECT_LE(std::fabs((x0 + x1 + 1) / 2.0 - c.centerX), 1.0);
    EXPECT_LE(std::fabs((y0 + y1 + 1) / 2.0 - c.centerY), 1.0);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        ASSERT_EQ(frame[static_cast<size_t>(y0 + j) * 640 + x0 + i], picture[static_cast<size_t>(j) * w + i])
            << "pixel " << i << "," << j << " of the picture";
    FreeGraph(graph, 0);
  }
}

namespace {

enum class GraphKind { kOnePiece, kTwoPieces, kBlendGraph };

struct SnapCase {
  const char* what;
  GraphKind kind;
  int width, height;
  float centerX, centerY;
  double scale, degrees;
  int turn;
  int left, right, top, bottom;  // the pixels drawn, inclusive
  // A pixel and the graph texel it shows (probeX -1: none checked).
  int probeX = -1, probeY = -1, texelX = -1, texelY = -1;
};

constexpr uint32_t kMarker = 0x123456;  // no texel has this colour

}  // namespace

// The pixels a turned graph covers, worked by hand from the corners: a
// graph at a whole centre has its edges between pixel centres; near a
// quarter turn, a one-piece graph with an odd side (or scaled) moves them by
// -0.5 onto the pixel centres, while unturned draws, graphs of several
// pieces and draws through a blend graph keep them. At a centre off the
// whole numbers edges on whole coordinates move by -0.5, which changes no
// pixel covered but the texel each one reads.
TEST(Draw3DTurned, EdgesNearQuarterTurnsMoveByTheirRules) {
  ScreenDraws screen(32, ScreenPath::Direct3D);
  ASSERT_TRUE(screen.Started());
  using enum GraphKind;
  const SnapCase cases[] = {
      {"odd, a quarter turn", kOnePiece, 33, 33, 100, 100, 1, 90, 0, 83, 115, 83, 115},
      {"odd, unturned", kOnePiece, 33, 33, 100, 100, 1, 0, 0, 84, 116, 84, 116},
      {"odd, a half turn", kOnePiece, 33, 33, 100, 100, 1, 180, 0, 83, 115, 83, 115},
      {"odd, three quarters", kOnePiece, 33, 33, 100, 100, 1, 270, 0, 83, 115, 83, 115},
      {"odd, a whole turn", kOnePiece, 33, 33, 100, 100, 1, 360, 0, 83, 115, 83, 115},
      {"odd, 3 degrees past a quarter", kOnePiece, 33, 33, 100, 100, 1, 93, 0, 83, 117, 83, 117},
      {"odd, 5 degrees past a quarter", kOnePiece, 33, 33, 100, 100, 1, 95, 0, 83, 117, 83, 117},
      {"even, a quarter turn", kOnePiece, 32, 32, 100, 100, 1, 90, 0, 84, 115, 84, 115},
      {"even, unturned", kOnePiece, 32, 32, 100, 100, 1, 0, 0, 84, 115, 84, 115},
      {"odd by even, a quarter turn", kOnePiece, 33, 32, 100, 100, 1, 90, 0, 84, 115, 84, 116},
      {"odd by even, doubled", kOnePiece, 33, 32, 100, 100, 2, 90, 0, 67, 130, 66, 131},
      {"even, doubled", kOnePiece, 32, 32, 100, 100, 2, 90, 0, 68, 131, 68, 131},
      {"odd, two pieces", kTwoPieces, 33, 33, 100, 100, 1, 90, 0, 84, 116, 84, 116},
      {"odd, through a blend graph", kBlendGraph, 33, 33, 100, 100, 1, 90, 0, 84, 116, 84, 116},
      {"odd, half centre", kOnePiece, 33, 33, 100.5f, 100.5f, 1, 90, 0, 84, 116, 84, 116, 116, 100, 16, 0},
      {"odd, half centre, blend graph", kBlendGraph, 33, 33, 100.5f, 100.5f, 1, 90, 0, 84, 116, 84, 116, 116, 100, 16,
       1},
      {"odd, half centre, mirrored unturned", kOnePiece, 33, 33, 100.5f, 100.5f, 1, 0, 1, 84, 116, 84, 116, 116, 100, 1,
       16},
  };
  // The two-piece graph is cut from a wide one across its piece border.
  const int wide = screen.Graph(640, 40, [](int x, int y) { return DistinctTexel(x % 9, y % 9); });
  GraphicsState.blendImageOption = 1;
  const int rule = screen.Graph(64, 64, [](int, int) { return 0xFFFFFFFFu; });
  GraphicsState.blendImageOption = 0;
  ASSERT_GE(wide, 0);
  ASSERT_GE(rule, 0);
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int graph = c.kind == kTwoPieces ? DeriveSubGraph(500, 0, c.width, c.height, wide)
                                           : screen.Graph(c.width, c.height, DistinctTexel);
    ASSERT_GE(graph, 0);
    ASSERT_EQ(LookupGraph(graph)->pieceCount, c.kind == kTwoPieces ? 2 : 1);
    const int around = 48;
    screen.Fill(kMarker);
    if (c.kind == kBlendGraph) {
      ASSERT_EQ(SetBlendGraph(rule, 128, 0), 0);
    }
    ASSERT_EQ(DrawGraphRotated(c.centerX, c.centerY, c.scale, c.degrees * kQuarter / 90, graph, 0, c.turn), 0);
    SetBlendGraph(-1, 0, 0);
    const std::vector<uint32_t> frame = screen.Frame();
    int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
    for (int y = 100 - around; y < 100 + around; ++y)
      for (int x = 100 - around; x < 100 + around; ++x)
        if (frame[static_cast<size_t>(y) * 640 + x] != kMarker) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    EXPECT_EQ(x0, c.left);
    EXPECT_EQ(x1, c.right);
    EXPECT_EQ(y0, c.top);
    EXPECT_EQ(y1, c.bottom);
    if (c.probeX >= 0) {
      EXPECT_EQ(frame[static_cast<size_t>(c.probeY) * 640 + c.probeX], DistinctTexel(c.texelX, c.texelY) & 0xFFFFFF);
    }
    FreeGraph(graph, 0);
  }
  FreeGraph(rule, 0);
  FreeGraph(wide, 0);
}
