#include "tests/engine/softrender/draw_cases.h"
#include "tests/engine/softrender/reference.h"
#include "tests/engine/softrender/test_images.h"

#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "engine/softrender/softrender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

using namespace softtest;

namespace {

// A destination and the draw area on it; packed: the destination's and the
// source's rows mostly without a gap, and a blend image as wide as the
// source with or without gaps.
struct Canvas {
  int width, height;
  IntRect area;
  bool packed = false;
};
constexpr Canvas kSmall = {24, 12, {2, 1, 22, 10}};  // room for rows of 17 pixels

// Draws the case with the blit and with the reference, a source of width x
// height at the position place(destination) returns, and compares.
template <class Place>
void CheckUnscaledAt(const DrawCase& c, std::mt19937& rng, int width, int height, const Canvas& canvas, Place place) {
  const int type = c.wide ? 1 : 0;
  const bool runTable = rng() % 2 == 0;
  const uint32_t transparent = RandomTransparentColor(type, c.kind, &rng);
  auto src = MakeImage(width, height, type, c.kind, runTable, transparent, canvas.packed && rng() % 4 != 0);
  FillRandom(&src->m, &rng);
  if (runTable) BuildMemImgRunTable(&src->m);
  const int blendWidth = canvas.packed ? width : width + static_cast<int>(rng() % 2);
  auto blend = MakeImage(blendWidth, height, 2, kPlain, false, 0, canvas.packed && rng() % 2 == 0);
  FillRandom(&blend->m, &rng);
  const bool destPacked = canvas.packed && rng() % 4 != 0;
  auto dest = MakeImage(canvas.width, canvas.height, type, kPlain, false, 0, destPacked);
  FillRandom(&dest->m, &rng);
  auto expected = MakeImage(canvas.width, canvas.height, type, kPlain, false, 0, destPacked);
  CopyPixels(dest->m, &expected->m);

  const auto [x, y] = place(dest->m);
  GraphicsState.drawArea = canvas.area;
  SetBlend(c.mode, c.param, c.bright, c.mmx);
  const MEMIMG* blendImage = c.blend ? &blend->m : nullptr;
  BlitSoftImage(&dest->m, &src->m, x, y, c.trans, blendImage);
  ref::BlitUnscaled(&expected->m, src->m, x, y, c.trans, blendImage);
  const std::string diff = FirstDifference(dest->m, expected->m);
  ASSERT_TRUE(diff.empty()) << c.Describe() << " width " << width << " height " << height << " at (" << x << ", " << y
                            << ") run table " << runTable << ": " << diff;
}

// Inside the draw area (where a transparent draw with a run table takes the
// run-table walk) or anywhere, partly clipped.
void CheckUnscaled(const DrawCase& c, std::mt19937& rng, bool clipped, int width) {
  const int height = 1 + static_cast<int>(rng() % 5);
  CheckUnscaledAt(c, rng, width, height, kSmall, [&](const MEMIMG&) {
    const IntRect& area = kSmall.area;
    if (clipped) {
      return std::pair{static_cast<int>(rng() % (kSmall.width + width)) - width,
                       static_cast<int>(rng() % (kSmall.height + height)) - height};
    }
    return std::pair{area.left + static_cast<int>(rng() % (area.right - area.left - width + 1)),
                     area.top + static_cast<int>(rng() % (area.bottom - area.top - height + 1))};
  });
}

}  // namespace

// Every case against the reference, inside the draw area (where a transparent
// draw with a run table takes the run-table walk) and partly clipped; plain
// sources without blend image with the AVX2 and with the SSE2 row loops.
TEST(BlitSoftImage, MatchesTheReferenceInEveryCase) {
  ResetDrawState(kSmall.width, kSmall.height);
  std::mt19937 rng(20240611);
  ForEachDrawCase([&](const DrawCase& c) {
    WithEachRowLoopSet(c.HasAvx2Rows(), [&] {
      for (int width : {1 + static_cast<int>(rng() % 9), 2 + 2 * static_cast<int>(rng() % 4)}) {
        CheckUnscaled(c, rng, false, width);
        CheckUnscaled(c, rng, true, width);
      }
    });
  });
}

// The row loops of plain sources without blend image, at every width up to
// two and a half AVX2 vectors (and from 128 pixels on, where the cheapest
// rules take the AVX2 rows) with the row starting on, off (by 16 bytes) and
// anywhere near a 32-byte boundary: the SSE2 loops draw whole vectors and
// leave the rest to the one-pixel loop; the AVX2 loops take a 128-bit step to
// align the row, 256-bit steps, a 128-bit step and the row's last 128 bits
// (a row shorter than that: its 32-bit lanes under a mask), and leave an odd
// 16-bit pixel of the pairs. Without AVX2 both rounds run the SSE2 loops.
TEST(BlitSoftImage, PlainRowLoopsMatchTheReferenceAtEveryWidthAndAlignment) {
  constexpr Canvas kWide = {192, 3, {0, 0, 192, 3}};
  ResetDrawState(kWide.width, kWide.height);
  std::mt19937 rng(20240612);
  auto check = [&](const DrawCase& c, int width, int start) {
    const int height = 1 + static_cast<int>(rng() % 2);
    const int bytes = c.wide ? 4 : 2;
    CheckUnscaledAt(c, rng, width, height, kWide, [&](const MEMIMG& dest) {
      const int y = static_cast<int>(rng() % (kWide.height - height + 1));
      const uintptr_t row = reinterpret_cast<uintptr_t>(dest.pixels) + static_cast<uintptr_t>(y) * dest.pitch;
      int x = static_cast<int>(rng() % 16);
      if (start >= 0) x = static_cast<int>((start + 32 - row % 32) % 32) / bytes;
      EXPECT_TRUE(start < 0 || (row + x * bytes) % 32 == static_cast<uintptr_t>(start));
      return std::pair{x, y};
    });
  };
  ForEachDrawCase([&](const DrawCase& c) {
    // Parameters: the 128 and 255 shortcuts and one other; bright colours
    // off, with a byte 254 and on.
    if (!c.HasAvx2Rows() || c.mode > 4 || c.bright == 0x7FFFFFFFu) return;
    if (c.param != 128 && c.param != 255 && c.param != 127) return;
    if (c.mmx && !(c.wide && c.param == 255 && (c.mode == 2 || c.mode == 3))) return;
    const int widest = c.wide ? 24 : 40;
    bool avx2Round = true;
    WithEachRowLoopSet(true, [&] {
      for (int width = 1; width <= widest; ++width)
        for (int start : {0, 16, -1}) check(c, width, start);
      if (avx2Round)
        for (int width = 128; width <= 128 + widest; ++width) check(c, width, static_cast<int>(rng() % 2) * 16);
      avx2Round = false;
    });
  });
}

// Where the rows of the source, the destination and the blend image follow
// each other without a gap, the blit draws them as one long row (the 16-bit
// pairs only at even widths, so that they still start at each row's left
// edge): the same pixels as drawn row by row.
TEST(BlitSoftImage, RowsWithoutGapsDrawAsRowByRow) {
  ResetDrawState(1, 1);
  std::mt19937 rng(20240613);
  ForEachDrawCase([&](const DrawCase& c) {
    if (c.param != 128 && c.param != 255 && c.param != 127) return;
    if (c.bright != 0xFFFFFFu && c.bright != 0x80C040u) return;
    for (int width : {1 + 2 * static_cast<int>(rng() % 5), 2 + 2 * static_cast<int>(rng() % 5)}) {
      const int height = 2 + static_cast<int>(rng() % 2);
      const Canvas whole = {width, height, {0, 0, width, height}, true};
      CheckUnscaledAt(c, rng, width, height, whole, [](const MEMIMG&) { return std::pair{0, 0}; });
    }
  });
  // A plain copy moves a long row in pieces of 64 KB: 100 rows of 1000 bytes.
  for (bool wide : {false, true}) {
    const DrawCase copy{wide, kPlain, 0, false, 0xFFFFFF, 0, 255, 0};
    const int width = wide ? 250 : 500;
    const Canvas whole = {width, 100, {0, 0, width, 100}, true};
    CheckUnscaledAt(copy, rng, width, 100, whole, [](const MEMIMG&) { return std::pair{0, 0}; });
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
  SetPixel(&src->m, 0, 0, 0);       // transparent
  SetPixel(&src->m, 1, 0, 0x4208);  // (8, 16, 8)
  BuildMemImgRunTable(&src->m);
  auto drawWith = [&](int transparent) {
    auto dest = MakeImage(4, 1, 0);
    for (int i = 0; i < 4; ++i) SetPixel(&dest->m, i, 0, 0x8410 | 0x0821);  // (17, 33, 17)
    BlitSoftImage(&dest->m, &src->m, 1, 0, transparent, nullptr);
    return std::vector<uint32_t>{GetPixel(dest->m, 1, 0), GetPixel(dest->m, 2, 0)};
  };
  const uint32_t d = 0x8410 | 0x0821;
  EXPECT_EQ(drawWith(1), (std::vector<uint32_t>{d, ref::DeltaMix(17, 8, 128) << 11 | ref::DeltaMix(33, 16, 128) << 5 |
                                                       ref::DeltaMix(17, 8, 128)}));
  EXPECT_EQ(drawWith(2), (std::vector<uint32_t>{d, ref::HalfMix16(0x4208, d)}));
}
