// What pictures ask of the draw entries, recorded: tables of pictures to
// draw calls (blend, bright colour and the draws with their graphs), the
// layers by number, and a text picture's place and scales.
#include "game/data/state/game_values.h"
#include "game/display/picture_effects.h"
#include "game/display/picture_geometry.h"
#include "game/display/picture_list.h"
#include "tests/support/graphics/draw_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A shown, settled, opaque picture of three 64 x 32 cells (graphs 11-13)
// at (10, 20).
Picture Settled(int32_t number = 1) {
  // The fields not set here keep the defaults of Picture, so a case names only what it changes.
  // One of those defaults is the pattern that picks the first cell, which is why the plain draw
  // below ends in g11.
  Picture p;
  p.number = number;
  p.hidden = 0;
  // -1 marks a picture with no transition under way. A case that sets remaining to 5 or 3 puts it
  // that many tenths short of its target, because total is 10.
  p.remaining = -1;
  p.total = 10;
  p.cells = {11, 12, 13};
  // Current and previous sizes are equal, so both ends of a transition give the same box until a
  // case makes them differ.
  p.cellWidth = p.previousCellWidth = 64;
  p.cellHeight = p.previousCellHeight = 32;
  // A pair holds the target first and the start second. With {100, 0} and 5 of 10 left, x is 50;
  // with 3 of 10 left it would be 30 back from the target, at 70.
  p.x = {10, 10};
  p.y = {20, 20};
  p.opacity = {255, 255};
  return p;
}

// Blend and bright calls carry no graph and report -1, so their text stays as it is; a draw gets
// its graph appended, as in "stretched 10,20,74,52 g11".
std::string Describe(const RecordedDrawCall& call) {
  const std::string text = call.Text();
  return call.graph() != -1 ? text + " g" + std::to_string(call.graph()) : text;
}

// The recorder lives just as long as this function, so draw must issue its calls before it
// returns. The calls are turned into text while the recorder still holds them.
std::vector<std::string> Recorded(const std::function<void()>& draw) {
  DrawRecorder recorder(false);
  draw();
  std::vector<std::string> texts;
  for (const RecordedDrawCall& call : recorder.Calls()) texts.push_back(Describe(call));
  return texts;
}

// After drawing, a picture must put blend and brightness back to neutral, or the next thing drawn
// would inherit its tone and opacity.
const std::vector<std::string> kRestore = {"blend 0,255", "bright 255,255,255"};

// The calls of one pass and the restore after it.
std::vector<std::string> OnePass(const std::string& blend, const std::string& bright, const std::string& draw) {
  std::vector<std::string> calls = {blend, bright, draw};
  calls.insert(calls.end(), kRestore.begin(), kRestore.end());
  return calls;
}

// One row of the table: change is applied to a fresh Settled picture, and calls is the complete
// sequence expected from it, state calls included. An empty list therefore means that not even a
// blend or restore call is made.
struct DrawCase {
  std::string name;
  std::function<void(Picture&)> change;
  std::vector<std::string> calls;
};

TEST(PictureDraw, PicturesToDrawCalls) {
  // The box is given as two corners: 10 + 64 = 74 and 20 + 32 = 52, with the first cell's graph.
  const std::string plain = "stretched 10,20,74,52 g11";
  // clang-format off
  const std::vector<DrawCase> cases = {
      {"opaque and settled: no blend", [](Picture&) {}, OnePass("blend 0,255", "bright 255,255,255", plain)},
      {"hidden: nothing", [](Picture& p) { p.hidden = 1; }, {}},
      {"alpha 128", [](Picture& p) { p.opacity = {128, 128}; },
       OnePass("blend 1,128", "bright 255,255,255", plain)},
      {"additive, subtractive, multiplicative: blend kind + 1", [](Picture& p) { p.blend = {3, 3}; },
       OnePass("blend 4,255", "bright 255,255,255", plain)},
      {"settled at opacity 0: nothing", [](Picture& p) { p.opacity = {0, 0}; }, {}},
      {"in transition toward opacity 0: the falling parameter",
       [](Picture& p) {
         // 255 x 5 / 10 is 127.5, cut to 127. A picture whose target opacity is 0 must go on
         // drawing until the transition ends, unlike the settled one above.
         p.opacity = {0, 255};
         p.remaining = 5;
       },
       OnePass("blend 1,127", "bright 255,255,255", plain)},
      {"in transition: the box between start and target",
       [](Picture& p) {
         // Halfway from 0 to 100 gives 50, and the right edge follows at 50 + 64 = 114. Blend mode
         // 1 is expected although the opacity is 255: the shortcut to mode 0 holds for settled
         // pictures.
         p.x = {100, 0};
         p.remaining = 5;
       },
       OnePass("blend 1,255", "bright 255,255,255", "stretched 50,20,114,52 g11")},
      // 3 of 10 left: three tenths of the way from the target corner back
      // to the start corner. Target corner (100 - 64 x 2, 80 - 32) by the
      // bottom-right anchor at the current size and the target zooms; start
      // corner (0 - 16, 0 - 8) by the centre of the 32 x 16 start size:
      // (-28 + 3.6, 48 - 16.8). x2 adds the width at the zoom now (170).
      {"in transition, 3 of 10 left: each end by its own anchor, size and zooms",
       [](Picture& p) {
         // The corner comes to (-24.4, 31.2), drawn at -24,31. The width 64 x 1.7 = 108.8 is cut
         // to 108 before it is added to the uncut corner: -24.4 + 108 = 83.6 gives 83, where
         // adding 108.8 would give 84. The lower edge is 31.2 + 32 = 63.2, so 63.
         p.anchor = 4;
         p.previousAnchor = 1;
         p.x = {100, 0};
         p.y = {80, 0};
         p.zoomX = {200, 100};
         p.previousCellWidth = 32;
         p.previousCellHeight = 16;
         p.remaining = 3;
       },
       OnePass("blend 1,255", "bright 255,255,255", "stretched -24,31,83,63 g11")},
      {"erasing: the target opacity fading with the countdown",
       [](Picture& p) {
         // Both ends of the opacity are 200, so an ordinary transition would stay at 200. The
         // expected 100 is 200 x 5 / 10, which shows that an erase fades to nothing by itself.
         p.erasing = 1;
         p.opacity = {200, 200};
         p.remaining = 5;
       },
       OnePass("blend 1,100", "bright 255,255,255", plain)},
      {"a tone of -255 red darkens in one pass", [](Picture& p) { p.colourTarget = {-255, 0, 0}; },
       OnePass("blend 0,255", "bright 0,255,255", plain)},
      {"a tone of +100 red adds a second pass", [](Picture& p) { p.colourTarget = {100, 0, 0}; },
       {"blend 0,255", "bright 255,255,255", plain, "blend 2,255", "bright 100,0,0", plain, "blend 0,255",
        "bright 255,255,255"}},
      {"an erase with a colour start above 0 adds the second pass",
       [](Picture& p) {
         // The opacity is 255 x 5 / 10, cut to 127, and both passes use it. The green tone is on
         // its way from 50 to 0, so half of it, 25, is left for the added pass; a tone above 0
         // leaves the first pass at full brightness.
         p.erasing = 1;
         p.remaining = 5;
         p.colourStart = {0, 50, 0};
       },
       {"blend 1,127", "bright 255,255,255", plain, "blend 2,127", "bright 0,25,0", plain, "blend 0,255",
        "bright 255,255,255"}},
      {"mirrored by a negative zoom", [](Picture& p) { p.zoomX = {-100, -100}; },
       OnePass("blend 0,255", "bright 255,255,255", "stretched 10,20,-54,52 g11")},
      {"anchor 1: the centre", [](Picture& p) { p.anchor = p.previousAnchor = 1; },
       OnePass("blend 0,255", "bright 255,255,255", "stretched -22,4,42,36 g11")},
      {"anchor 7 as anchor 3", [](Picture& p) { p.anchor = p.previousAnchor = 7; },
       OnePass("blend 0,255", "bright 255,255,255", "stretched -54,20,10,52 g11")},
      {"anchor -2 as anchor 0", [](Picture& p) { p.anchor = p.previousAnchor = -2; },
       OnePass("blend 0,255", "bright 255,255,255", plain)},
      {"pattern 3: the third cell", [](Picture& p) { p.pattern = {3, 3}; },
       OnePass("blend 0,255", "bright 255,255,255", "stretched 10,20,74,52 g13")},
      {"pattern 0: no cell, nothing", [](Picture& p) { p.pattern = {0, 0}; }, {}},
      {"pattern past the cells: nothing", [](Picture& p) { p.pattern = {4, 4}; }, {}},
      {"no cells: nothing", [](Picture& p) { p.cells.clear(); }, {}},
      {"a finished turn from 900 to 0 is still drawn turned", [](Picture& p) { p.angle = {0, 900}; },
       OnePass("blend 0,255", "bright 255,255,255", "rotated 42,36 x1 a0 g11")},
      {"turned at zoom X 200 and Y 50: 200 percent both ways",
       [](Picture& p) {
         // Angles count tenths of a degree: 900 is 90 degrees, or 1.5708 radians. The rotated draw
         // takes one scale, here the X zoom, and the centre follows it in both directions: 10 + 64
         // x 2 / 2 = 74 and 20 + 32 x 2 / 2 = 52. With the Y zoom of 50 the centre would lie at
         // 28.
         p.angle = {900, 900};
         p.zoomX = {200, 200};
         p.zoomY = {50, 50};
       },
       OnePass("blend 0,255", "bright 255,255,255", "rotated 74,52 x2 a1.5708 g11")},
      {"turned half way, zoom and angle by the value rule",
       [](Picture& p) {
         // Halfway, the zoom is 150 and the angle 900. The centre lies midway between the target's
         // (74, 52) and the start's (42, 36), at (58, 44).
         p.angle = {1800, 0};
         p.zoomX = p.zoomY = {200, 100};
         p.remaining = 5;
       },
       OnePass("blend 1,255", "bright 255,255,255", "rotated 58,44 x1.5 a1.5708 g11")},
      // Target centre (110 + 64, 20 + 32), start centre (10 + 32, 20 + 16):
      // (174 - 39.6, 52 - 4.8); zoom 170, angle 1260.
      {"turned, 3 of 10 left: centre, zoom and angle nearer the target",
       [](Picture& p) {
         // The centre (134.4, 47.2) is cut to 134,47, and 126 degrees are 2.19911 radians.
         p.x = {110, 10};
         p.angle = {1800, 0};
         p.zoomX = p.zoomY = {200, 100};
         p.remaining = 3;
       },
       OnePass("blend 1,255", "bright 255,255,255", "rotated 134,47 x1.7 a2.19911 g11")},
      {"the offset and the shake move the box",
       [](Picture& p) {
         // Kind 2 is the offset, and its (4, 6) accounts for the whole step from 10,20 to 14,26.
         ApplyPictureEffect(p, 2, 4, 6, 0, 0);
         ApplyPictureEffect(p, 3, 2, 0, 1, 2);
       },
       OnePass("blend 0,255", "bright 255,255,255", "stretched 14,26,78,58 g11")},
      {"the zoom about a point",
       [](Picture& p) { ApplyPictureEffect(p, 4, 0, 0, 200, 0); },
       OnePass("blend 0,255", "bright 255,255,255", "stretched 20,40,148,104 g11")},
      {"a window frame: nine draws, corners at their size",
       [](Picture& p) {
         // The nine cells run row by row, so 21, 23, 27 and 29 are the corners. The size 100 x 50
         // is the outer one: the 8-pixel corners leave 100 - 16 = 84 by 50 - 16 = 34 for the
         // stretched middle. In a row the two ends are drawn before the middle.
         p.windowPicture = 1;
         p.cells = {21, 22, 23, 24, 25, 26, 27, 28, 29};
         p.cellWidth = p.cellHeight = 8;
         p.sizeX = 100;
         p.sizeY = 50;
       },
       {"blend 0,255", "bright 255,255,255", "stretched 10,20,18,28 g21", "stretched 102,20,110,28 g23",
        "stretched 18,20,102,28 g22", "stretched 10,28,18,62 g24", "stretched 102,28,110,62 g26",
        "stretched 18,28,102,62 g25", "stretched 10,62,18,70 g27", "stretched 102,62,110,70 g29",
        "stretched 18,62,102,70 g28", "blend 0,255", "bright 255,255,255"}},
      {"a window frame of fewer than nine cells: nothing", [](Picture& p) { p.windowPicture = 1; }, {}},
  };
  // clang-format on
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new picture for every row keeps one case's changes out of the next.
    Picture p = Settled();
    c.change(p);
    EXPECT_EQ(Recorded([&] { DrawPicture(p); }), c.calls);
  }
}

TEST(PictureDraw, TheDisplayScaleMultipliesTheCoordinates) {
  // This is a global that PlacePicture and DrawPicture read, so both recordings have to be made
  // before it is put back.
  DisplayScale = 2;
  Picture p = Settled();
  const std::vector<std::string> calls = Recorded([&] { DrawPicture(p); });
  p.angle = {900, 900};
  const std::vector<std::string> turned = Recorded([&] { DrawPicture(p); });
  // Restored ahead of the checks, since later tests expect a scale of 1.
  DisplayScale = 1;
  // Both corners are doubled, (10, 20, 74, 52) to (20, 40, 148, 104). For the turned picture the
  // centre (42, 36) doubles, and the scale grows with it from 1 to 2.
  EXPECT_EQ(calls, OnePass("blend 0,255", "bright 255,255,255", "stretched 20,40,148,104 g11"));
  EXPECT_EQ(turned, OnePass("blend 0,255", "bright 255,255,255", "rotated 84,72 x2 a1.5708 g11"));
}

TEST(PictureDraw, LayersDrawTheirNumbersInListOrder) {
  PictureList list;
  // The numbers sit on both sides of the layer borders: -1 against 0, and 99999 against 100000.
  for (int32_t n : {-5, -1, 0, 99999, 100000}) {
    Picture p = Settled(n);
    p.cells = {1000 + n};  // a graph named after the number
    list.pictures.push_back(p);
  }
  // A new recorder per layer, so that the draws of one layer are not counted in the next.
  const auto graphs = [&](int layer) {
    DrawRecorder recorder(false);
    DrawPictureLayer(list, layer);
    std::vector<int> drawn;
    for (const RecordedDrawCall& call : recorder.Draws()) drawn.push_back(call.graph());
    return drawn;
  };
  // Negative numbers belong to layer -1, 0 to 99999 to layer 0, and 100000 to layer 1.
  EXPECT_EQ(graphs(-1), (std::vector<int>{995, 999}));
  EXPECT_EQ(graphs(0), (std::vector<int>{1000, 100999}));
  EXPECT_EQ(graphs(1), (std::vector<int>{101000}));
  EXPECT_TRUE(graphs(2).empty());
}

TEST(PictureDraw, AStringPicturesOriginAndScales) {
  DisplayScale = 2;
  Picture p = Settled();
  p.stringPicture = 1;
  p.cellWidth = p.previousCellWidth = 40;
  p.cellHeight = p.previousCellHeight = 20;
  p.x = {100, 100};
  p.y = {50, 50};
  p.anchor = p.previousAnchor = 1;
  p.zoomX = {200, 200};
  p.zoomY = {50, 50};
  // The geometry is checked directly, without draw calls. The zoomed text is 80 x 10, so its
  // centred corner is (100 - 40, 50 - 5) = (60, 45), doubled by the display scale to (120, 90).
  // The text scales hold the zoom alone, without the display scale.
  PictureGeometry g = PlacePicture(p, EffectsNow(p));
  EXPECT_EQ(g.originX, 120);
  EXPECT_EQ(g.originY, 90);
  EXPECT_DOUBLE_EQ(g.textScaleX, 2.0);
  EXPECT_DOUBLE_EQ(g.textScaleY, 0.5);
  // Zoomed about the screen's corner to 200 percent and offset by (3, 4).
  ApplyPictureEffect(p, 4, 0, 0, 200, 0);
  // The offset is added after the zoom whatever the order of these two calls: 60 x 2 + 3 = 123 and
  // 45 x 2 + 4 = 94, doubled to 246 and 188. Zooming the offset as well would give 252 for x.
  ApplyPictureEffect(p, 2, 3, 4, 0, 0);
  g = PlacePicture(p, EffectsNow(p));
  DisplayScale = 1;
  EXPECT_EQ(g.originX, 246);
  EXPECT_EQ(g.originY, 188);
  EXPECT_DOUBLE_EQ(g.textScaleX, 4.0);
  EXPECT_DOUBLE_EQ(g.textScaleY, 1.0);
  EXPECT_FALSE(g.rotated);
}

}  // namespace
