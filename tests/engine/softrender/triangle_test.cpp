/*
 * Checks the triangle and quad rasterisers in two ways. Random cases draw the same shape with the
 * rasteriser and with the per-pixel reference, each on its own copy of the destination, and
 * compare the results. Worked examples compare with coverage and colours written out by hand, so
 * that a mistake shared by rasteriser and reference can still show. The rest covers the quad's
 * quick reject, refused input, clipping to a view and edge sums that wrap. The draw state is
 * global, so a test resets it before choosing a blend or area, and the seeds are fixed so that
 * failures repeat.
 */
#include "tests/engine/softrender/draw_cases.h"
#include "tests/engine/softrender/draw_fixtures.h"
#include "tests/engine/softrender/draw_row.h"
#include "tests/engine/softrender/reference.h"
#include "tests/engine/softrender/test_images.h"

#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "engine/softrender/softrender.h"
#include "engine/softrender/triangle_setup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <utility>

using namespace softtest;

namespace {

constexpr int kDestWidth = 26, kDestHeight = 16;
// Lies inside the 26 x 16 destination with a border on all four sides (2 columns left and right, 1
// row above, 2 below), where a write past the clip shows up.
constexpr IntRect kArea = {2, 1, 24, 14};

// Corners around and beyond the area, with ties: now and then a coordinate
// is taken from the other corners. One time in four the texel points follow
// the screen points one to one (an upright unscaled mapping).
TexturedTriangle RandomTriangle(std::mt19937& rng, int width, int height) {
  TexturedTriangle t;
  const bool upright = rng() % 4 == 0;
  const int shiftU = static_cast<int>(rng() % 9) - 4, shiftV = static_cast<int>(rng() % 9) - 4;
  for (int i = 0; i < 3; ++i) {
    TexturedVertex& v = t.vertex[i];
    // x runs from -6 to 27 and y from -6 to 17, past all four sides of the default destination.
    v.x = static_cast<int>(rng() % 34) - 6;
    v.y = static_cast<int>(rng() % 24) - 6;
    // Taking a coordinate from an earlier corner gives level and vertical edges, and now and then
    // a triangle without area. It has to come before u and v are set, or an upright mapping would
    // no longer follow the moved corner.
    if (i > 0 && rng() % 4 == 0) v.x = t.vertex[rng() % i].x;
    if (i > 0 && rng() % 4 == 0) v.y = t.vertex[rng() % i].y;
    // Free texel points run from -2 to width + 2, so some spans leave the source and have texels
    // to skip.
    v.u = upright ? v.x + shiftU : static_cast<int>(rng() % (width + 5)) - 2;
    v.v = upright ? v.y + shiftV : static_cast<int>(rng() % (height + 5)) - 2;
  }
  return t;
}

std::string Describe(const TexturedTriangle& t) {
  std::string out;
  for (const TexturedVertex& v : t.vertex)
    out += " (" + std::to_string(v.x) + ", " + std::to_string(v.y) + "; " + std::to_string(v.u) + ", " +
           std::to_string(v.v) + ")";
  return out;
}

// A triangle (or, one time in four, a quad: free, a parallelogram, or the
// source upright at its own size) of a random source drawn with the
// rasteriser and with the reference.
void CheckTriangle(const DrawCase& c, std::mt19937& rng, int destWidth = kDestWidth, int destHeight = kDestHeight,
                   int scale = 1) {
  const int width = 1 + static_cast<int>(rng() % 9), height = 1 + static_cast<int>(rng() % 9);
  CaseImages im(c, rng, width, height, destWidth, destHeight);
  TexturedTriangle t = RandomTriangle(rng, width, height);
  // Only the screen points grow. At scale 3 an upright mapping therefore shows one texel over
  // three pixels instead of one to one.
  for (TexturedVertex& v : t.vertex) v.x *= scale, v.y *= scale;
  std::string what = "triangle";
  if (rng() % 4 == 0) {
    TexturedVertex &v0 = t.vertex[0], &v1 = t.vertex[1], &v2 = t.vertex[2];
    const int shape = static_cast<int>(rng() % 3);
    // Both assignments hang on the if, joined by the comma. With v0 at (3, 2) and a 5 x 4 source
    // they give (8, 2) and (3, 6), and the fourth corner below becomes (8 + 3 - 3, 2 + 6 - 2) =
    // (8, 6). v1 and v2 refer into t, so the failure text shows the changed corners.
    if (shape == 2) v1 = {v0.x + width, v0.y, 0, 0}, v2 = {v0.x, v0.y + height, 0, 0};
    const int32_t corners[8] = {v0.x,
                                v0.y,
                                v1.x,
                                v1.y,
                                v2.x,
                                v2.y,
                                shape == 0 ? scale * static_cast<int>(rng() % 34) - 6 : v1.x + v2.x - v0.x,
                                shape == 0 ? scale * static_cast<int>(rng() % 24) - 6 : v1.y + v2.y - v0.y};
    // A quad passes screen corners only; the texel points that Describe prints for it play no
    // part.
    RasterTexturedQuad(&im.dest->m, &im.src->m, corners, c.trans, im.blendImage);
    ref::RasterQuad(&im.expected->m, im.src->m, corners, c.trans, im.blendImage);
    what = "quad to (" + std::to_string(corners[6]) + ", " + std::to_string(corners[7]) + ")";
  } else {
    RasterTexturedTriangle(&im.dest->m, &im.src->m, t, c.trans, im.blendImage, 0);
    ref::RasterTriangle(&im.expected->m, &im.src->m, t, c.trans, im.blendImage, 0);
  }
  const std::string diff = im.Difference();
  // A failed ASSERT leaves this function but not its caller, so a caller that loops has to look
  // for the failure itself.
  ASSERT_TRUE(diff.empty()) << c.Describe() << " source " << width << "x" << height << " " << what << Describe(t)
                            << ": " << diff;
}

// The pixels a flat triangle in mode 0 covers on a 12 x 12 destination
// whose draw area starts at (0, 0), as (x, y) pairs.
std::set<std::pair<int, int>> Covered(TexturedTriangle t) {
  // The reset gives mode 0 and a white bright colour, and the new image is all zero, so a pixel
  // that is no longer 0 was covered by the white triangle.
  ResetDrawState(12, 12);
  auto dest = MakeImage(12, 12, 1);
  RasterTexturedTriangle(&dest->m, nullptr, t, 0, nullptr, 0xFFFFFFFF);
  std::set<std::pair<int, int>> covered;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (GetPixel(dest->m, x, y) != 0) covered.insert({x, y});
  return covered;
}

// Rows of spans: {y, first x, last x} each, as a set of pixels.
std::set<std::pair<int, int>> Spans(std::initializer_list<std::array<int, 3>> spans) {
  // The last x is part of the span, as the rasteriser draws both span ends. Input is row first,
  // while the stored pairs are (x, y) to match Covered. An empty list means that nothing is drawn.
  std::set<std::pair<int, int>> pixels;
  for (const auto& s : spans)
    for (int x = s[1]; x <= s[2]; ++x) pixels.insert({x, s[0]});
  return pixels;
}

// Texel points stay 0 because these triangles are drawn without a source.
TexturedTriangle Corners(int x0, int y0, int x1, int y1, int x2, int y2) {
  return {{{x0, y0, 0, 0}, {x1, y1, 0, 0}, {x2, y2, 0, 0}}};
}

}  // namespace

TEST(RasterTexturedTriangle, MatchesTheReferenceInEveryCase) {
  ResetDrawState(kDestWidth, kDestHeight);
  std::mt19937 rng(8101);
  ForEachDrawCase([&](const DrawCase& c) {
    // Once a case has failed fatally, the remaining ones return at once, so the log holds the
    // first mismatch rather than a flood of them.
    if (::testing::Test::HasFatalFailure()) return;
    for (int n = 0; n < 2; ++n) CheckTriangle(c, rng);
  });
}

// Flat triangles: every mode, parameter and bright colour, 16-bit and
// 32-bit, any colour (its X byte too); small ones and ones three times as
// large over a wide destination (long spans, filled by vectors), which
// starts at an odd address.
TEST(RasterTexturedTriangle, FlatTrianglesMatchTheReference) {
  std::mt19937 rng(81012);
  for (bool wide : {false, true})
    for (int mode = 0; mode <= 5; ++mode)
      for (int param : kParams)
        for (uint32_t bright : kBrights)
          for (int n = 0; n < 4; ++n) {
            // Odd n draws at three times the size: a destination 74 wide and 48 high instead of 26
            // by 16.
            const int type = wide ? 1 : 0, scale = n % 2 ? 3 : 1, destWidth = 24 * scale + 2;
            MisalignedImage dest(destWidth, kDestHeight * scale, type);
            FillRandom(&dest.m, &rng);
            auto expected = MakeImage(destWidth, kDestHeight * scale, type);
            // Copied pixel by pixel because CopyPixels needs equal pitches, which a misaligned
            // image need not share with an ordinary one.
            for (int y = 0; y < expected->m.height; ++y)
              for (int x = 0; x < destWidth; ++x) SetPixel(&expected->m, x, y, GetPixel(dest.m, x, y));
            ResetDrawState(destWidth, kDestHeight * scale);
            // Set after the reset, which would open the area to the whole destination. It leaves a
            // border on each side, whose pixels must come out as they were.
            GraphicsState.drawArea = {kArea.left, kArea.top, destWidth - 1, kDestHeight * scale - 2};
            SetBlend(mode, param, bright);
            TexturedTriangle t = RandomTriangle(rng, 4, 4);
            for (TexturedVertex& v : t.vertex) v.x *= scale, v.y *= scale;
            // A 32-bit colour keeps its random top byte, to test what happens to X; a 16-bit one
            // is cut to the bits a pixel holds.
            const uint32_t color = wide ? static_cast<uint32_t>(rng()) : static_cast<uint32_t>(rng() & 0xFFFF);
            RasterTexturedTriangle(&dest.m, nullptr, t, 1, nullptr, color);
            ref::RasterTriangle(&expected->m, nullptr, t, 1, nullptr, color);
            const std::string diff = FirstDifference(dest.m, expected->m);
            ASSERT_TRUE(diff.empty()) << (wide ? "32" : "16") << "-bit mode " << mode << " p " << param << " bright "
                                      << std::hex << bright << " colour " << color << std::dec << Describe(t) << ": "
                                      << diff;
          }
}

// Large triangles over a wide destination: long spans through the gathers
// and row loops, with AVX2 and without.
TEST(RasterTexturedTriangle, WideLoopsMatchTheReferenceWithAndWithoutAvx2) {
  std::mt19937 rng(81013);
  ResetDrawState(64, 40);
  // Scale 3 puts corners at x from -18 to 81 and y from -18 to 51, so spans can cross the whole
  // 64-pixel width.
  ForEachWideLoopCase([&](const DrawCase& c) { CheckTriangle(c, rng, 64, 40, 3); });
}

TEST(RasterTexturedTriangle, WorkedExamplesOfCoverage) {
  // The rules behind the spans: both ends of a span are drawn, the bottom row is not. Corners (0,
  // 0), (4, 0), (0, 4) give 5 + 4 + 3 + 2 = 14 pixels and nothing in row 4. In the two-row case
  // the edges meet row 1 at x = 1 and 2.5, and the span is 1 to 3. With negative corners the exact
  // edge x + y = 1 would end row 0 at 1, but truncation toward zero moves the end to 2.
  struct Case {
    const char* what;
    TexturedTriangle triangle;
    std::set<std::pair<int, int>> covered;
  } cases[] = {
      {"flat top: both span ends, 14 pixels", Corners(0, 0, 4, 0, 0, 4),
       Spans({{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}})},
      {"flat bottom: its edge row not drawn", Corners(4, 0, 0, 4, 4, 4),
       Spans({{0, 4, 4}, {1, 3, 4}, {2, 2, 4}, {3, 1, 4}})},
      {"the other winding", Corners(0, 0, 0, 4, 4, 0), Spans({{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}})},
      {"collinear on a row", Corners(0, 0, 3, 0, 6, 0), {}},
      {"collinear on a diagonal", Corners(0, 0, 1, 1, 2, 2), {}},
      {"a corner given twice", Corners(1, 1, 1, 1, 5, 3), {}},
      {"negative corners truncate toward zero", Corners(-3, -3, 4, -3, -3, 4),
       Spans({{0, 0, 2}, {1, 0, 1}, {2, 0, 0}, {3, 0, 0}})},
      {"one row tall: the pointed top only", Corners(0, 0, 5, 1, 2, 1), Spans({{0, 0, 0}})},
      {"two rows tall", Corners(0, 0, 5, 2, 2, 2), Spans({{0, 0, 0}, {1, 1, 3}})},
  };
  for (const Case& c : cases) EXPECT_EQ(Covered(c.triangle), c.covered) << c.what;
}

TEST(RasterTexturedTriangle, WorkedExamplesOfTexelsAndRules) {
  // Texel points equal to the screen points show texel (x, y); twice as far
  // apart, texel (2x, 2y).
  auto src = NamedSource(8, 8);
  // With f = 2 the span end at pixel (4, 0) asks for texel column 8 of an 8-wide source, so that
  // pixel stays 0. The other covered pixels reach column 6 at most.
  for (int f : {1, 2}) {
    ResetDrawState(12, 12);
    auto dest = MakeImage(12, 12, 1);
    RasterTexturedTriangle(&dest->m, &src->m, {{{0, 0, 0, 0}, {4, 0, 4 * f, 0}, {0, 4, 0, 4 * f}}}, 0, nullptr, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x + y <= 4; ++x) {
        const int u = f * x, v = f * y;
        EXPECT_EQ(GetPixel(dest->m, x, y), u < 8 ? Named(u, v) : 0u) << f << ": " << x << ", " << y;
      }
  }
  // Texel positions outside the source are skipped: the points (-2, -1) to
  // (2, 3) over a 4 x 4 square reach two texels left and one above.
  {
    // Texel (0, 0) falls on pixel (2, 1). Of the 2 x 2 source, pixels (2, 1), (3, 1) and (2, 2)
    // show a texel; texel (1, 1) would be at (3, 2), outside the triangle.
    ResetDrawState(12, 12);
    auto dest = MakeImage(12, 12, 1);
    auto small = NamedSource(2, 2);
    RasterTexturedTriangle(&dest->m, &small->m, {{{0, 0, -2, -1}, {4, 0, 2, -1}, {0, 4, -2, 3}}}, 0, nullptr, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x + y <= 4; ++x) {
        const int u = x - 2, v = y - 1;
        const bool inside = u >= 0 && u < 2 && v >= 0 && v < 2;
        EXPECT_EQ(GetPixel(dest->m, x, y), inside ? Named(u, v) : 0u) << x << ", " << y;
      }
  }

  // One-texel triangles for the pixel rules: texel (0, 0) at pixel (0, 0).
  struct Case {
    const char* what;
    int type, kind, mode, param, trans;
    // Some of the wanted values worked out: 16-bit blend at 128 over black is 31 x 128 / 255 = 15
    // and 63 x 128 / 255 = 31. Alpha 255 without the transparent flag still goes through the
    // blend, and 255 x 255 / 256 gives 254, not 255. In the add case B is 31 + 1 = 32: it
    // saturates at 31 and its carry makes G 1.
    uint32_t texel, under, want;
  } cases[] = {
      {"32-bit alpha 255 over black without transparency: 254", 1, kAlpha, 0, 0, 0, C32(255, 255, 255, 255), 0,
       C32(254, 254, 254, 0)},
      {"the same with transparency: copied, X too", 1, kAlpha, 0, 0, 1, C32(255, 255, 255, 255), 0,
       C32(255, 255, 255, 255)},
      {"32-bit alpha 0 with transparency in mode 4: skipped", 1, kAlpha, 4, 0, 1, C32(9, 9, 9, 0), C32(50, 60, 70, 1),
       C32(50, 60, 70, 1)},
      {"32-bit subtract at p 0: nothing", 1, kPlain, 3, 0, 0, C32(9, 9, 9), C32(50, 60, 70, 1), C32(50, 60, 70, 1)},
      {"32-bit subtract at p 0 from a palette: nothing", 1, kPalette, 3, 0, 0, C32(9, 9, 9), C32(50, 60, 70, 1),
       C32(50, 60, 70, 1)},
      {"16-bit blend at 128 is DeltaMix: (1, 1, 1) stays", 0, kPlain, 1, 128, 0, C16(1, 1, 1), C16(1, 1, 1),
       C16(1, 1, 1)},
      {"16-bit blend at 128: white over black", 0, kPlain, 1, 128, 0, C16(31, 63, 31), 0, C16(15, 31, 15)},
      {"16-bit alpha 0 without transparency: unchanged", 0, kAlpha, 0, 0, 0, C16(31, 63, 31), C16(3, 4, 5),
       C16(3, 4, 5)},
      {"16-bit alpha 255 without transparency: no copy", 0, kAlpha, 0, 0, 0, C16(31, 63, 31) | 0xFF0000u, 0,
       C16(30, 62, 30)},
      {"16-bit alpha 255 with transparency: copied", 0, kAlpha, 0, 0, 1, C16(31, 63, 31) | 0xFF0000u, 0,
       C16(31, 63, 31)},
      {"16-bit alpha 0 with transparency: skipped", 0, kAlpha, 0, 0, 1, C16(31, 63, 31), C16(3, 4, 5), C16(3, 4, 5)},
      {"16-bit add at 255 merges B's carry into G", 0, kPlain, 2, 255, 0, C16(0, 0, 1), C16(0, 0, 31), C16(0, 1, 31)},
  };
  for (const Case& c : cases) {
    ResetDrawState(4, 4);
    SetBlend(c.mode, c.param);
    auto one = MakeImage(1, 1, c.type, c.kind);
    // MakeImage cleared the pixel to index 0, so setting palette entry 0 is enough to give the
    // source its colour.
    if (c.kind == kPalette)
      std::memcpy(one->m.palette, &c.texel, c.type == 1 ? 4 : 2);
    else
      SetPixel(&one->m, 0, 0, c.texel);
    auto dest = MakeImage(4, 4, c.type);
    for (int x = 0; x < 4; ++x) SetPixel(&dest->m, x, 0, c.under);
    // Texel points 0 and 1 over 4 pixels: texel (0, 0) at columns 0 to 3 of row 0.
    RasterTexturedTriangle(&dest->m, &one->m, {{{0, 0, 0, 0}, {8, 0, 2, 0}, {0, 8, 0, 2}}}, c.trans, nullptr, 0);
    // u grows by 2 / 8 = 0.25 per pixel, so columns 0 to 3 sit at 0, 0.25, 0.5 and 0.75, all in
    // texel 0. Four equal pixels in one span also show whether a loop that takes several at once
    // agrees with itself.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dest->m, x, 0), c.want) << c.what << " at " << x;
  }

  // Flat colours are lit through the product table: R 16 under bright 128.
  struct Flat {
    const char* what;
    int type, mode, param;
    // Lighting is floor(f c / 255): 16 under 128 gives 8, and a 16-bit 31 under 128 gives 15. The
    // destination's X of 9 tells the rules apart: a copy replaces it by the colour's 0, a subtract
    // at p 0 leaves it.
    uint32_t bright, color, under, want;
  } flats[] = {
      {"32-bit, X copied", 1, 0, 0, 0x80FFFF, C32(48, 32, 16, 0), C32(1, 1, 1, 9), C32(48, 32, 8, 0)},
      {"16-bit white", 0, 0, 0, 0x80FF00, 0xFFFF, 0, C16(15, 63, 0)},
      {"32-bit subtract at p 0: nothing", 1, 3, 0, 0xFFFFFF, C32(48, 32, 16, 0), C32(1, 1, 1, 9), C32(1, 1, 1, 9)},
  };
  for (const Flat& f : flats) {
    ResetDrawState(4, 4);
    SetBlend(f.mode, f.param, f.bright);
    auto dest = MakeImage(4, 4, f.type);
    SetPixel(&dest->m, 0, 0, f.under);
    RasterTexturedTriangle(&dest->m, nullptr, Corners(0, 0, 2, 0, 0, 2), 0, nullptr, f.color);
    EXPECT_EQ(GetPixel(dest->m, 0, 0), f.want) << f.what;
  }
}

// A 4 x 4 source on four corners: drawn pixel for pixel, nothing in column
// 4 or row 4; the shared diagonal (3, 1), (2, 2), (1, 3) drawn twice.
TEST(RasterTexturedQuad, WorkedExamples) {
  auto src = MakeImage(4, 4, 1);
  // The first two components encode column and row, so a shifted or swapped texel changes the
  // colour.
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 4; ++u) SetPixel(&src->m, u, v, C32(40 * u, 40 * v, 200));
  const uint32_t under = C32(100, 100, 0, 5);
  auto draw = [&](int mode, int param) {
    // Has to come before SetBlend, since it puts mode and parameter back to 0.
    ResetDrawState(8, 8);
    SetBlend(mode, param);
    auto dest = MakeImage(8, 8, 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) SetPixel(&dest->m, x, y, under);
    // Corner order is top left, top right, bottom left, bottom right, not a walk round the
    // outline.
    const int32_t corners[8] = {0, 0, 4, 0, 0, 4, 4, 4};
    RasterTexturedQuad(&dest->m, &src->m, corners, 0, nullptr);
    return Rows(dest->m);
  };
  const Pixels copied = draw(0, 0), blended = draw(1, 128);
  // The blend at 128 written out by component, X kept from the destination. 120 over 100 gives 100
  // + (20 x 128 >> 8) = 110.
  auto half = [](uint32_t s, uint32_t d) {
    uint32_t r = d & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const int sv = (s >> (8 * c)) & 0xFF, dv = (d >> (8 * c)) & 0xFF;
      r |= static_cast<uint32_t>(dv + ((sv - dv) * 128 >> 8)) << (8 * c);  // floor
    }
    return r;
  };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Spans do reach column 4, as their right end is drawn, but texel column 4 is outside the
      // source and is skipped.
      const bool inside = x < 4 && y < 4;
      const uint32_t s = inside ? GetPixel(src->m, x, y) : 0;
      EXPECT_EQ(copied[y][x], inside ? s : under) << x << ", " << y;
      // Both triangles include their span ends, so the pixels on the shared edge are blended
      // twice: 120 over 100 gives 110, then 115. A plain copy hides this, which is why the blended
      // picture is needed.
      const bool diagonal = inside && x + y == 4;
      EXPECT_EQ(blended[y][x], !inside ? under : diagonal ? half(s, half(s, under)) : half(s, under)) << x << ", " << y;
    }
}

// The quick test before the triangles: the corners' box widened by 2 to the
// left and top and by 4 to the right and bottom must meet the draw area.
TEST(RasterTexturedQuad, QuickRejectBounds) {
  const IntRect area = {5, 5, 10, 10};
  auto quad = [](int left, int top, int right, int bottom) {
    return std::array<int32_t, 8>{left, top, right, top, left, bottom, right, bottom};
  };
  // Right and bottom of the area are exclusive. On the left, a box ending at 2 widens to 6, past
  // 5, and is kept; one ending at 1 widens to 5 and is rejected. On the right, 11 - 2 = 9 is still
  // below 10, while 12 - 2 = 10 is not. The last case has corners at the ends of the int range,
  // where widening in 32 bits would overflow.
  struct Case {
    std::array<int32_t, 8> corners;
    bool reaches;
  } cases[] = {
      {quad(0, 6, 4, 8), true},
      {quad(0, 6, 3, 8), true},
      {quad(0, 6, 2, 8), true},
      {quad(0, 6, 1, 8), false},
      {quad(-9, 6, 0, 8), false},
      {quad(10, 6, 15, 8), true},
      {quad(11, 6, 15, 8), true},
      {quad(12, 6, 15, 8), false},
      {quad(6, 0, 8, 2), true},
      {quad(6, 0, 8, 1), false},
      {quad(6, 11, 8, 15), true},
      {quad(6, 12, 8, 15), false},
      {quad(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(softrender::QuadBoxMeetsArea(c.corners.data(), area), c.reaches)
        << c.corners[0] << ", " << c.corners[1] << " to " << c.corners[6] << ", " << c.corners[7];
}

// Triangles the fixed-point arithmetic cannot hold, and the blits'
// refusals: nothing is drawn.
TEST(RasterTexturedTriangle, RefusesWhatItCannotDraw) {
  ResetDrawState(16, 16);
  RefusalImages im(10);
  MEMIMG* dest = &im.dest->m;
  const MEMIMG* src = &im.src->m;
  const TexturedTriangle fine = {{{0, 0, 0, 0}, {16, 0, 4, 0}, {0, 16, 0, 4}}};
  // Changes one number of the drawable triangle, so that a refusal can come from that number
  // alone. Fields 0 to 3 are x, y, u and v; the pointers go into the local copy, and fine stays as
  // it is.
  auto with = [&](int vertex, int field, int value) {
    TexturedTriangle t = fine;
    int32_t* f[4] = {&t.vertex[vertex].x, &t.vertex[vertex].y, &t.vertex[vertex].u, &t.vertex[vertex].v};
    *f[field] = value;
    return t;
  };
  struct Case {
    const char* what;
    MEMIMG* dest;
    const MEMIMG* src;
    // Accepted coordinates run from -8192 to 8191, so 8192 and -8193 are the first values outside.
    // The case from u = -1 to 8191 has each coordinate in range, but its step of 8192 over one
    // pixel is too large.
    TexturedTriangle triangle;
    const MEMIMG* blend;
  } cases[] = {
      {"x right of the range", dest, src, with(1, 0, 8192), nullptr},
      {"y above the range", dest, src, with(2, 1, -8193), nullptr},
      {"u beyond the range", dest, src, with(1, 2, 8192), nullptr},
      {"v beyond the range", dest, src, with(0, 3, -8193), nullptr},
      {"flat, x beyond the range", dest, nullptr, with(0, 0, INT32_MIN), nullptr},
      {"8192 texels per pixel", dest, src, {{{0, 0, -1, 0}, {1, 0, 8191, 0}, {0, 1, -1, 1}}}, nullptr},
      {"a source 8192 wide", dest, &im.wide->m, fine, nullptr},
      {"blend image narrower than the source", dest, src, fine, &im.narrowBlend->m},
      {"blend image shorter than the source", dest, src, fine, &im.shortBlend->m},
      {"16-bit source into a 32-bit destination", dest, &im.src16->m, fine, nullptr},
      {"palette destination", &im.paletteDest->m, src, fine, nullptr},
      {"alpha destination", &im.alphaDest->m, src, fine, nullptr},
      {"flat into a single-channel destination", &im.greyDest->m, nullptr, fine, nullptr},
  };
  for (const Case& c : cases) {
    SetBlend(0, 255);
    // Marked anew for each case, as most share one destination and an earlier wrong draw would
    // spoil the later results.
    Mark(c.dest);
    RasterTexturedTriangle(c.dest, c.src, c.triangle, 0, c.blend, 0x12345678);
    EXPECT_TRUE(StillMarked(*c.dest)) << c.what;
  }
  // 8191 texels per pixel still draws.
  RasterTexturedTriangle(dest, src, {{{0, 0, 0, 0}, {1, 0, 8191, 0}, {0, 1, 0, 1}}}, 0, nullptr, 0);
  // Also shows that the destination and source used above can be drawn, so the refusals were not
  // due to the images themselves.
  EXPECT_EQ(GetPixel(*dest, 0, 0), GetPixel(*src, 0, 0));
}

// A draw area larger than the destination is kept inside it: the triangle
// drawn into a view leaves the image around the view alone.
TEST(RasterTexturedTriangle, KeepsTheDrawAreaInsideTheDestination) {
  std::mt19937 rng(12);
  auto src = MakeImage(5, 5, 1);
  FillRandom(&src->m, &rng);
  auto image = MakeImage(40, 40, 1);
  FillRandom(&image->m, &rng);
  auto before = MakeImage(40, 40, 1);
  CopyPixels(image->m, &before->m);
  MEMIMG view{};
  // The view uses the pixels of image, so drawing into its 12 x 12 changes columns and rows 10 to
  // 21 of the large image.
  InitMemImgView(&view, image->m, 10, 10, 12, 12);
  // Starts from the view's current pixels, since the triangle need not cover them all and the rest
  // must compare equal.
  auto expected = MakeImage(12, 12, 1);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) SetPixel(&expected->m, x, y, GetPixel(view, x, y));
  ResetDrawState(12, 12);
  // Replaces the area from the reset with one far beyond the view. Without clipping to the
  // destination, the triangle would write into the surrounding image.
  GraphicsState.drawArea = {-100, -100, 100, 100};
  const TexturedTriangle t = {{{-30, -20, 0, 0}, {60, -5, 5, 0}, {-10, 50, 0, 5}}};
  RasterTexturedTriangle(&view, &src->m, t, 0, nullptr, 0);
  ref::RasterTriangle(&expected->m, &src->m, t, 0, nullptr, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inView = x >= 10 && x < 22 && y >= 10 && y < 22;
      EXPECT_EQ(GetPixel(image->m, x, y), inView ? GetPixel(expected->m, x - 10, y - 10) : GetPixel(before->m, x, y))
          << x << ", " << y;
    }
  // So does a turned image.
  CopyPixels(before->m, &image->m);
  // Five texels at scale 9 make about 45 pixels, far more than the 12 of the view. The loop below
  // looks at the surroundings only, not at the turned picture.
  BlitSoftImageRotated(&view, &src->m, 6, 6, 0.7f, 9, 0, 0, nullptr);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      if (x < 10 || x >= 22 || y < 10 || y >= 22) {
        EXPECT_EQ(GetPixel(image->m, x, y), GetPixel(before->m, x, y));
      }
    }
}

// A triangle across the whole fixed-point range: its edges' sums wrap as
// 32-bit ints do, without undefined behaviour, as the reference computes.
TEST(RasterTexturedTriangle, WideTrianglesWrapTheirEdgeSums) {
  std::mt19937 rng(13);
  auto src = MakeImage(6, 6, 1);
  FillRandom(&src->m, &rng);
  // The corners use the ends of the accepted range, so neither triangle is refused. The first has
  // an edge of 16383 columns over 3 rows, 5461 pixels per row; the second has one running the full
  // range in both directions.
  for (const TexturedTriangle& t : {TexturedTriangle{{{-8192, 0, 0, 0}, {8191, 3, 6, 0}, {0, 9, 0, 6}}},
                                    TexturedTriangle{{{8191, -8192, 0, 0}, {-8192, 8191, 6, 0}, {5, 5, 0, 6}}}}) {
    auto dest = MakeImage(16, 16, 1);
    auto expected = MakeImage(16, 16, 1);
    ResetDrawState(16, 16);
    RasterTexturedTriangle(&dest->m, &src->m, t, 0, nullptr, 0);
    ref::RasterTriangle(&expected->m, &src->m, t, 0, nullptr, 0);
    EXPECT_EQ(FirstDifference(dest->m, expected->m), "") << Describe(t);
  }
}
