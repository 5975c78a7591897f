#include "tests/engine/softrender/draw_cases.h"
#include "tests/engine/softrender/draw_row.h"
#include "tests/engine/softrender/reference.h"
#include "tests/engine/softrender/test_images.h"

#include "engine/graphics/graphics_state.h"
#include "engine/softrender/blend_ops.h"
#include "engine/softrender/softrender.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace softtest;

namespace {

constexpr int kDestWidth = 16, kDestHeight = 12;
constexpr IntRect kArea = {2, 1, 14, 10};

void CheckScaled(const DrawCase& c, std::mt19937& rng, int width) {
  const int type = c.wide ? 1 : 0;
  const int height = 1 + static_cast<int>(rng() % 4);
  const uint32_t transparent = RandomTransparentColor(type, c.kind, &rng);
  auto src = MakeImage(width, height, type, c.kind, false, transparent);
  FillRandom(&src->m, &rng);
  auto blend = MakeImage(width, height + static_cast<int>(rng() % 2), 2);
  FillRandom(&blend->m, &rng);
  auto dest = MakeImage(kDestWidth, kDestHeight, type);
  FillRandom(&dest->m, &rng);
  auto expected = MakeImage(kDestWidth, kDestHeight, type);
  CopyPixels(dest->m, &expected->m);

  const int w = 1 + static_cast<int>(rng() % 13), h = 1 + static_cast<int>(rng() % 7);
  const int x = static_cast<int>(rng() % 18) - 4, y = static_cast<int>(rng() % 14) - 4;
  int32_t corners[4] = {x, y, x + w, y + h};
  if (rng() % 3 == 0) std::swap(corners[0], corners[2]);
  if (rng() % 3 == 0) std::swap(corners[1], corners[3]);
  GraphicsState.drawArea = kArea;
  SetBlend(c.mode, c.param, c.bright, c.mmx);
  const MEMIMG* blendImage = c.blend ? &blend->m : nullptr;
  BlitSoftImageScaled(&dest->m, &src->m, corners, c.trans, blendImage);
  ref::BlitScaled(&expected->m, src->m, corners, c.trans, blendImage);
  const std::string diff = FirstDifference(dest->m, expected->m);
  ASSERT_TRUE(diff.empty()) << c.Describe() << " source " << width << "x" << height << " corners (" << corners[0]
                            << ", " << corners[1] << ", " << corners[2] << ", " << corners[3] << "): " << diff;
}

// Source columns shown by a row drawn from a source of sourceWidth pixels onto
// the columns [x1, x2) (mirrored when x1 > x2), with the area starting at
// areaLeft, in blend mode `mode` (0 copy, 2 add at p 255, 3 subtract at p 255,
// 4 multiply), each column told apart by its result.
std::vector<int> Columns(int type, int sourceWidth, int x1, int x2, int areaLeft, int mode, int param = 255) {
  const int destWidth = std::max(x1, x2);
  ResetDrawState(destWidth, 1);
  GraphicsState.drawArea.left = areaLeft;
  SetBlend(mode, param);
  auto src = MakeImage(sourceWidth, 1, type);
  auto value = [&](int col) -> uint32_t {
    return type == 1 ? static_cast<uint32_t>(16 * (col + 1)) : C16(0, 0, col + 1);
  };
  for (int i = 0; i < sourceWidth; ++i) SetPixel(&src->m, i, 0, value(i));
  auto dest = MakeImage(destWidth, 1, type);
  const uint32_t white = type == 1 ? 0xFFFFFFFFu : 0xFFFFu;
  const uint32_t under = mode == 2 ? 0 : white;  // add over black, the others over white
  for (int i = 0; i < destWidth; ++i) SetPixel(&dest->m, i, 0, under);
  const int32_t corners[4] = {x1, 0, x2, 1};
  BlitSoftImageScaled(&dest->m, &src->m, corners, 0, nullptr);
  auto expect = [&](int col) -> uint32_t {
    const uint32_t s = value(col);
    if (mode == 0) return s;
    if (mode == 3) return type == 1 ? softrender::PackedSubSat(white, s) : softrender::PackedSubSat16(white, s);
    if (mode == 2) return type == 1 ? softrender::PackedAddSat(0, s) : softrender::PackedAddSat16(0, s);
    return type == 1 ? (0xFF000000u | ((255 * s) >> 8)) : C16(0, 0, (31 * (col + 1)) >> 5);
  };
  std::vector<int> shown;
  for (int i = areaLeft; i < destWidth; ++i) {
    int found = -1;
    for (int col = 0; col < sourceWidth; ++col)
      if (GetPixel(dest->m, i, 0) == expect(col)) found = col;
    shown.push_back(found);
  }
  return shown;
}

using Cols = std::vector<int>;

}  // namespace

// Plain sources without blend image with the AVX2 and with the SSE2 row loops.
TEST(BlitSoftImageScaled, MatchesTheReferenceInEveryCase) {
  ResetDrawState(kDestWidth, kDestHeight);
  std::mt19937 rng(987654);
  ForEachDrawCase([&](const DrawCase& c) {
    WithEachRowLoopSet(c.HasAvx2Rows(), [&] {
      for (int width : {1 + static_cast<int>(rng() % 9), 2 + 2 * static_cast<int>(rng() % 4)})
        CheckScaled(c, rng, width);
    });
  });
}

TEST(BlitSoftImageScaled, MapsColumnsByTheCounterWalk) {
  // 3 to 5: every loop; mirrored is not the unmirrored row read backwards.
  EXPECT_EQ(Columns(1, 3, 0, 5, 0, 0), (Cols{0, 0, 1, 1, 2}));
  EXPECT_EQ(Columns(1, 3, 0, 5, 0, 4), (Cols{0, 0, 1, 1, 2}));
  EXPECT_EQ(Columns(1, 3, 5, 0, 0, 0), (Cols{2, 2, 1, 1, 0}));
  // 8 to 4: the blending loops advance at 0, the copy and subtract loops below 0.
  EXPECT_EQ(Columns(1, 8, 0, 4, 0, 4), (Cols{0, 2, 4, 6}));
  EXPECT_EQ(Columns(1, 8, 0, 4, 0, 0), (Cols{0, 1, 3, 5}));
  EXPECT_EQ(Columns(1, 8, 0, 4, 0, 3), (Cols{0, 1, 3, 5}));
  EXPECT_EQ(Columns(1, 9, 0, 6, 0, 4), (Cols{0, 1, 3, 4, 6, 7}));
  EXPECT_EQ(Columns(1, 9, 0, 6, 0, 0), (Cols{0, 1, 3, 4, 6, 7}));
  // Enlarging: both kinds of loop agree, exact multiples included.
  EXPECT_EQ(Columns(1, 4, 0, 10, 0, 0), (Cols{0, 0, 0, 1, 1, 2, 2, 2, 3, 3}));
  EXPECT_EQ(Columns(1, 4, 0, 10, 0, 4), (Cols{0, 0, 0, 1, 1, 2, 2, 2, 3, 3}));
  // Clipped: the start values continue the walk from the rectangle's edge.
  EXPECT_EQ(Columns(1, 3, 0, 5, 2, 4), (Cols{1, 1, 2}));
  EXPECT_EQ(Columns(1, 8, 0, 4, 1, 0), (Cols{2, 3, 5}));
  EXPECT_EQ(Columns(1, 8, 0, 4, 1, 4), (Cols{2, 4, 6}));
  // 16-bit: copy and the subtract shortcut below 0, every other loop at 0.
  EXPECT_EQ(Columns(0, 8, 0, 4, 0, 0), (Cols{0, 1, 3, 5}));
  EXPECT_EQ(Columns(0, 8, 0, 4, 0, 3), (Cols{0, 1, 3, 5}));
  EXPECT_EQ(Columns(0, 8, 0, 4, 0, 2), (Cols{0, 2, 4, 6}));
  EXPECT_EQ(Columns(0, 8, 0, 4, 0, 4), (Cols{0, 2, 4, 6}));
}

TEST(BlitSoftImageScaled, HandsASameSizeRectangleToTheUnscaledBlit) {
  // Mode 1 at p 128: the unscaled blit's HalfMix clears X, the scaled Mix keeps it.
  const uint32_t s = C32(100, 50, 20, 0x11), d = C32(10, 30, 200, 0x77);
  auto drawSized = [&](int w, int left, bool mirror) {
    ResetDrawState(8, 1);
    GraphicsState.drawArea.left = 1;
    SetBlend(1, 128);
    auto src = MakeImage(3, 1, 1);
    for (int i = 0; i < 3; ++i) SetPixel(&src->m, i, 0, s + static_cast<uint32_t>(i));
    auto dest = MakeImage(8, 1, 1);
    for (int i = 0; i < 8; ++i) SetPixel(&dest->m, i, 0, d);
    int32_t corners[4] = {left, 0, left + w, 1};
    if (mirror) std::swap(corners[0], corners[2]);
    BlitSoftImageScaled(&dest->m, &src->m, corners, 0, nullptr);
    std::vector<uint32_t> row(8);
    for (int i = 0; i < 8; ++i) row[i] = GetPixel(dest->m, i, 0);
    return row;
  };
  const uint32_t half = softrender::HalfMix(s, d);
  EXPECT_EQ(drawSized(3, 2, false)[2], half);
  EXPECT_EQ(drawSized(3, 0, false)[1], softrender::HalfMix(s + 1, d));  // partly outside the area
  const uint32_t mix = C32((100 + 10) / 2, (50 + 30) / 2, (20 + 200) / 2, 0x77);
  EXPECT_EQ(drawSized(4, 2, false)[2], mix);
  EXPECT_EQ(drawSized(3, 2, true)[2], C32((102 + 10) / 2, (50 + 30) / 2, (20 + 200) / 2, 0x77));

  // A mirrored copy of the source's size is an exact mirror image.
  ResetDrawState(5, 2);
  auto src = MakeImage(5, 2, 0);
  auto dest = MakeImage(5, 2, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(&src->m, x, y, static_cast<uint32_t>(10 * y + x));
  const int32_t corners[4] = {5, 2, 0, 0};
  BlitSoftImageScaled(&dest->m, &src->m, corners, 0, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dest->m, x, y), GetPixel(src->m, 4 - x, 1 - y));
}

// Draws the scaled blit would mishandle are refused and leave the destination.
TEST(BlitSoftImageScaled, RefusesDrawsOutsideItsLimits) {
  ResetDrawState(16, 16);
  SetBlend(0, 0);
  auto src = MakeImage(4, 4, 1);
  auto src16 = MakeImage(4, 4, 0);
  auto empty = MakeImage(0, 0, 1);
  auto huge = MakeImage(200000, 1, 1);
  auto smallBlend = MakeImage(3, 4, 2);
  auto dest = MakeImage(16, 16, 1);
  auto paletteDest = MakeImage(16, 16, 1, kPalette);
  auto alphaDest = MakeImage(16, 16, 1, kAlpha);
  std::mt19937 rng(4);
  FillRandom(&src->m, &rng);
  FillRandom(&src16->m, &rng);
  struct Case {
    const char* what;
    MEMIMG* dest;
    const MEMIMG* src;
    int32_t corners[4];
    const MEMIMG* blend;
  } cases[] = {
      {"width 32768", &dest->m, &src->m, {0, 0, 32768, 8}, nullptr},
      {"height 32768 mirrored", &dest->m, &src->m, {0, 32768, 8, 0}, nullptr},
      {"extreme corners", &dest->m, &src->m, {INT32_MIN, 0, INT32_MAX, 8}, nullptr},
      {"empty source", &dest->m, &empty->m, {0, 0, 8, 8}, nullptr},
      {"source over 65536 wide", &dest->m, &huge->m, {0, 0, 8, 1}, nullptr},
      {"16-bit source into a 32-bit destination", &dest->m, &src16->m, {0, 0, 8, 8}, nullptr},
      {"palette destination", &paletteDest->m, &src->m, {0, 0, 8, 8}, nullptr},
      {"alpha destination", &alphaDest->m, &src->m, {0, 0, 8, 8}, nullptr},
      {"blend image smaller than the source", &dest->m, &src->m, {0, 0, 8, 8}, &smallBlend->m},
      {"no width", &dest->m, &src->m, {3, 0, 3, 8}, nullptr},
  };
  for (const Case& c : cases) {
    std::memset(c.dest->pixels, 0x5A, static_cast<size_t>(c.dest->pitch) * c.dest->height);
    BlitSoftImageScaled(c.dest, c.src, c.corners, 0, c.blend);
    for (int i = 0; i < c.dest->pitch * c.dest->height; ++i) ASSERT_EQ(c.dest->pixels[i], 0x5A) << c.what;
  }
  // Just below the limit the draw is made (clipped to the area).
  const int32_t wide[4] = {0, 0, 32767, 8};
  BlitSoftImageScaled(&dest->m, &src->m, wide, 0, nullptr);
  EXPECT_EQ(GetPixel(dest->m, 0, 0), GetPixel(src->m, 0, 0));
}
