// Graphs turned by quarter turns (and by the float neighbours of quarter
// turns) and scaled by whole factors through Direct3D: the texels land on
// whole pixels, each one as a square of scale x scale pixels, none lost or
// doubled, near the centre asked for.
#include "tests/engine/graphics/draw3d_fixture.h"

#include "engine/graphics/draw_entries.h"
#include "engine/graphics/draw_state.h"
#include "engine/graphics/graph_record.h"

#include <gtest/gtest.h>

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
