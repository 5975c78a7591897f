/*
 * Checks the in-memory software image from set-up to release. InitSoftImage turns a type and three
 * flags into a pixel format, a pitch and, on request, a run table; views, fills and the run-table
 * builder then work on that image. The builder needs an image that was set up with a table, and
 * its codes depend on the pixels present when it runs, so the tests fill first and build
 * afterwards. ImageGuard releases what a test has set up, even when an assertion ends it early.
 */
#include "engine/graphics/memimg.h"

#include "image_guard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(InitSoftImage, DerivesPitchAndPitchExponent) {
  // The pitches fit rows rounded up to 16 bytes: 4 pixels of 2 bytes need 8 and get 16. The
  // exponent is the pitch's base-2 logarithm when the pixels fill the row exactly, as in 16 x 4 =
  // 64 = 2^6. It is -1 for padded rows, and for 2560, which is no power of two.
  struct Case { int width, type, pitch, exponent; } cases[] = {
      {8, 0, 16, 4}, {4, 0, 16, -1}, {640, 1, 2560, -1}, {16, 1, 64, 6}, {3, 2, 16, -1},
  };
  for (const auto& c : cases) {
    ImageGuard g;
    ASSERT_EQ(InitSoftImage(&g.image, c.width, 2, -1, 0, c.type, 0, 0, 0), 0);
    EXPECT_EQ(g.image.pitch, c.pitch) << c.width;
    EXPECT_EQ(g.image.pitchExponent, c.exponent) << c.width;
    EXPECT_EQ(g.image.magic, kMemImgMagic);
    EXPECT_EQ(g.image.pixelsBorrowed, 0);
    EXPECT_EQ(g.image.format, SoftImageFormat(c.type, 0, 0));
  }
}

TEST(InitSoftImage, ForcesFlagCombinationsAndRefusesBadRequests) {
  ImageGuard grey;
  // The last three arguments ask for a palette, alpha and a run table, in that order; type 2 drops
  // all three.
  ASSERT_EQ(InitSoftImage(&grey.image, 4, 4, -1, 0, 2, 1, 1, 1), 0);
  EXPECT_EQ(grey.image.paletteFlag, 0);
  EXPECT_EQ(grey.image.alphaFlag, 0);
  EXPECT_EQ(grey.image.runTable, nullptr);  // type 2 never gets a run table

  ImageGuard indexed;
  // With palette and alpha both requested, the palette wins and a pixel takes one byte.
  ASSERT_EQ(InitSoftImage(&indexed.image, 4, 4, -1, 0, 1, 1, 1, 1), 0);
  EXPECT_EQ(indexed.image.paletteFlag, 1);
  EXPECT_EQ(indexed.image.alphaFlag, 0);
  EXPECT_EQ(MemImgBytesPerPixel(indexed.image), 1);
  EXPECT_NE(indexed.image.runTable, nullptr);
  EXPECT_EQ(InitSoftImage(&indexed.image, 4, 4, -1, 0, 1, 0, 0, 0), -1);  // already initialised

  // One struct serves all three refusals, so a failed call must not leave the magic set: the next
  // would then be refused as already initialised.
  MEMIMG bad{};
  EXPECT_EQ(InitSoftImage(&bad, -1, 4, -1, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(InitSoftImage(&bad, 4, 4, -1, 0, 7, 0, 0, 0), -1);
  EXPECT_EQ(InitSoftImage(&bad, 1 << 30, 1 << 10, -1, 0, 1, 0, 0, 0), -1);  // too large
  EXPECT_NE(bad.magic, kMemImgMagic);
}

TEST(InitSoftImage, BorrowsASuppliedBuffer) {
  std::vector<uint8_t> pixels(16 * 4);
  ImageGuard g;
  // A pixel pointer set before the call is what selects borrowing. The vector is declared before
  // the guard, so it outlives the guard's release.
  g.image.pixels = pixels.data();
  ASSERT_EQ(InitSoftImage(&g.image, 8, 4, -1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(g.image.pixelsBorrowed, 1);
  EXPECT_EQ(g.image.pixels, pixels.data());
}

// The flags here are alpha, then palette, the reverse of their order in InitSoftImage.
TEST(SoftImageFormat, GivesTheBytesPerPixelOfEachType) {
  EXPECT_EQ(SoftImageFormat(0, 0, 0)->bytesPerPixel, 2);
  EXPECT_EQ(SoftImageFormat(0, 1, 0)->bytesPerPixel, 4);
  EXPECT_EQ(SoftImageFormat(0, 0, 1)->bytesPerPixel, 1);
  EXPECT_EQ(SoftImageFormat(1, 0, 0)->bytesPerPixel, 4);
  EXPECT_EQ(SoftImageFormat(1, 1, 1)->bytesPerPixel, 1);
  EXPECT_EQ(SoftImageFormat(2, 0, 0)->bytesPerPixel, 1);
  EXPECT_EQ(SoftImageFormat(3, 1, 1)->bytesPerPixel, 2);
  EXPECT_EQ(SoftImageFormat(4, 0, 0), nullptr);
  EXPECT_EQ(SoftImageFormat(1, 1, 0)->alphaMask, 0xFF000000u);
  EXPECT_EQ(SoftImageFormat(0, 1, 0)->alphaShift, 16);
}

TEST(BuildColorFormatFromMasks, FindsWidthsShiftsAndTheUncoveredBits) {
  ColorFormat f{};
  // The three masks cover bits 0 to 14, which leaves bit 15: an OR value of 0x8000, shift 15 and
  // width 1.
  BuildColorFormatFromMasks(&f, 16, 0x7C00, 0x3E0, 0x1F, 0);
  EXPECT_EQ(f.bytesPerPixel, 2);
  EXPECT_EQ(f.redWidth, 5);
  EXPECT_EQ(f.greenWidth, 5);
  EXPECT_EQ(f.blueWidth, 5);
  EXPECT_EQ(f.alphaWidth, 0);
  EXPECT_EQ(f.redShift, 10);
  EXPECT_EQ(f.greenShift, 5);
  EXPECT_EQ(f.blueShift, 0);
  EXPECT_EQ(f.noAlphaOr, 0x8000u);
  EXPECT_EQ(f.orShift, 15);
  EXPECT_EQ(f.orWidth, 1);
  BuildColorFormatFromMasks(&f, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  EXPECT_EQ(f.noAlphaOr, 0xFF000000u);
}

TEST(InitMemImgView, ShowsARectangleOfTheImage) {
  ImageGuard g;
  ASSERT_EQ(InitSoftImage(&g.image, 10, 10, -1, 7, 1, 0, 0, 1), 0);
  MEMIMG view{};
  InitMemImgView(&view, g.image, 3, 2, 4, 5);
  EXPECT_EQ(view.pixels, g.image.pixels + 3 * 4 + 2 * g.image.pitch);
  EXPECT_EQ(view.width, 4);
  EXPECT_EQ(view.height, 5);
  EXPECT_EQ(view.pitch, g.image.pitch);
  EXPECT_EQ(view.transparentColor, 7u);
  EXPECT_EQ(view.palette, g.image.palette);
  // Run codes describe whole rows from their left edge, so they would not fit a rectangle that
  // starts at x 3.
  EXPECT_EQ(view.runTable, nullptr);
  EXPECT_EQ(view.runTableValid, 0);
  ReleaseMemImg(&view);  // a view owns nothing
  EXPECT_NE(g.image.pixels, nullptr);
}

TEST(FillMemImgRect, StoresRawValuesClippedToTheImage) {
  ImageGuard g;
  ASSERT_EQ(InitSoftImage(&g.image, 4, 3, -1, 0, 0, 0, 0, 0), 0);
  FillMemImgRect(&g.image, nullptr, 0x1234);
  const IntRect corner = {2, 1, 10, 10};
  FillMemImgRect(&g.image, &corner, 0xABCD);
  // This fill must change nothing; any pixel it reached would read 0 below.
  const IntRect outside = {5, 5, 9, 9};
  FillMemImgRect(&g.image, &outside, 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint16_t v;
      std::memcpy(&v, g.image.pixels + y * g.image.pitch + x * 2, 2);
      EXPECT_EQ(v, (x >= 2 && y >= 1) ? 0xABCD : 0x1234) << x << "," << y;
    }
  }
}

namespace {

// The table carries no length, so the reader stops once it has counted one row end per image row.
// It needs a successfully built table and a height of at least 1, or it would run past the end.
std::vector<uint8_t> RunTableOf(const MEMIMG& image) {
  std::vector<uint8_t> codes;
  for (const uint8_t* p = image.runTable;; ++p) {
    codes.push_back(*p);
    if (*p == kRunRowEnd && codes.size() > 0) {
      int rows = 0;
      for (uint8_t c : codes) rows += c == kRunRowEnd;
      if (rows == image.height) break;
    }
  }
  return codes;
}

}  // namespace

TEST(BuildMemImgRunTable, CodesRunsOfEachClass) {
  ImageGuard opaque;
  ASSERT_EQ(InitSoftImage(&opaque.image, 130, 1, -1, 0, 1, 0, 0, 1), 0);
  FillMemImgRect(&opaque.image, nullptr, 0x00FFFFFF);
  ASSERT_EQ(BuildMemImgRunTable(&opaque.image), 0);
  EXPECT_EQ(opaque.image.runTableValid, 1);
  // The top two bits give the class and the low six the run length less one. 130 opaque pixels
  // split into 64 + 64 + 2: 0x7F, 0x7F, 0x41, then the row end 0xC0.
  EXPECT_EQ(RunTableOf(opaque.image), (std::vector<uint8_t>{0x7F, 0x7F, 0x41, 0xC0}));

  // Alpha in byte 3 for type 1 and byte 2 for type 0.
  for (int type : {1, 0}) {
    ImageGuard alpha;
    ASSERT_EQ(InitSoftImage(&alpha.image, 6, 2, -1, 0, type, 0, 1, 1), 0);
    // Three alphas of 0 give 0x02, the partial 9 and 254 share 0x81, and 255 gives 0x40.
    const uint8_t alphas[6] = {0, 0, 0, 9, 254, 255};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 6; ++x) {
        uint8_t* cell = alpha.image.pixels + y * alpha.image.pitch + x * 4;
        // 0x55 is neither 0 nor 255, so reading alpha from a wrong byte would turn the row into
        // one partial run.
        std::memset(cell, 0x55, 4);
        cell[type == 1 ? 3 : 2] = alphas[x];
      }
    ASSERT_EQ(BuildMemImgRunTable(&alpha.image), 0);
    EXPECT_EQ(RunTableOf(alpha.image),
              (std::vector<uint8_t>{0x02, 0x81, 0x40, 0xC0, 0x02, 0x81, 0x40, 0xC0}));
  }

  // Plain 16-bit pixels compare their whole value, palette pixels their index.
  ImageGuard plain;
  ASSERT_EQ(InitSoftImage(&plain.image, 3, 1, -1, 0xF81F, 0, 0, 0, 1), 0);
  // The middle pixel differs from the transparent colour only in its lowest bit, yet must count as
  // opaque.
  const uint16_t row[3] = {0xF81F, 0xF81E, 0xF81F};
  std::memcpy(plain.image.pixels, row, 6);
  ASSERT_EQ(BuildMemImgRunTable(&plain.image), 0);
  EXPECT_EQ(RunTableOf(plain.image), (std::vector<uint8_t>{0x00, 0x40, 0x00, 0xC0}));

  ImageGuard noTable;
  ASSERT_EQ(InitSoftImage(&noTable.image, 3, 1, -1, 0, 1, 0, 0, 0), 0);
  EXPECT_EQ(BuildMemImgRunTable(&noTable.image), -1);
  EXPECT_EQ(noTable.image.runTableValid, 0);
}
