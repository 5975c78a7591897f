#include "draw_cases.h"
#include "reference.h"
#include "test_images.h"

#include "engine/graphics/blend_tables.h"
#include "engine/graphics/graphics_state.h"
#include "engine/softrender/avx2_rows32.h"
#include "engine/softrender/softrender.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace softtest;

namespace {

constexpr int kDestWidth = 24, kDestHeight = 12;
constexpr IntRect kArea = {2, 1, 22, 10};  // room for rows of 17 pixels

// Draws the case with the blit and with the reference and compares.
void CheckUnscaled(const DrawCase& c, std::mt19937& rng, bool clipped, int width) {
  const int type = c.wide ? 1 : 0;
  const int height = 1 + static_cast<int>(rng() % 5);
  const bool runTable = rng() % 2 == 0;
  const uint32_t transparent = RandomTransparentColor(type, c.kind, &rng);
  auto src = MakeImage(width, height, type, c.kind, runTable, transparent);
  FillRandom(&src->m, &rng);
  if (runTable) BuildMemImgRunTable(&src->m);
  auto blend = MakeImage(width + static_cast<int>(rng() % 2), height, 2);
  FillRandom(&blend->m, &rng);
  auto dest = MakeImage(kDestWidth, kDestHeight, type);
  FillRandom(&dest->m, &rng);
  auto expected = MakeImage(kDestWidth, kDestHeight, type);
  CopyPixels(dest->m, &expected->m);

  int x, y;
  if (clipped) {
    x = static_cast<int>(rng() % (kDestWidth + width)) - width;
    y = static_cast<int>(rng() % (kDestHeight + height)) - height;
  } else {
    x = kArea.left + static_cast<int>(rng() % (kArea.right - kArea.left - width + 1));
    y = kArea.top + static_cast<int>(rng() % (kArea.bottom - kArea.top - height + 1));
  }
  GraphicsState.drawArea = kArea;
  SetBlend(c.mode, c.param, c.bright, c.mmx);
  const MEMIMG* blendImage = c.blend ? &blend->m : nullptr;
  BlitSoftImage(&dest->m, &src->m, x, y, c.trans, blendImage);
  ref::BlitUnscaled(&expected->m, src->m, x, y, c.trans, blendImage);
  const std::string diff = FirstDifference(dest->m, expected->m);
  ASSERT_TRUE(diff.empty()) << c.Describe() << " width " << width << " height " << height
                            << " at (" << x << ", " << y << ") run table " << runTable << ": "
                            << diff;
}

}  // namespace

// Every case against the reference, inside the draw area (where a transparent
// draw with a run table takes the run-table walk) and partly clipped.
TEST(BlitSoftImage, MatchesTheReferenceInEveryCase) {
  ResetDrawState(kDestWidth, kDestHeight);
  std::mt19937 rng(20240611);
  ForEachDrawCase([&](const DrawCase& c) {
    for (int width : {1 + static_cast<int>(rng() % 9), 2 + 2 * static_cast<int>(rng() % 4)}) {
      CheckUnscaled(c, rng, false, width);
      CheckUnscaled(c, rng, true, width);
    }
  });
}

// The 32-bit add and subtract of plain sources have AVX2 row loops (eight
// pixels a vector, the rest under a lane mask) besides the SSE2 ones (four
// a vector, the rest one by one): both against the reference at every width
// up to two vectors and a tail. Without AVX2 both rounds run the SSE2 loops.
TEST(BlitSoftImage, AddAndSubtractRowLoopsMatchTheReferenceAtEveryWidth) {
  ResetDrawState(kDestWidth, kDestHeight);
  std::mt19937 rng(20240612);
  struct RestoreAvx2 {
    ~RestoreAvx2() { softrender::AllowSoftAvx2Rows(true); }
  } restore;
  for (bool avx2 : {true, false}) {
    softrender::AllowSoftAvx2Rows(avx2);
    ForEachDrawCase([&](const DrawCase& c) {
      if (!c.wide || c.kind != kPlain || c.blend || (c.mode != 2 && c.mode != 3)) return;
      for (int width = 1; width <= 17; ++width) {
        CheckUnscaled(c, rng, false, width);
        CheckUnscaled(c, rng, true, width);
      }
    });
  }
}

TEST(BlitSoftImage, RefusesMismatchedImagesAndASmallBlendImage) {
  ResetDrawState(8, 8);
  std::mt19937 rng(11);
  auto src = MakeImage(4, 4, 1);
  FillRandom(&src->m, &rng);
  auto src16 = MakeImage(4, 4, 0);
  auto grey = MakeImage(4, 4, 2);
  auto dest = MakeImage(8, 8, 1);
  auto greyDest = MakeImage(8, 8, 2);
  auto paletteDest = MakeImage(8, 8, 1, kPalette);
  auto alphaDest = MakeImage(8, 8, 1, kAlpha);
  auto narrowBlend = MakeImage(3, 4, 2);
  auto shortBlend = MakeImage(4, 3, 2);
  struct Case {
    const char* what;
    MEMIMG* dest;
    const MEMIMG* src;
    const MEMIMG* blend;
    int mode;
  } cases[] = {
      {"16-bit source into a 32-bit destination", &dest->m, &src16->m, nullptr, 0},
      {"palette destination", &paletteDest->m, &src->m, nullptr, 0},
      {"alpha destination", &alphaDest->m, &src->m, nullptr, 0},
      {"single-channel images", &greyDest->m, &grey->m, nullptr, 0},
      {"blend image narrower than the source", &dest->m, &src->m, &narrowBlend->m, 0},
      {"blend image shorter than the source", &dest->m, &src->m, &shortBlend->m, 0},
      {"blend mode 5", &dest->m, &src->m, nullptr, 5},
      {"negative blend mode", &dest->m, &src->m, nullptr, -1},
  };
  for (const Case& c : cases) {
    SetBlend(c.mode, 255);
    std::memset(c.dest->pixels, 0x5A, static_cast<size_t>(c.dest->pitch) * c.dest->height);
    BlitSoftImage(c.dest, c.src, 1, 1, 0, c.blend);
    for (int i = 0; i < c.dest->pitch * c.dest->height; ++i) ASSERT_EQ(c.dest->pixels[i], 0x5A) << c.what;
  }
  // Coordinates near the int range draw nothing and wrap without overflow.
  SetBlend(0, 0);
  BlitSoftImage(&dest->m, &src->m, INT32_MAX - 1, INT32_MAX - 2, 0, nullptr);
  BlitSoftImage(&dest->m, &src->m, INT32_MIN, 0, 0, nullptr);
  for (int i = 0; i < dest->m.pitch * dest->m.height; ++i) ASSERT_EQ(dest->m.pixels[i], 0x5A);
}

// The run table is trusted only as far as the row and the table reach.
TEST(BlitSoftImage, ARunTableNeverLeadsOutsideItsRowOrTable) {
  ResetDrawState(8, 4);
  SetBlend(0, 0);
  auto src = MakeImage(3, 2, 1, kPlain, true, 0);
  std::mt19937 rng(5);
  FillRandom(&src->m, &rng);
  // 64-pixel opaque runs and no row end anywhere in the table.
  std::memset(src->m.runTable, 0x7F, static_cast<size_t>(src->m.width + 5) * src->m.height);
  src->m.runTableValid = 1;
  auto dest = MakeImage(8, 4, 1);
  BlitSoftImage(&dest->m, &src->m, 2, 1, 1, nullptr);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y == 1;  // the first row takes the whole table
      EXPECT_EQ(GetPixel(dest->m, x, y), inside ? GetPixel(src->m, x - 2, 0) : 0u) << x << "," << y;
    }
  }
}

// transparent = 2 tests pixels one by one and never takes the run table: a
// 16-bit draw at p 128 then takes HalfMix16 where transparent = 1 follows the
// table's DeltaMix.
TEST(BlitSoftImage, OnlyTransparentOneFollowsTheRunTable) {
  ResetDrawState(4, 1);
  SetBlend(1, 128);
  auto src = MakeImage(2, 1, 0, kPlain, true, 0);
  SetPixel(&src->m, 0, 0, 0);  // transparent
  SetPixel(&src->m, 1, 0, 0x4208);  // (8, 16, 8)
  BuildMemImgRunTable(&src->m);
  auto drawWith = [&](int transparent) {
    auto dest = MakeImage(4, 1, 0);
    for (int i = 0; i < 4; ++i) SetPixel(&dest->m, i, 0, 0x8410 | 0x0821);  // (17, 33, 17)
    BlitSoftImage(&dest->m, &src->m, 1, 0, transparent, nullptr);
    return std::vector<uint32_t>{GetPixel(dest->m, 1, 0), GetPixel(dest->m, 2, 0)};
  };
  const uint32_t d = 0x8410 | 0x0821;
  EXPECT_EQ(drawWith(1), (std::vector<uint32_t>{d, ref::DeltaMix(17, 8, 128) << 11 | ref::DeltaMix(33, 16, 128) << 5 | ref::DeltaMix(17, 8, 128)}));
  EXPECT_EQ(drawWith(2), (std::vector<uint32_t>{d, ref::HalfMix16(0x4208, d)}));
}
