#include "platform/d3d/d3d_raster.h"

#include "tests/platform/d3d/d3d_raster_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr RasterFormat k32 = RasterFormat::kX8R8G8B8;
constexpr RasterFormat k16 = RasterFormat::kR5G6B5;

// Which pixels of the target differ from the fill, as rows of '.' and '#'.
std::string Coverage(const RasterImage& image, uint32_t fill = 0) {
  std::string rows;
  for (int y = 0; y < image.surface.height; ++y) {
    for (int x = 0; x < image.surface.width; ++x) rows += image.At(x, y) == fill ? '.' : '#';
    rows += '\n';
  }
  return rows;
}

// A state that adds the diffuse colour to the target, so that a pixel drawn
// twice shows twice the value.
RasterState CountingState(int width, int height) {
  RasterState state = PlainRasterState(width, height);
  state.alphaBlendEnable = true;
  state.srcBlend = D3DBLEND_ONE;
  state.destBlend = D3DBLEND_ONE;
  return state;
}

TEST(D3DRaster, PixelWidensByBitReplicationAndPacksKeepingTheTopBits) {
  struct Case {
    RasterFormat format;
    uint32_t raw, argb;
  } cases[] = {
      {RasterFormat::kR5G6B5, 0xF800, 0xFFFF0000},       {RasterFormat::kR5G6B5, 0x0841, 0xFF080808},
      {RasterFormat::kR5G6B5, 0x7BEF, 0xFF7B7D7B},       {RasterFormat::kA4R4G4B4, 0x8F3C, 0x88FF33CC},
      {RasterFormat::kA1R5G5B5, 0x7FFF, 0x00FFFFFF},     {RasterFormat::kA1R5G5B5, 0x8000, 0xFF000000},
      {RasterFormat::kX1R5G5B5, 0x0000, 0xFF000000},     {RasterFormat::kX8R8G8B8, 0x12345678, 0xFF345678},
      {RasterFormat::kA8R8G8B8, 0x12345678, 0x12345678},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WidenPixel(c.format, c.raw), c.argb) << std::hex << c.raw;
    EXPECT_EQ(PackPixel(c.format, c.argb), c.format == RasterFormat::kX8R8G8B8 ? c.raw & 0xFFFFFF : c.raw)
        << std::hex << c.raw;
  }
  EXPECT_EQ(PackPixel(RasterFormat::kR5G6B5, 0xFF0F070F), 0x0821u) << "the low bits are dropped";
  EXPECT_EQ(PackPixel(RasterFormat::kA4R4G4B4, 0x7F1F2F3F), 0x7123u);
}

// Pixel centres lie at whole coordinates and the top and left edges own the
// centres on them: a quad from (a, b) to (c, d) covers the columns whose
// centre x satisfies a <= x < c, and likewise the rows.
TEST(D3DRaster, QuadsCoverThePixelCentresByTheTopLeftRule) {
  struct Case {
    float left, top, right, bottom;
    const char* rows;
  } cases[] = {
      {-0.5f, -0.5f, 3.5f, 1.5f, "####..\n####..\n......\n"}, {0.0f, 0.0f, 4.0f, 2.0f, "####..\n####..\n......\n"},
      {0.5f, 0.5f, 4.5f, 2.5f, "......\n.####.\n.####.\n"},   {0.6f, 0.4f, 4.4f, 2.4f, "......\n.####.\n.####.\n"},
      {0.5f, 0.5f, 0.9f, 2.5f, "......\n......\n......\n"},   {1.0f, 1.0f, 2.0f, 2.0f, "......\n.#....\n......\n"},
      {4.0f, 2.0f, 1.0f, 0.0f, ".###..\n.###..\n......\n"},  // corners given in reverse
  };
  for (const Case& c : cases) {
    RasterImage target(6, 3, k32);
    RasterVertices quad(kRasterColorVertex);
    quad.Quad(c.left, c.top, c.right, c.bottom, 0xFF010101);
    ASSERT_EQ(DrawRasterList(CountingState(6, 3), target, quad), DD_OK);
    EXPECT_EQ(Coverage(target), c.rows) << c.left << "," << c.top << " " << c.right << "," << c.bottom;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_LE(target.At(x, y), 0x010101u) << "drawn twice at " << x << "," << y;
  }
}

// A fan of triangles around an off-centre point at fractional positions: the
// shared edges give every covered pixel to exactly one triangle.
TEST(D3DRaster, TrianglesSharingEdgesDrawEachPixelOnce) {
  RasterImage target(16, 16, k32);
  float cx = 7.3f, cy = 8.6f;
  float ring[][2] = {{0.2f, 0.7f}, {15.6f, 0.1f}, {15.9f, 15.3f}, {8.5f, 15.5f}, {0.0f, 12.25f}};
  RasterVertices fan(kRasterColorVertex);
  for (int i = 0; i < 5; ++i) {
    const float* a = ring[i];
    const float* b = ring[(i + 1) % 5];
    fan.Add(cx, cy, 0xFF010101).Add(a[0], a[1], 0).Add(b[0], b[1], 0);
  }
  ASSERT_EQ(DrawRasterList(CountingState(16, 16), target, fan), DD_OK);
  int covered = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      ASSERT_LE(target.At(x, y), 0x010101u) << x << "," << y;
      covered += target.At(x, y) != 0;
    }
  EXPECT_GT(covered, 180);
}

// Texel centres at (i + 0.5) / size: a quad whose corners lie half a pixel
// before the pixel centres copies the texture one to one, into 16- and
// 32-bit targets; u and v beyond 0..1 are clamped to the edge texels.
TEST(D3DRaster, PointSamplingCopiesOneToOneAndClamps) {
  for (RasterFormat format : {k32, k16}) {
    RasterImage texels(4, 3, RasterFormat::kA8R8G8B8);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) texels.Set(x, y, 0xFF000000u | (x * 0x40 + 0x1F) << 16 | (y * 0x50 + 0x0F) << 8);
    RasterTexture texture{texels.surface};
    RasterImage target(6, 5, format);
    RasterVertices quad(kRasterTexturedVertex);
    quad.Quad(0.5f, 0.5f, 4.5f, 3.5f, 0xFFFFFFFF);
    ASSERT_EQ(DrawRasterList(PlainRasterState(6, 5, &texture), target, quad), DD_OK);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(target.At(x + 1, y + 1), PackPixel(format, texels.At(x, y))) << x << "," << y;
    EXPECT_EQ(target.At(0, 0), 0u);

    // u from -1 to 2 over six pixels: texel floor(u x 4) clamped to 0..3.
    RasterImage wide(6, 1, format);
    RasterVertices stretched(kRasterTexturedVertex);
    stretched.Add(-0.5f, -0.5f, 0, -1, 0).Add(5.5f, -0.5f, 0, 2, 0).Add(-0.5f, 0.5f, 0, -1, 0.2f);
    stretched.Add(5.5f, 0.5f, 0, 2, 0.2f).Add(-0.5f, 0.5f, 0, -1, 0.2f).Add(5.5f, -0.5f, 0, 2, 0);
    ASSERT_EQ(DrawRasterList(PlainRasterState(6, 1, &texture), wide, stretched), DD_OK);
    // Pixel x samples u = -1 + 3 (x + 0.5) / 6: -0.75, -0.25, 0.25, 0.75, 1.25, 1.75.
    int expected[6] = {0, 0, 1, 3, 3, 3};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(wide.At(x, 0), PackPixel(format, texels.At(expected[x], 0))) << x;
  }
}

// Bilinear taps at u x size - 0.5 with weights in 1/256.
TEST(D3DRaster, BilinearWeighsTheTwoNearestTexelsInSteps_of_1_256) {
  RasterImage texels(2, 1, RasterFormat::kA8R8G8B8);
  texels.Set(0, 0, 0xFF000000);
  texels.Set(1, 0, 0xFFFF00C8);
  RasterTexture texture{texels.surface};
  RasterState state = PlainRasterState(4, 1, &texture);
  state.stages[0].magFilter = D3DTFG_LINEAR;
  state.stages[0].minFilter = D3DTFN_LINEAR;
  RasterImage target(4, 1, k32);
  RasterVertices quad(kRasterTexturedVertex);
  quad.Quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF);
  ASSERT_EQ(DrawRasterList(state, target, quad), DD_OK);
  // Pixel x: u = (x + 0.5) / 4, tap position 2u - 0.5 = -0.25, 0.25, 0.75,
  // 1.25; weights of texel 1: clamped 0 (tap -1 and 0 both read texel 0),
  // 64, 192, and texel 1 on both taps.
  uint32_t expected[4] = {0x000000, 0x3F0032, 0xBF0096, 0xFF00C8};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(target.At(x, 0), expected[x]) << x;
}

// The stage chain: MODULATE takes floor(a x b / 255); without a texture
// TEXTURE reads the diffuse colour, so a box drawn after a sprite, with the
// sprite's stage still set, keeps its own colour.
TEST(D3DRaster, StagesModulateAndReadTheDiffuseWithoutTexture) {
  RasterImage texels(1, 1, RasterFormat::kA8R8G8B8, 0xFF8040FF);
  RasterTexture texture{texels.surface};
  RasterState state = PlainRasterState(2, 1, &texture);
  state.stages[0].colorOp = D3DTOP_MODULATE;
  state.stages[0].colorArg2 = D3DTA_DIFFUSE;
  RasterImage target(2, 1, k32);
  RasterVertices sprite(kRasterTexturedVertex);
  sprite.Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0xFF40C0FF);
  ASSERT_EQ(DrawRasterList(state, target, sprite), DD_OK);
  EXPECT_EQ(target.At(0, 0), (0x80 * 0x40 / 255u) << 16 | (0x40 * 0xC0 / 255u) << 8 | 0xFFu);

  state.stages[0].texture = nullptr;
  RasterVertices box(kRasterColorVertex);
  box.Quad(0.5f, -0.5f, 1.5f, 0.5f, 0xFF123456);
  ASSERT_EQ(DrawRasterList(state, target, box), DD_OK);
  EXPECT_EQ(target.At(1, 0), (0x12 * 0x12 / 255u) << 16 | (0x34 * 0x34 / 255u) << 8 | 0x56 * 0x56 / 255u)
      << "MODULATE of TEXTURE and DIFFUSE, both the diffuse";
  state.stages[0].colorOp = D3DTOP_SELECTARG1;
  ASSERT_EQ(DrawRasterList(state, target, box), DD_OK);
  EXPECT_EQ(target.At(1, 0), 0x123456u);
}

// Flat shading takes each triangle's first vertex; Gouraud interpolates.
TEST(D3DRaster, FlatShadingTakesTheFirstVertexOfEachTriangle) {
  RasterImage target(4, 1, k32);
  RasterState state = PlainRasterState(4, 1);
  RasterVertices strip(kRasterColorVertex);
  strip.Add(-0.5f, -0.5f, 0xFF0000FF).Add(-0.5f, 0.5f, 0xFF00FF00).Add(3.5f, -0.5f, 0xFFFF0000);
  strip.Add(3.5f, 0.5f, 0xFFFFFFFF);
  ASSERT_EQ(DrawRasterList(state, target, strip, D3DPT_TRIANGLESTRIP), DD_OK);
  // The diagonal from (-0.5, 0.5) to (3.5, -0.5) passes y = 0 at x = 1.5:
  // centres 0 and 1 lie in the first triangle, 2 and 3 in the second, whose
  // first vertex is strip vertex 1.
  EXPECT_EQ(Coverage(target, 0xFF), "..##\n");
  EXPECT_EQ(target.At(2, 0), 0x00FF00u);

  state.shadeMode = D3DSHADE_GOURAUD;
  RasterImage smooth(4, 1, k32);
  RasterVertices ramp(kRasterColorVertex);
  ramp.Add(-0.5f, -0.5f, 0xFF000000).Add(3.5f, -0.5f, 0xFF0000FF).Add(-0.5f, 0.5f, 0xFF000000);
  ramp.Add(3.5f, 0.5f, 0xFF0000FF).Add(-0.5f, 0.5f, 0xFF000000).Add(3.5f, -0.5f, 0xFF0000FF);
  ASSERT_EQ(DrawRasterList(state, smooth, ramp), DD_OK);
  // Blue at x + 0.5 quarters of the way: 255 x (1, 3, 5, 7) / 8 rounded.
  uint32_t blue[4] = {32, 96, 159, 223};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(smooth.At(x, 0), blue[x]) << x;
}

// floor((s x fs + d x fd) / 255) per channel, clamped, for the factor pairs
// the blend modes use; 16-bit targets widen the destination and keep the top
// bits of the result.
TEST(D3DRaster, BlendFactorsOverTheTarget) {
  struct Case {
    D3DBLEND src, dest;
    uint32_t source, target, result;
  } cases[] = {
      {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80C86400, 0x6432FF, 0x964B7F},
      {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x80C86400, 0x6432FF, 0xC864FF},
      {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFFC86400, 0x6432FF, 0xFF96FF},
      {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, 0xFFFFFFFF, 0x6432FF, 0x9BCD00},
      {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0xFFC86400, 0x6432FF, 0x4E1300},
      {D3DBLEND_ZERO, D3DBLEND_ONE, 0xFFC86400, 0x6432FF, 0x6432FF},
      {D3DBLEND_ONE, D3DBLEND_ZERO, 0x00C86400, 0x6432FF, 0xC86400},
  };
  for (const Case& c : cases) {
    for (RasterFormat format : {k32, k16}) {
      uint32_t start = PackPixel(format, 0xFF000000 | c.target);
      RasterImage target(1, 1, format, start);
      RasterState state = PlainRasterState(1, 1);
      state.alphaBlendEnable = true;
      state.srcBlend = c.src;
      state.destBlend = c.dest;
      RasterVertices quad(kRasterColorVertex);
      quad.Quad(-0.5f, -0.5f, 0.5f, 0.5f, c.source);
      ASSERT_EQ(DrawRasterList(state, target, quad), DD_OK);
      uint32_t widened = WidenPixel(format, start);
      EXPECT_EQ(target.At(0, 0), PackPixel(format, BlendPixel(state, c.source, widened)));
      if (format == k32) {
        EXPECT_EQ(target.At(0, 0), c.result) << std::hex << c.source << " over " << c.target;
      }
    }
  }
}

// Subtraction drawn as three blends: a white box under (INVDESTCOLOR, ZERO)
// inverts the target, the source is added by its alpha under (SRCALPHA, ONE),
// and a second white box inverts again: destination - floor(source x alpha /
// 255), at least 0.
TEST(D3DRaster, InvertAddInvertSubtractsTheSourceTimesItsAlpha) {
  struct Case {
    uint32_t source, target, result;
  } cases[] = {
      {0xFF204080, 0x806040, 0x602000},
      {0x80204080, 0x806040, 0x704000},
      {0x00FFFFFF, 0x806040, 0x806040},
      {0xFFFFFFFF, 0x806040, 0x000000},
  };
  for (const Case& c : cases) {
    RasterImage target(1, 1, k32, c.target);
    RasterState state = PlainRasterState(1, 1);
    state.alphaBlendEnable = true;
    RasterVertices white(kRasterColorVertex), source(kRasterColorVertex);
    white.Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFF);
    source.Quad(-0.5f, -0.5f, 0.5f, 0.5f, c.source);
    state.srcBlend = D3DBLEND_INVDESTCOLOR;
    state.destBlend = D3DBLEND_ZERO;
    ASSERT_EQ(DrawRasterList(state, target, white), DD_OK);
    state.srcBlend = D3DBLEND_SRCALPHA;
    state.destBlend = D3DBLEND_ONE;
    ASSERT_EQ(DrawRasterList(state, target, source), DD_OK);
    state.srcBlend = D3DBLEND_INVDESTCOLOR;
    state.destBlend = D3DBLEND_ZERO;
    ASSERT_EQ(DrawRasterList(state, target, white), DD_OK);
    EXPECT_EQ(target.At(0, 0), c.result) << std::hex << c.source << " from " << c.target;
  }
}

// The alpha test drops pixels before depth: ALPHAREF 16 with GREATER keeps
// alpha 17 and drops 16; the colour key drops the raw texel, and neither
// dropped pixel writes depth.
TEST(D3DRaster, AlphaTestAndColourKeyDropPixelsBeforeDepth) {
  RasterImage texels(3, 1, RasterFormat::kA4R4G4B4);
  texels.Set(0, 0, 0x1F00);  // alpha 17
  texels.Set(1, 0, 0x0F00);  // alpha 0
  texels.Set(2, 0, 0xF81F);  // the key
  RasterTexture texture{texels.surface, true, 0xF81F, 0xF81F};
  RasterState state = PlainRasterState(3, 1, &texture);
  state.alphaTestEnable = true;
  state.alphaRef = 0;
  state.alphaFunc = D3DCMP_GREATER;
  state.colorKeyEnable = true;
  state.zEnable = true;
  RasterImage target(3, 1, k32, 0x777777);
  RasterDepth depth(3, 1, 0xFFFF);
  RasterVertices quad(kRasterTexturedVertex);
  quad.Quad(-0.5f, -0.5f, 2.5f, 0.5f, 0xFFFFFFFF, 0.25f);
  ASSERT_EQ(DrawRasterList(state, target, quad, D3DPT_TRIANGLELIST, &depth), DD_OK);
  EXPECT_EQ(target.At(0, 0), 0xFF0000u);
  EXPECT_EQ(target.At(1, 0), 0x777777u);
  EXPECT_EQ(target.At(2, 0), 0x777777u);
  EXPECT_EQ(depth.At(0, 0), 16384) << "round(0.25 x 65535)";
  EXPECT_EQ(depth.At(1, 0), 0xFFFF);
  EXPECT_EQ(depth.At(2, 0), 0xFFFF);

  // Alpha 17 passes GREATER 16, alpha 16 does not.
  RasterImage edge(2, 1, RasterFormat::kA8R8G8B8);
  edge.Set(0, 0, 0x11FFFFFF);
  edge.Set(1, 0, 0x10FFFFFF);
  RasterTexture edgeTexture{edge.surface};
  RasterState tested = PlainRasterState(2, 1, &edgeTexture);
  tested.alphaTestEnable = true;
  tested.alphaRef = 16;
  tested.alphaFunc = D3DCMP_GREATER;
  RasterImage out(2, 1, k32);
  RasterVertices pair(kRasterTexturedVertex);
  pair.Quad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF);
  ASSERT_EQ(DrawRasterList(tested, out, pair), DD_OK);
  EXPECT_EQ(Coverage(out), "#.\n");
}

// Z = round(z x 65535) under LESSEQUAL: equal depth passes, a farther one
// does not; without ZWRITEENABLE the buffer keeps its values.
TEST(D3DRaster, DepthTestsAndWritesSixteenBitValues) {
  struct Case {
    float first, second;
    bool write;
    uint32_t colour;
    uint16_t depth;
  } cases[] = {
      {0.5f, 0.5f, true, 0x0000FF, 32768},
      {0.5f, 0.6f, true, 0x00FF00, 32768},
      {0.5f, 0.4f, true, 0x0000FF, 26214},
      {0.5f, 0.6f, false, 0x0000FF, 0xFFFF},
  };
  for (const Case& c : cases) {
    RasterState state = PlainRasterState(1, 1);
    state.zEnable = true;
    state.zWriteEnable = c.write;
    RasterImage target(1, 1, k32);
    RasterDepth depth(1, 1, 0xFFFF);
    RasterVertices first(kRasterColorVertex), second(kRasterColorVertex);
    first.Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0xFF00FF00, c.first);
    second.Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0xFF0000FF, c.second);
    ASSERT_EQ(DrawRasterList(state, target, first, D3DPT_TRIANGLELIST, &depth), DD_OK);
    ASSERT_EQ(DrawRasterList(state, target, second, D3DPT_TRIANGLELIST, &depth), DD_OK);
    EXPECT_EQ(target.At(0, 0), c.colour) << c.first << " then " << c.second;
    EXPECT_EQ(depth.At(0, 0), c.depth) << c.first << " then " << c.second;
  }
}

// The rectangle outline as the library sends it: four lines with ends a
// tenth short or nine tenths long, rounded to whole pixels, the last pixel
// of each line left out: every outline pixel is drawn once.
TEST(D3DRaster, LinesDrawTheOutlineOnceLeavingOutTheLastPixel) {
  RasterImage target(7, 6, k32);
  float x1 = 1, y1 = 1, x2 = 5 - 1, y2 = 5 - 1;
  RasterVertices lines(kRasterColorVertex);
  lines.Add(x1, y1, 0xFF010101).Add(x2 - 0.1f, y1, 0xFF010101);
  lines.Add(x2, y1, 0xFF010101).Add(x2, y2 - 0.1f, 0xFF010101);
  lines.Add(x1, y2, 0xFF010101).Add(x2 + 0.9f, y2, 0xFF010101);
  lines.Add(x1, y1 + 1, 0xFF010101).Add(x1, y2 - 0.1f, 0xFF010101);
  ASSERT_EQ(DrawRasterList(CountingState(7, 6), target, lines, D3DPT_LINELIST), DD_OK);
  EXPECT_EQ(Coverage(target), ".......\n.####..\n.#..#..\n.#..#..\n.####..\n.......\n");
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_LE(target.At(x, y), 0x010101u) << x << "," << y;

  // A slanted line steps along its longer axis, rounding halves onwards.
  RasterImage slant(5, 3, k32);
  RasterVertices one(kRasterColorVertex);
  one.Add(0, 0, 0xFFFFFFFF).Add(4, 2, 0xFFFFFFFF);
  ASSERT_EQ(DrawRasterList(PlainRasterState(5, 3), slant, one, D3DPT_LINELIST), DD_OK);
  EXPECT_EQ(Coverage(slant), "#....\n.##..\n...#.\n");
}

// Coordinates are checked in floating point before they become integers:
// a NaN or infinite vertex draws nothing, huge coordinates are clipped and
// the visible part is drawn, and pixels outside the viewport stay.
TEST(D3DRaster, NaNDrawsNothingHugeCoordinatesClipViewportLimits) {
  float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x0, y0, x1, y1, x2, y2;
    const char* rows;
  } cases[] = {
      {nan, 0, 4, 0, 0, 4, "....\n....\n....\n"},
      {-0.5f, -0.5f, inf, 0, 0, 4, "....\n....\n....\n"},
      {-1e30f, -1e30f, 3e30f, -1e30f, -1e30f, 3e30f, ".##.\n.##.\n.##.\n"},
      {-3e9f, 1.0f, 3e9f, 1.0f, 0.0f, 3e9f, "....\n.##.\n.##.\n"},
  };
  for (const Case& c : cases) {
    RasterImage target(4, 3, k32);
    RasterState state = CountingState(4, 3);
    state.viewportX = 1;
    state.viewportY = 0;
    state.viewportWidth = 2;
    state.viewportHeight = 10;
    RasterVertices tri(kRasterColorVertex);
    tri.Add(c.x0, c.y0, 0xFF010101).Add(c.x1, c.y1, 0).Add(c.x2, c.y2, 0);
    ASSERT_EQ(DrawRasterList(state, target, tri), DD_OK);
    EXPECT_EQ(Coverage(target), c.rows) << c.x0 << "," << c.y0;
  }
}

TEST(D3DRaster, LinesWithNaNDrawNothingAndHugeLinesClip) {
  float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x0, y0, x1, y1;
    const char* rows;
  } cases[] = {
      {nan, 1, 3, 1, "....\n....\n"},        {0, 1, 3, nan, "....\n....\n"},     {-1e20f, 1, 1e20f, 1, "....\n####\n"},
      {2, -1e20f, 2, 1e20f, "..#.\n..#.\n"}, {0, 0, 0.4f, 0.4f, "....\n....\n"},
  };
  for (const Case& c : cases) {
    RasterImage target(4, 2, k32);
    RasterVertices line(kRasterColorVertex);
    line.Add(c.x0, c.y0, 0xFF010101).Add(c.x1, c.y1, 0xFF010101);
    ASSERT_EQ(DrawRasterList(CountingState(4, 2), target, line, D3DPT_LINELIST), DD_OK);
    EXPECT_EQ(Coverage(target), c.rows) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  }
}

TEST(D3DRaster, IndexedStripsAndCullingAndRefusedCalls) {
  // An indexed strip of a quad covers what the listed quad covers.
  RasterVertices corners(kRasterColorVertex);
  corners.Add(3.5f, 1.5f, 0xFF010101).Add(-0.5f, -0.5f, 0xFF010101).Add(3.5f, -0.5f, 0xFF010101);
  corners.Add(-0.5f, 1.5f, 0xFF010101);
  WORD strip[4] = {1, 2, 3, 0};
  RasterImage target(5, 3, k32);
  RasterTarget t{target.surface, {}};
  RasterState state = CountingState(5, 3);
  ASSERT_EQ(RasterDrawIndexedPrimitive(state, t, D3DPT_TRIANGLESTRIP, kRasterColorVertex, corners.data(), 4, strip, 4),
            DD_OK);
  EXPECT_EQ(Coverage(target), "####.\n####.\n.....\n");

  // Culling: counter-clockwise culling keeps a strip whose first triangle
  // runs clockwise on the screen, both of its triangles, and drops it turned.
  struct CullCase {
    DWORD cull;
    WORD order[4];
    const char* rows;
  } culls[] = {
      {D3DCULL_CCW, {1, 2, 3, 0}, "####.\n####.\n.....\n"},
      {D3DCULL_CW, {1, 2, 3, 0}, ".....\n.....\n.....\n"},
      {D3DCULL_CCW, {1, 3, 2, 0}, ".....\n.....\n.....\n"},
      {D3DCULL_CW, {1, 3, 2, 0}, "####.\n####.\n.....\n"},
  };
  for (const CullCase& c : culls) {
    RasterImage culled(5, 3, k32);
    RasterTarget ct{culled.surface, {}};
    RasterState cullState = CountingState(5, 3);
    cullState.cullMode = c.cull;
    ASSERT_EQ(RasterDrawIndexedPrimitive(cullState, ct, D3DPT_TRIANGLESTRIP, kRasterColorVertex, corners.data(), 4,
                                         c.order, 4),
              DD_OK);
    EXPECT_EQ(Coverage(culled), c.rows) << c.cull << " " << c.order[1];
  }

  // Refused: an index past the vertices, another format or primitive type,
  // a target without pixels; nothing is drawn.
  RasterImage untouched(5, 3, k32);
  RasterTarget u{untouched.surface, {}};
  WORD bad[4] = {1, 2, 3, 4};
  EXPECT_EQ(RasterDrawIndexedPrimitive(state, u, D3DPT_TRIANGLESTRIP, kRasterColorVertex, corners.data(), 4, bad, 4),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(RasterDrawPrimitive(state, u, D3DPT_TRIANGLELIST, D3DFVF_XYZRHW, corners.data(), 3), DDERR_INVALIDPARAMS);
  EXPECT_EQ(RasterDrawPrimitive(state, u, D3DPT_TRIANGLEFAN, kRasterColorVertex, corners.data(), 3),
            DDERR_INVALIDPARAMS);
  RasterTarget empty{};
  EXPECT_EQ(RasterDrawPrimitive(state, empty, D3DPT_TRIANGLELIST, kRasterColorVertex, corners.data(), 3),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(Coverage(untouched), ".....\n.....\n.....\n");
}

// A blend-graph block: stage 0 reads the blend graph through coordinate set
// 0 and adds the factor to its alpha, stage 1 takes the image's colour
// through set 1; the alpha test at the threshold keeps the pixels where the
// graph reaches it.
TEST(D3DRaster, TwoStagesReadTheirOwnCoordinateSets) {
  RasterImage graph(4, 1, RasterFormat::kA8R8G8B8);
  for (int x = 0; x < 4; ++x) graph.Set(x, 0, static_cast<uint32_t>(x * 80) << 24);
  RasterImage image(1, 4, RasterFormat::kA8R8G8B8);
  for (int y = 0; y < 4; ++y) image.Set(0, y, 0xFF000000u | (0x40u * (y + 1) - 1) << 8);
  RasterTexture graphTexture{graph.surface}, imageTexture{image.surface};
  RasterState state = PlainRasterState(4, 4, &graphTexture);
  state.stages[0] = {.colorOp = D3DTOP_SELECTARG2,
                     .colorArg1 = D3DTA_TEXTURE,
                     .colorArg2 = D3DTA_DIFFUSE,
                     .alphaOp = D3DTOP_ADD,
                     .alphaArg1 = D3DTA_TEXTURE,
                     .alphaArg2 = D3DTA_TFACTOR,
                     .texCoordIndex = 0,
                     .address = D3DTADDRESS_CLAMP,
                     .texture = &graphTexture};
  state.stages[1] = {.colorOp = D3DTOP_SELECTARG1,
                     .colorArg1 = D3DTA_TEXTURE,
                     .colorArg2 = D3DTA_CURRENT,
                     .alphaOp = D3DTOP_SELECTARG1,
                     .alphaArg1 = D3DTA_CURRENT,
                     .alphaArg2 = D3DTA_CURRENT,
                     .texCoordIndex = 1,
                     .address = D3DTADDRESS_CLAMP,
                     .texture = &imageTexture};
  state.textureFactor = 0x00FFFFFF;
  state.alphaTestEnable = true;
  state.alphaFunc = D3DCMP_GREATEREQUAL;
  state.alphaRef = 128;
  RasterImage target(4, 4, k32);
  RasterVertices quad(kRasterTwoTextureVertex);
  quad.Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
  ASSERT_EQ(DrawRasterList(state, target, quad), DD_OK);
  // Graph alpha per column: 0, 80, 160, 240; rows take the image's green.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target.At(x, y), x >= 2 ? (0x40u * (y + 1) - 1) << 8 : 0u) << x << "," << y;
}

}  // namespace
