// Game values reach the draw entries unchecked: coordinates at the ends of
// the int range, scales and angles that are not numbers, infinite or huge,
// float corners far outside the screen. Every entry takes them without
// overflow (the sanitizers watch), changes nothing outside the draw area and
// leaves the draw area as it was.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/core/api.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"

#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
// A NaN fails each ordered comparison, so a range check that rejects values outside its limits
// lets it through unless the check is written the other way round.
const double kNan = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
const float kNanF = std::numeric_limits<float>::quiet_NaN(), kInfF = std::numeric_limits<float>::infinity();

class DrawExtremes : public DrawTest, public ::testing::WithParamInterface<DrawMode> {};

TEST_P(DrawExtremes, NothingOverflowsOrLeavesTheDrawArea) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  const int graph = MakeGraph(9, 7, 1, false);
  const int blendGraph = MakeBlendGraph(9, 7, 2);
  ASSERT_GE(graph, 0);
  ASSERT_GE(blendGraph, 0);
  // In the calls below, a takes each of these values and b three of them, 27 pairs in all. Swapped
  // as corners they give reversed, empty and over-wide rectangles: from kMin to kMax is 2^32 - 1
  // pixels, more than an int holds, and a graph 9 wide placed at kMax has its right edge past the
  // range.
  const int ints[] = {kMin, kMin + 1, -100000, -1, 0, 639, 100000, kMax - 1, kMax};
  const double scales[] = {kNan, kInf, -kInf, 0.0, -1.5, 1e-300, 1e9, 1e300};
  // Converting a NaN, an infinity or a value beyond the int range, such as 3e9, to int is
  // undefined, so these must be caught before the cast. The last two do fit an int but lie far
  // outside the screen.
  const float floats[] = {kNanF, kInfF, -kInfF, -3e9f, 3e9f, 1e30f, 8191.9f, -8192.5f};
  // The draws are gathered first and made later, once for each blend mode. Each closure captures
  // by value because the loop variables it uses are gone by then.
  struct Call {
    std::string name;
    std::function<void()> draw;
  };
  std::vector<Call> calls;
  for (const int a : ints)
    for (const int b : {kMin, 0, kMax}) {
      const std::string at = " " + std::to_string(a) + ", " + std::to_string(b);
      calls.push_back({"at point" + at, [=] { ApiDrawGraphAtPoint(a, b, graph, 1); }});
      calls.push_back({"stretched" + at, [=] { ApiDrawGraphStretched(a, b, b, a, graph, 1); }});
      calls.push_back({"stretched to the screen" + at, [=] { ApiDrawGraphStretched(a, b, 320, 240, graph, 1); }});
      calls.push_back({"mirrored" + at, [=] { DrawGraphMirrored(a, b, graph, 1); }});
      calls.push_back({"turned" + at, [=] { ApiDrawGraphRotatedInt(a, b, 1.5, 0.5, graph, 1, 1); }});
      calls.push_back({"part" + at, [=] { ApiDrawGraphPart(a, b, a, b, b, a, graph, 1, 0); }});
      calls.push_back({"part turned" + at, [=] { ApiDrawGraphPart(100, 100, a, b, a, b, graph, 1, 1); }});
      calls.push_back({"part stretched" + at, [=] { DrawGraphPartStretched(a, b, 300, 200, 1, 1, b, a, graph, 1); }});
      calls.push_back(
          {"with a blend graph" + at, [=] { ApiDrawGraphWithBlendGraph(a, b, graph, 1, blendGraph, a, b); }});
      calls.push_back({"filled box" + at, [=] { ApiDrawRectangleShape(a, b, b, a, 0xFFFF, 1); }});
      calls.push_back({"box outline" + at, [=] { ApiDrawRectangleShape(a, b, 300, 200, 0xFFFF, 0); }});
    }
  for (const double s : scales) {
    // std::to_string writes six decimals, so the scales 0.0 and 1e-300 appear under the same name
    // in a failure message.
    const std::string with = " " + std::to_string(s);
    calls.push_back({"turned, scale" + with, [=] { ApiDrawGraphRotatedInt(320, 240, s, 0.5, graph, 1, 0); }});
    calls.push_back({"turned, angle" + with, [=] { ApiDrawGraphRotatedInt(320, 240, 1.5, s, graph, 1, 1); }});
  }
  for (const float f : floats) {
    const std::string with = " " + std::to_string(f);
    calls.push_back(
        {"four corners, one" + with, [=] { DrawGraphFourCorners(100, 100, f, 100, 100, 200, 200, f, graph, 1); }});
    // The corners go round the quad in order, so this one crosses itself. With 8191.9 it reaches
    // past the screen on all sides.
    calls.push_back({"four corners, all" + with, [=] { DrawGraphFourCorners(f, f, -f, f, f, -f, -f, -f, graph, 1); }});
    calls.push_back({"turned at" + with, [=] { DrawGraphRotated(f, 240, 1.0, 0.3, graph, 1, 0); }});
  }

  ChangeDrawArea(40, 30, 611, 457);
  // Taken after the draw area is set, this copy is what each call must leave behind, including
  // those that narrow the area while they draw.
  const IntRect area = GraphicsState.drawArea;
  for (const int mode : {0, 1}) {
    SetBlendModeAndParam(mode, mode == 0 ? 255 : 128);
    for (const Call& call : calls) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + call.name);
      call.draw();
      ASSERT_EQ(std::memcmp(&GraphicsState.drawArea, &area, sizeof(area)), 0);
      // No blend graph is set outside the calls, so the draw that takes one as an argument has to
      // put -1 back. Otherwise the following draws would blend through it.
      ASSERT_EQ(GraphicsState.blendGraph, -1);
    }
    // Return values are not checked, since an entry may refuse such input. This count shows that
    // not everything was refused: stretching from 0, 0 to 320, 240, for one, covers part of the
    // draw area.
    EXPECT_GT(BackScreenChanges(), 0) << "the draws that reach the screen drew";
    // Changes pile up over all the calls of a mode and are compared once, so a failure here says
    // that some call strayed, not which one.
    EXPECT_EQ(ChangesOutsideDrawArea(), 0);
    ResetBackground();
  }
}

// The graph entries and the screen's copies take the same values: graphs
// are made, derived, copied into and written out or refused, never
// overflowing.
TEST_P(DrawExtremes, GraphsAndScreenCopiesTakeTheEndsOfTheIntRange) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  const int parent = MakeGraph(40, 30, 3, false);
  ASSERT_GE(parent, 0);
  const int ints[] = {kMin, kMin + 1, -1, 0, 1, 39, 65535, 65536, kMax - 1, kMax};
  for (const int a : ints)
    for (const int b : ints) {
      SCOPED_TRACE(std::to_string(a) + ", " + std::to_string(b));
      // A result below 0 is a refusal, which is accepted. A graph that was made is freed at once,
      // so the 100 pairs do not pile up graphs.
      if (const int blank = ApiCreateBlankGraph(a, b, 1); blank >= 0) ApiFreeGraph(blank, 0);
      if (const int derived = ApiDeriveSubGraph(a, b, b, a, parent); derived >= 0) ApiFreeGraph(derived, 0);
      if (const int derived = ApiDeriveSubGraph(1, 1, a, b, parent); derived >= 0) ApiFreeGraph(derived, 0);
      ApiCopyScreenAreaToGraph(a, b, b, a, parent, 0);
      ApiCopyScreenAreaToGraph(a, b, 600, 400, parent, 0);
      // The erase runs under the extreme draw area. The full screen is set again afterwards, so
      // that the next pair's copies do not start under this one's area.
      ChangeDrawArea(a, b, b, a);
      ApiEraseDrawScreen();
      ChangeDrawArea(0, 0, 640, 480);
      int width = 0, height = 0;
      // The parent must outlive the freeing of graphs derived from it and keep its size whatever
      // was copied into it.
      ASSERT_EQ(ApiQueryGraphSize(parent, &width, &height), 0);
      ASSERT_EQ(width, 40);
      ASSERT_EQ(height, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawExtremes, ::testing::Values(kDrawModes[0], kDrawModes[1], kDrawModes[3]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
