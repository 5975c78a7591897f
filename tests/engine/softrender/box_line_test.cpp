/*
 * Pins the pixels that software lines and box fills leave on small images. The line helper turns a
 * drawn image into a set of points, so expected shapes compare as sets, while the fill tests count
 * pixels or read them back. The test over the modes draws on random pixels and asks the reference
 * rule for the wanted values, with the colour lit in advance. Blend state and draw area are
 * globals, so a case sets them up before it draws.
 */
#include "tests/engine/softrender/draw_cases.h"
#include "tests/engine/softrender/draw_row.h"
#include "tests/engine/softrender/reference.h"
#include "tests/engine/softrender/test_images.h"

#include "engine/graphics/graphics_state.h"
#include "engine/softrender/softrender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

using namespace softtest;

namespace {

using Points = std::set<std::pair<int, int>>;

// The pixels a line changes on a 16-bit image, drawn in copy mode.
Points LinePixels(int x1, int y1, int x2, int y2, IntRect area, int size = 110) {
  ResetDrawState(size, size);
  GraphicsState.drawArea = area;
  SetBlend(0, 0);
  auto image = MakeImage(size, size, 0);
  DrawSoftLine(&image->m, x1, y1, x2, y2, 0x1234);
  // The image starts at zero and the line colour is not zero, so a nonzero pixel is one the line
  // wrote.
  Points drawn;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (GetPixel(image->m, x, y) != 0) drawn.insert({x, y});
  return drawn;
}

Points Row(int y, int from, int to) {
  Points p;
  for (int x = from; x <= to; ++x) p.insert({x, y});
  return p;
}

// Ten pixels smaller than the default image on the right and bottom, so a line running past those
// edges of the area would still land in the image and be seen.
constexpr IntRect kHundred = {0, 0, 100, 100};

// The colour after the bright colour, shifted by 8 per channel.
uint32_t LitColor(uint32_t color, bool wide, uint32_t bright) {
  // The top byte is ignored here: 0x7FFFFFFF counts as off just as 0xFFFFFF does.
  if ((bright & 0xFFFFFF) == 0xFFFFFF) return color;
  const uint32_t br = (bright >> 16) & 0xFF, bg = (bright >> 8) & 0xFF, bb = bright & 0xFF;
  // The top byte of the colour passes through unlit. With a bright byte of 254, 255 becomes 255 *
  // 254 >> 8 = 253.
  if (wide)
    return (color & 0xFF000000u) | ((((color >> 16) & 0xFF) * br >> 8) << 16) |
           ((((color >> 8) & 0xFF) * bg >> 8) << 8) | ((color & 0xFF) * bb >> 8);
  // Even a bright byte of 255 costs a step once lighting is on: 31 * 255 >> 8 = 30. The
  // reference's Product divides by 255 and would keep 31, which is why the colour is lit here and
  // not there.
  return C16(((color >> 11) & 31) * br >> 8, ((color >> 5) & 63) * bg >> 8, (color & 31) * bb >> 8);
}

}  // namespace

TEST(DrawSoftLine, DrawsThePixelsOfTheLineWithoutItsLastPoint) {
  // The minor coordinate is truncated: at x = 3 it is 3 * 3 / 10 = 0, at x = 4 it is 12 / 10 = 1.
  // The end (10, 3) is left out.
  EXPECT_EQ(LinePixels(0, 0, 10, 3, kHundred),
            (Points{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}}));
  // Truncation counts from the start point, so the reversed line is a different set: it passes (6,
  // 2) where the forward one passes (6, 1).
  EXPECT_EQ(LinePixels(10, 3, 0, 0, kHundred),
            (Points{{10, 3}, {9, 3}, {8, 3}, {7, 3}, {6, 2}, {5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 1}}));
  // With start and end equal, the omitted last point is the whole line.
  EXPECT_EQ(LinePixels(5, 5, 5, 5, kHundred), Points{});
  EXPECT_EQ(LinePixels(0, 0, 4, 4, kHundred), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(LinePixels(3, 9, 3, 5, kHundred), (Points{{3, 9}, {3, 8}, {3, 7}, {3, 6}}));
}

TEST(DrawSoftLine, ClipsToTheDrawArea) {
  EXPECT_EQ(LinePixels(-50, 10, 50, 10, kHundred), Row(10, 0, 49));
  EXPECT_EQ(LinePixels(50, 50, 150, 50, kHundred), Row(50, 50, 99));
  Points column;
  for (int y = 0; y <= 50; ++y) column.insert({50, y});
  EXPECT_EQ(LinePixels(50, 50, 50, -20, kHundred), column);
  // Points of this line have x + y = -10 and lie outside the area, yet the expected result is the
  // corner pixel (0, 0). A clip that rejects the line outright fails here.
  EXPECT_EQ(LinePixels(-20, 10, 10, -20, kHundred), (Points{{0, 0}}));
  EXPECT_EQ(LinePixels(200, 5, 300, 90, kHundred), Points{});
  // A smaller area inside the image: nothing outside it changes.
  const IntRect inner = {20, 30, 40, 50};
  const Points cut = LinePixels(0, 40, 100, 40, inner);
  EXPECT_EQ(cut, Row(40, 20, 39));
  for (const auto& [x, y] : LinePixels(0, 0, 100, 100, inner)) {
    EXPECT_TRUE(x >= 20 && x < 40 && y >= 30 && y < 50) << x << "," << y;
  }
  // The diagonal is inside the area for x from 30 to 39: the top edge cuts its start and the right
  // edge its end. The count also catches an empty result, which the loop above would pass.
  EXPECT_EQ(LinePixels(0, 0, 100, 100, inner).size(), 10u);
  // Ends a million pixels out on both sides must clip to the same row as the short line, which
  // exercises the range of the clip arithmetic.
  EXPECT_EQ(LinePixels(-1000000, 40, 1000000, 40, inner), Row(40, 20, 39));
}

TEST(DrawSoftLineList, DrawsEachRecordWithItsColour) {
  ResetDrawState(8, 8);
  SetBlend(0, 0);
  auto image = MakeImage(8, 8, 1);
  const LineRecord lines[2] = {{0, 0, 3, 0, 0x112233, 0}, {0, 2, 0, 4, 0x445566, 77}};
  // A count of zero or less draws nothing, though the records themselves are valid.
  DrawSoftLineList(&image->m, lines, 0);
  DrawSoftLineList(&image->m, lines, -3);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(GetPixel(image->m, x, y), 0u);
  // The records cover (0..2, 0) and (0, 2..3), so (3, 0) and (0, 4) are the omitted end points and
  // stay zero.
  DrawSoftLineList(&image->m, lines, 2);
  EXPECT_EQ(GetPixel(image->m, 2, 0), 0x112233u);
  EXPECT_EQ(GetPixel(image->m, 3, 0), 0u);
  EXPECT_EQ(GetPixel(image->m, 0, 3), 0x445566u);
  EXPECT_EQ(GetPixel(image->m, 0, 4), 0u);

  // A 16-bit image with alpha keeps each cell's alpha byte.
  auto cells = MakeImage(4, 1, 0, kAlpha);
  for (int x = 0; x < 4; ++x) SetPixel(&cells->m, x, 0, 0xABCD0000u);
  ResetDrawState(4, 1);
  // Ending at x = 4, one past the image, is what makes the line cover all four cells.
  DrawSoftLine(&cells->m, 0, 0, 4, 0, 0x1234);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(cells->m, x, 0), 0xABCD1234u);
}

TEST(FillSoftRect, FillsTheRectangleClippedToTheDrawArea) {
  ResetDrawState(10, 8);
  GraphicsState.drawArea = {1, 1, 9, 7};
  SetBlend(0, 0);
  auto image = MakeImage(10, 8, 0);
  auto count = [&] {
    int n = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) n += GetPixel(image->m, x, y) != 0;
    return n;
  };
  // A null rectangle fills the whole draw area, here 8 by 6 pixels, and 0 is the result of an
  // accepted fill.
  EXPECT_EQ(FillSoftRect(&image->m, nullptr, 0x0001), 0);
  EXPECT_EQ(count(), 8 * 6);
  std::memset(image->m.pixels, 0, static_cast<size_t>(image->m.pitch) * 8);
  // Corners may come in either order: this is x 2 to 4 and y 3 to 5, with the right and bottom
  // edges left out.
  const int32_t reversed[4] = {5, 6, 2, 3};
  FillSoftRect(&image->m, reversed, 0x0002);
  EXPECT_EQ(count(), 3 * 3);
  EXPECT_EQ(GetPixel(image->m, 2, 3), 2u);
  EXPECT_EQ(GetPixel(image->m, 4, 5), 2u);
  EXPECT_EQ(GetPixel(image->m, 5, 5), 0u);
  // The first has no width. The second ends at 1, exactly where the draw area begins, so neither
  // adds a pixel to the nine.
  const int32_t flat[4] = {3, 3, 3, 6}, outside[4] = {-5, -5, 1, 1};
  FillSoftRect(&image->m, flat, 0x0003);
  FillSoftRect(&image->m, outside, 0x0003);
  EXPECT_EQ(count(), 3 * 3);

  auto palette = MakeImage(4, 4, 1, kPalette);
  auto alpha = MakeImage(4, 4, 1, kAlpha);
  // Palette and alpha destinations are refused with 1 and stay untouched.
  EXPECT_EQ(FillSoftRect(&palette->m, nullptr, 0x12345678), 1);
  EXPECT_EQ(FillSoftRect(&alpha->m, nullptr, 0x12345678), 1);
  EXPECT_EQ(GetPixel(palette->m, 0, 0), 0u);
  EXPECT_EQ(GetPixel(alpha->m, 0, 0), 0u);
}

// Box fill and line pixels under every mode, parameter and bright colour,
// against the reference rule with the colour lit beforehand.
TEST(FillSoftRect, MatchesTheReferenceRuleInEveryMode) {
  // A fixed seed makes a failing case repeat with the same pixels and colours.
  std::mt19937 rng(99);
  for (bool wide : {false, true})
    for (int mode = 0; mode <= 5; ++mode)
      for (int param : kParams)
        for (uint32_t bright : kBrights) {
          ResetDrawState(7, 3);
          SetBlend(mode, param, bright);
          auto image = MakeImage(7, 3, wide ? 1 : 0);
          FillRandom(&image->m, &rng);
          auto before = MakeImage(7, 3, wide ? 1 : 0);
          CopyPixels(image->m, &before->m);
          const uint32_t color = wide ? static_cast<uint32_t>(rng()) : rng() & 0xFFFF;
          // The box takes columns 1 to 5 of rows 0 and 1 and the line takes row 2, so no pixel is
          // blended twice and one copy of the old pixels serves both draws.
          const int32_t rect[4] = {1, 0, 6, 2};
          FillSoftRect(&image->m, rect, static_cast<int32_t>(color));
          DrawSoftLine(&image->m, 0, 2, 7, 2, static_cast<int32_t>(color));
          ref::DrawState st;
          st.mode = mode, st.param = param;
          const uint32_t lit = LitColor(color, wide, bright);
          for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) {
              const bool drawn = y == 2 || (x >= 1 && x < 6 && y < 2);
              const uint32_t d = GetPixel(before->m, x, y);
              // The run-table geometry is named because Pixel has no shortcuts for it, so the
              // general rule answers.
              const auto want =
                  drawn ? ref::Pixel(st, ref::Geometry::UnscaledRunTable, wide, kPlain, false, 0, lit, 0, 0, -1, d)
                        : std::nullopt;
              // An empty answer, as for mode 5 or parameter 0 in modes 1 to 3, means the old pixel
              // must remain.
              ASSERT_EQ(GetPixel(image->m, x, y), want.value_or(d))
                  << (wide ? "32" : "16") << "-bit mode " << mode << " p " << param << " bright " << std::hex << bright
                  << " at " << std::dec << x << "," << y;
            }
        }
}

TEST(FillSoftRect, WorkedExamples) {
  auto fill = [](int type, uint32_t pixel, uint32_t color, int mode, int p, uint32_t bright = 0xFFFFFF) {
    ResetDrawState(1, 1);
    SetBlend(mode, p, bright);
    auto image = MakeImage(1, 1, type);
    SetPixel(&image->m, 0, 0, pixel);
    FillSoftRect(&image->m, nullptr, static_cast<int32_t>(color));
    return GetPixel(image->m, 0, 0);
  };
  const uint32_t d = C32(10, 20, 30, 40);
  EXPECT_EQ(fill(1, d, 0x7F102030, 1, 255), 0x7F102030u);  // X from the colour
  EXPECT_EQ(fill(1, d, C32(200, 100, 50, 0x66), 0, 0, 0x808080), C32(100, 50, 25, 0x66));
  EXPECT_EQ(fill(1, d, 0x7F102030, 1, 0), d);
  EXPECT_EQ(fill(1, d, 0x7F102030, 2, 0), d);
  EXPECT_EQ(fill(1, d, 0x7F102030, 3, 0), d);
  // Mode 4 multiplies and shifts by 8: 10 * 255 >> 8 = 9. The destination keeps its top byte, 40.
  EXPECT_EQ(fill(1, d, C32(255, 255, 255), 4, 0), C32(9, 19, 29, 40));
  // Bright (R 255, G 255, B 254) shifts by 8: 255 becomes 254, and 253 in blue.
  EXPECT_EQ(fill(1, 0, C32(255, 255, 255), 0, 0, 0xFFFFFE), C32(253, 254, 254));
  EXPECT_EQ(fill(1, 0, C32(255, 255, 255), 0, 0, 0xFFFFFF), C32(255, 255, 255));
  // Green is 2 * (16 + 0) = 32, and the low bit of the source merged in makes 33. The top byte of
  // the sum replaces the old 255.
  EXPECT_EQ(fill(1, C32(48, 32, 16, 255), C32(1, 1, 1), 2, 255), C32(49, 33, 17, 0));
  // Red halves to 127 + 127 = 254, which saturates and carries a 1 into the top byte.
  EXPECT_EQ(fill(1, C32(0, 0, 254, 255), C32(0, 0, 254), 2, 255), C32(0, 0, 255, 1));
  // Subtracting nothing from nothing still sets the low bits of green and red, because the channel
  // below did not borrow.
  EXPECT_EQ(fill(1, 0, 0, 3, 255), C32(0, 1, 1, 0));
  EXPECT_EQ(fill(0, 0, 0, 3, 255), C16(1, 0, 0));
  // Red is 20 + 100 * (10 - 20) / 255 = 20 - 3 = 17, truncated towards zero; a floor would give
  // 16.
  EXPECT_EQ(fill(0, C16(20, 40, 20), C16(10, 10, 10), 1, 100), C16(17, 29, 17));  // DeltaMix
}
