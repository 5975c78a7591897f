// Every draw entry in every drawing path, under every blend state: the frame
// the headless backend keeps equals the software renderer called directly on
// a memory image with the same starting pixels, and in DirectDraw mode no
// pixel outside the draw area changes. On the front screen of software
// images each draw starts from what the window shows and reaches the window
// at once, wherever it changed pixels.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/core/api.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/softrender/softrender.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

struct BlendState {
  const char* name;
  int mode, param;
  uint32_t bright;  // 0x00RRGGBB
  int transparent;
  bool blendGraph;  // the blend graph is set for every draw
  bool alphaGraph;  // the drawn graph has an alpha channel
};

const BlendState kBlendStates[] = {
    {"copy", 0, 255, 0xFFFFFF, 0, false, false},
    {"blend 128", 1, 128, 0xFFFFFF, 0, false, false},
    {"add 200", 2, 200, 0xFFFFFF, 0, false, false},
    {"subtract 100", 3, 100, 0xFFFFFF, 0, false, false},
    {"multiply", 4, 255, 0xFFFFFF, 0, false, false},
    {"bright", 0, 255, 0x80C040, 0, false, false},
    {"transparent", 0, 255, 0xFFFFFF, 1, false, false},
    {"blend 90, bright, transparent", 1, 90, 0x4080FF, 1, false, false},
    {"blend graph", 1, 200, 0xFFFFFF, 1, true, false},
    {"alpha graph", 0, 255, 0xFFFFFF, 1, false, true},
    {"alpha graph, add, bright", 2, 255, 0xC0C0C0, 0, false, true},
};

// One entry: the library's draw through the API and the same draw made by
// the renderer directly on the expected image.
struct Entry {
  const char* name;
  std::function<int(int graph, int transparent)> library;
  std::function<void(MEMIMG* expected, const MEMIMG* source, int transparent, const MEMIMG* blend)> reference;
};

// The renderer's draw with the draw area narrowed to a part, as the part
// draws do.
void WithDrawArea(IntRect area, const std::function<void()>& draw) {
  const IntRect saved = GraphicsState.drawArea;
  ClipRectToArea(&area, saved);
  GraphicsState.drawArea = area;
  draw();
  GraphicsState.drawArea = saved;
}

// The renderer's two triangles of a quad whose corners receive the source's
// top-left, top-right, bottom-left and bottom-right.
void DrawQuad(MEMIMG* e, const MEMIMG* s, std::array<int32_t, 8> c, int t, const MEMIMG* b) {
  const TexturedVertex v[4] = {
      {c[0], c[1], 0, 0}, {c[2], c[3], s->width, 0}, {c[4], c[5], 0, s->height}, {c[6], c[7], s->width, s->height}};
  RasterTexturedTriangle(e, s, TexturedTriangle{{v[0], v[1], v[2]}}, t, b, 0);
  RasterTexturedTriangle(e, s, TexturedTriangle{{v[1], v[2], v[3]}}, t, b, 0);
}

// The graphs the entries draw: 37 x 23, plain and with alpha; a blend
// graph set for whole blend states and one the blend-graph entry sets.
struct Graphs {
  int plain, alpha, blendGraph, otherBlendGraph;
  const MEMIMG* otherBlendImage;
};

// DrawGraphPartStretched of the source rectangle (x, y, width, height) onto
// the corners; the renderer stretches the whole graph onto extent and is
// seen through the corners.
Entry PartStretched(const char* name, std::array<int, 4> corners, std::array<int, 4> source,
                    std::array<int32_t, 4> extent) {
  return {name,
          [=](int g, int t) {
            return DrawGraphPartStretched(corners[0], corners[1], corners[2], corners[3], source[0], source[1],
                                          source[2], source[3], g, t);
          },
          [=](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
            const IntRect area{std::min(corners[0], corners[2]), std::min(corners[1], corners[3]),
                               std::max(corners[0], corners[2]), std::max(corners[1], corners[3])};
            WithDrawArea(area, [&] { BlitSoftImageScaled(e, s, extent.data(), t, b); });
          }};
}

// Every entry: the library's draw and the renderer's draw it must equal.
std::vector<Entry> Entries(const Graphs& graphs) {
  const int otherBlendGraph = graphs.otherBlendGraph;
  const MEMIMG* otherBlendImage = graphs.otherBlendImage;
  const uint32_t colour = ApiPackScreenColor(200, 90, 30);
  const std::array<int32_t, 4> box = {30, 19, 121, 53};
  const std::array<int32_t, 4> frame = {200, 400, 263, 461};
  return {
      {"at point", [](int g, int t) { return ApiDrawGraphAtPoint(101, 57, g, t); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) { BlitSoftImage(e, s, 101, 57, t, b); }},
      {"at point across the area's corner", [](int g, int t) { return ApiDrawGraphAtPoint(31, 19, g, t); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) { BlitSoftImage(e, s, 31, 19, t, b); }},
      {"stretched x2.1", [](int g, int t) { return ApiDrawGraphStretched(50, 60, 128, 108, g, t); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         const int32_t c[4] = {50, 60, 128, 108};
         BlitSoftImageScaled(e, s, c, t, b);
       }},
      {"stretched reversed x3 across the area's edge",
       [](int g, int t) { return ApiDrawGraphStretched(620, 300, 509, 231, g, t); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         const int32_t c[4] = {620, 300, 509, 231};
         BlitSoftImageScaled(e, s, c, t, b);
       }},
      {"shrunk x0.5, left reversed", [](int g, int t) { return ApiDrawGraphStretched(418, 300, 400, 311, g, t); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         const int32_t c[4] = {418, 300, 400, 311};
         BlitSoftImageScaled(e, s, c, t, b);
       }},
      {"turned 0.6 at 1.7", [](int g, int t) { return ApiDrawGraphRotatedInt(320, 240, 1.7, 0.6, g, t, 0); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         BlitSoftImageRotated(e, s, 320, 240, 0.6f, 1.7f, t, 0, b);
       }},
      {"turned 3x across the area's corner",
       [](int g, int t) { return ApiDrawGraphRotatedInt(600, 440, 3, 0.3, g, t, 0); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         BlitSoftImageRotated(e, s, 600, 440, 0.3f, 3.0f, t, 0, b);
       }},
      {"turned, mirrored, -2.1 at 0.6",
       [](int g, int t) { return ApiDrawGraphRotatedInt(200, 300, 0.6, -2.1, g, t, 1); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         BlitSoftImageRotated(e, s, 200, 300, -2.1f, 0.6f, t, 1, b);
       }},
      {"turned, mirrored, 1.0 at 0.5 across the area's edge",
       [](int g, int t) { return ApiDrawGraphRotatedInt(41, 100, 0.5, 1.0, g, t, 1); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         BlitSoftImageRotated(e, s, 41, 100, 1.0f, 0.5f, t, 1, b);
       }},
      {"free quad",
       [](int g, int t) { return DrawGraphFourCorners(130.5f, 300.2f, 240.9f, 280, 250, 420.7f, 120, 400, g, t); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         DrawQuad(e, s, {130, 300, 240, 280, 120, 400, 250, 420}, t, b);
       }},
      // The source's left edge on the right: the quad's largest column and
      // row show texels.
      {"free quad, mirrored",
       [](int g, int t) { return DrawGraphFourCorners(250.2f, 300, 130, 280.5f, 120, 420, 240.9f, 400, g, t); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         DrawQuad(e, s, {250, 300, 130, 280, 240, 400, 120, 420}, t, b);
       }},
      {"free quad across the area's edge",
       [](int g, int t) { return DrawGraphFourCorners(10, 50, 90, 31, 100, 141.9f, 25, 120, g, t); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         DrawQuad(e, s, {10, 50, 90, 31, 25, 120, 100, 141}, t, b);
       }},
      {"part", [](int g, int t) { return ApiDrawGraphPart(400, 50, 5, 3, 20, 15, g, t, 0); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         WithDrawArea(IntRect{400, 50, 420, 65}, [&] { BlitSoftImage(e, s, 395, 47, t, b); });
       }},
      {"part turned", [](int g, int t) { return ApiDrawGraphPart(450, 70, 5, 3, 20, 15, g, t, 1); },
       [](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG* b) {
         // The graph mirrored with its left edge at 450 + 5 + 20 - 37.
         const int32_t c[4] = {438 + 37, 67, 438, 67 + 23};
         WithDrawArea(IntRect{450, 70, 470, 85}, [&] { BlitSoftImageScaled(e, s, c, t, b); });
       }},
      // Source (5, 3, 8, 10) onto 20 x 30 pixels, rates 2.5 and 3: the whole
      // graph stretched from 400 - trunc(5 x 2.5) to 400 + trunc(2.5 x 32),
      // and from 100 - 3 x 3 to 100 + 3 x 20, seen through the corners.
      PartStretched("part stretched x2.5 x3", {400, 100, 420, 130}, {5, 3, 8, 10}, {388, 91, 480, 160}),
      // Reversed corners mirror: from 420 + 12 to 420 - 80, 130 + 9 to 130 - 60.
      PartStretched("part stretched x2.5 x3, both reversed", {420, 130, 400, 100}, {5, 3, 8, 10}, {432, 139, 340, 70}),
      // Source (4, 2, 20, 14) onto 10 x 7, left reversed, rates 0.5: from
      // 310 + 2 to 310 - trunc(16.5), from 200 - 1 to 200 + trunc(10.5).
      PartStretched("part shrunk x0.5, left reversed", {310, 200, 300, 207}, {4, 2, 20, 14}, {312, 199, 294, 210}),
      {"with a blend graph",
       [=](int g, int t) { return ApiDrawGraphWithBlendGraph(150, 150, g, t, otherBlendGraph, 120, 40); },
       [=](MEMIMG* e, const MEMIMG* s, int t, const MEMIMG*) {
         const int savedGraph = GraphicsState.blendGraph, border = GraphicsState.blendBorder,
                   range = GraphicsState.blendRange;
         SetBlendGraph(otherBlendGraph, 120, 40);
         BlitSoftImage(e, s, 150, 150, t, otherBlendImage);
         SetBlendGraph(savedGraph, border, range);
       }},
      {"filled rectangle", [=](int, int) { return ApiDrawRectangleShape(box[0], box[1], box[2], box[3], colour, 1); },
       [=](MEMIMG* e, const MEMIMG*, int, const MEMIMG*) {
         FillSoftRect(e, box.data(), static_cast<int32_t>(colour));
       }},
      {"outlined rectangle",
       [=](int, int) { return ApiDrawRectangleShape(frame[0], frame[1], frame[2], frame[3], colour, 0); },
       [=](MEMIMG* e, const MEMIMG*, int, const MEMIMG*) {
         const int32_t c = static_cast<int32_t>(colour), p = GraphicsState.blendParam;
         const LineRecord lines[4] = {{200, 400, 262, 400, c, p},
                                      {262, 400, 262, 460, c, p},
                                      {262, 460, 200, 460, c, p},
                                      {200, 460, 200, 400, c, p}};
         DrawSoftLineList(e, lines, 4);
       }},
  };
}

class DrawEntries : public DrawTest, public ::testing::WithParamInterface<DrawMode> {
protected:
  // The graphs of Entries made in the started device.
  Graphs MakeGraphs() {
    Graphs g{MakeGraph(37, 23, 1, false), MakeGraph(37, 23, 2, true), MakeBlendGraph(40, 30, 3),
             MakeBlendGraph(37, 23, 4), nullptr};
    g.otherBlendImage = RendererSource(g.otherBlendGraph);
    return g;
  }
  // Sets the blend state; the graph it draws.
  static int SetState(const BlendState& state, const Graphs& graphs) {
    SetBlendModeAndParam(state.mode, state.param);
    SetBrightColor(state.bright >> 16, state.bright >> 8 & 0xFF, state.bright & 0xFF);
    SetBlendGraph(state.blendGraph ? graphs.blendGraph : -1, 90, 70);
    return state.alphaGraph ? graphs.alpha : graphs.plain;
  }
};

TEST_P(DrawEntries, EqualTheRendererOnAMemoryImage) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  const Graphs graphs = MakeGraphs();
  for (const int graph : {graphs.plain, graphs.alpha, graphs.blendGraph, graphs.otherBlendGraph}) ASSERT_GE(graph, 0);
  const std::vector<Entry> entries = Entries(graphs);

  ChangeDrawArea(40, 30, 611, 457);
  const bool directDraw = GetParam().path == DrawPath::DirectDraw;
  for (const BlendState& state : kBlendStates) {
    const int graph = SetState(state, graphs);
    const MEMIMG* source = RendererSource(graph);
    const MEMIMG* blendImage = state.blendGraph ? RendererSource(graphs.blendGraph) : nullptr;
    ASSERT_NE(source, nullptr);
    for (const Entry& entry : entries) {
      SCOPED_TRACE(std::string(state.name) + ", " + entry.name);
      ResetBackground();
      ASSERT_EQ(entry.library(graph, state.transparent), 0);
      entry.reference(&expected_, source, state.transparent, blendImage);
      EXPECT_GT(ExpectedChanges(), 0);
      if (directDraw) {
        EXPECT_EQ(ChangesOutsideDrawArea(), 0);
      }
      EXPECT_EQ(PresentedDifferences(), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawEntries, ::testing::ValuesIn(kDrawModes),
                         [](const auto& info) { return std::string(info.param.name); });

// The front screen of software images is a memory image shown in the
// window. A present leaves it out of date (here black, while the window
// shows the pattern): each draw starts from what the window shows, and what
// it changed is in the window at once.
class SoftwareFrontScreen : public DrawEntries {};

TEST_P(SoftwareFrontScreen, EachDrawStartsFromTheWindowAndReachesItAtOnce) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  const Graphs graphs = MakeGraphs();
  for (const int graph : {graphs.plain, graphs.alpha, graphs.blendGraph, graphs.otherBlendGraph}) ASSERT_GE(graph, 0);
  // Blended and transparent: what a draw gives depends on what lies below.
  const BlendState& state = kBlendStates[7];
  const int graph = SetState(state, graphs);
  const MEMIMG* source = RendererSource(graph);
  ASSERT_NE(source, nullptr);
  for (const Entry& entry : Entries(graphs)) {
    SCOPED_TRACE(entry.name);
    SelectDrawScreen(kBackScreen);
    DrawPatternIntoBackScreen();
    ASSERT_EQ(PresentFrame(), 0);
    FillMemImgRect(&ScreenDevice.frontImage, nullptr, 0);
    SelectDrawScreen(kFrontScreen);
    ChangeDrawArea(40, 30, 611, 457);
    ASSERT_EQ(entry.library(graph, state.transparent), 0);
    DrawPatternIntoImage(&expected_);
    entry.reference(&expected_, source, state.transparent, nullptr);
    EXPECT_EQ(KeptFrameDifferences(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SoftwareFrontScreen, ::testing::Values(kDrawModes[2], kDrawModes[3], kDrawModes[4]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
