#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/text_draw.h"
#include "engine/graphics/text/text_render.h"
#include "tests/support/graphics/started_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "Ag漢字" in Shift-JIS.
const std::string kText = "Ag\x8A\xBF\x8E\x9A";

// A font of the default face at size 16; with cache 0 its cache is the
// strip, else the texture cache the Direct3D path gives it.
int MakeFont(int type, int edgeSize, bool textureCache) {
  const int use3D = GraphicsState.use3D;
  GraphicsState.use3D = textureCache ? 1 : 0;
  const int font = CreateFontToHandle(nullptr, 16, -1, type, -1, edgeSize, 0, -1, -1);
  GraphicsState.use3D = use3D;
  EXPECT_EQ(LookupFontRecord(font)->textureCache, textureCache ? 1 : 0);
  return font;
}

// What the strip's rules write for the text at (x, y) into a black image
// of the screen's size and format, as 0x00RRGGBB.
std::vector<uint32_t> StripRgb(int font, int x, int y, int vertical, uint32_t colour, uint32_t edge) {
  MEMIMG image{};
  InitSoftImage(&image, 640, 480, -1, 0, 1, 0, 0, 0);
  FillMemImgRect(&image, nullptr, 0);
  RenderTextCore(TextRenderMode::Draw, x, y, 0, 1.0, 1.0, kText.c_str(), colour, &image, nullptr, 1, font, edge, -1,
                 vertical, nullptr);
  std::vector<uint32_t> rgb;
  for (int row = 0; row < 480; ++row)
    for (int column = 0; column < 640; ++column)
      rgb.push_back(reinterpret_cast<const uint32_t*>(image.pixels + row * image.pitch)[column] & 0xFFFFFF);
  ReleaseMemImg(&image);
  return rgb;
}

std::vector<uint32_t> ScreenRgb(StartedScreen& screen) {
  FlushCurrentVertexBatch();
  EndSceneCurrentDevice();
  std::vector<uint32_t> rgb;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) rgb.push_back(screen.Rgb(x, y));
  return rgb;
}

int Lit(const std::vector<uint32_t>& pixels) {
  int lit = 0;
  for (const uint32_t v : pixels) lit += v != 0;
  return lit;
}

// Plain and edged glyphs drawn from the texture cache through Direct3D
// land on the pixels, in the colours, that the strip's rules give them:
// the edge first in the edge colour, the glyph over it in the text colour,
// horizontal and turned.
TEST(Direct3DText, GlyphsFromTheTextureCacheMatchTheStrip) {
  StartedScreen screen(32, ScreenPath::Direct3D);
  ASSERT_TRUE(screen.Started());
  struct Case {
    const char* name;
    int type, edgeSize, vertical;
  } cases[] = {
      {"plain", 0, -1, 0}, {"edged", 1, 1, 0}, {"wide edge", 1, 3, 0}, {"turned", 0, -1, 1}, {"turned edged", 1, 2, 1},
  };
  const uint32_t white = PackScreenColor(255, 255, 255), red = PackScreenColor(255, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int texture = MakeFont(c.type, c.edgeSize, true);
    const int strip = MakeFont(c.type, c.edgeSize, false);
    ASSERT_EQ(EraseDrawScreen(), 0);
    ASSERT_EQ(DrawTextWithFont(30, 40, kText.c_str(), white, texture, red, c.vertical), 0);
    const std::vector<uint32_t> expected = StripRgb(strip, 30, 40, c.vertical, white, red);
    const std::vector<uint32_t> drawn = ScreenRgb(screen);
    EXPECT_GT(Lit(expected), 50);
    int mismatches = 0;
    for (size_t i = 0; i < drawn.size(); ++i) mismatches += drawn[i] != expected[i];
    EXPECT_EQ(mismatches, 0);
    FreeFontHandle(texture);
    FreeFontHandle(strip);
  }
}

// In blend mode 3 the text is taken away from the screen: white text on
// grey leaves black glyphs; the rest of the affected rectangle, inverted
// twice, keeps its grey.
TEST(Direct3DText, SubtractModeTakesTheTextAwayFromTheScreen) {
  StartedScreen screen(32, ScreenPath::Direct3D);
  ASSERT_TRUE(screen.Started());
  const int texture = MakeFont(0, -1, true);
  const int strip = MakeFont(0, -1, false);
  const uint32_t grey = 0x808080;
  ASSERT_EQ(FillRectangle(0, 0, 640, 480, PackScreenColor(0x80, 0x80, 0x80)), 0);
  ASSERT_EQ(SetBlendModeAndParam(3, 255), 0);
  ASSERT_EQ(DrawTextWithFont(30, 40, kText.c_str(), PackScreenColor(255, 255, 255), texture, 0, 0), 0);
  EXPECT_EQ(GraphicsState.blendMode, 3);
  SetBlendModeAndParam(0, 255);
  const std::vector<uint32_t> glyphs = StripRgb(strip, 30, 40, 0, PackScreenColor(255, 255, 255), 0);
  const std::vector<uint32_t> drawn = ScreenRgb(screen);
  int mismatches = 0;
  for (size_t i = 0; i < drawn.size(); ++i) mismatches += drawn[i] != (glyphs[i] != 0 ? 0u : grey);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(Lit(glyphs), 50);
}

// A drawable texture graph selected as the draw screen takes draws and
// text; drawn onto the back screen, it shows them there.
TEST(Direct3DText, TextDrawnIntoADrawableTextureGraphReachesTheBackScreen) {
  StartedScreen screen(32, ScreenPath::Direct3D);
  ASSERT_TRUE(screen.Started());
  const int texture = MakeFont(0, -1, true);
  const int strip = MakeFont(0, -1, false);
  GraphicsState.drawableGraphs = 1;
  const int graph = CreateBlankGraph(128, 64, 0);
  GraphicsState.drawableGraphs = 0;
  ASSERT_GT(graph, 0);
  ASSERT_EQ(LookupGraph(graph)->format.texture, 1);
  ASSERT_EQ(LookupGraph(graph)->format.drawValid, 1);
  ASSERT_EQ(SelectDrawScreen(graph), 0);
  ASSERT_EQ(FillRectangle(0, 0, 128, 64, PackScreenColor(0, 0, 255)), 0);
  ASSERT_EQ(DrawTextWithFont(4, 8, kText.c_str(), PackScreenColor(255, 255, 255), texture, 0, 0), 0);
  ASSERT_EQ(SelectDrawScreen(kBackScreen), 0);
  ASSERT_EQ(EraseDrawScreen(), 0);
  ASSERT_EQ(DrawGraphAtPoint(100, 50, graph, 0), 0);
  const std::vector<uint32_t> glyphs = StripRgb(strip, 104, 58, 0, PackScreenColor(255, 255, 255), 0);
  const std::vector<uint32_t> drawn = ScreenRgb(screen);
  int mismatches = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + x;
      const bool inside = x >= 100 && x < 228 && y >= 50 && y < 114;
      const uint32_t want = !inside ? 0u : glyphs[i] != 0 ? 0xFFFFFFu : 0x0000FFu;
      mismatches += drawn[i] != want;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(Lit(glyphs), 50);
}

}  // namespace
