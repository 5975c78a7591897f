/*
 * Tests software images (MEMIMG): how they are laid out, which pixel format each type and flag
 * gives, how views and fills reach their pixels, and how rows are coded as runs. A typical test
 * initialises an image, writes raw bytes through its pitch, then calls the function in question
 * and compares bytes. The run table describes the pixels at the moment it is built, so tests write
 * first and build after. RunTableOf turns a built table into a vector for comparing.
 */
#include "engine/graphics/graphs/memimg.h"

#include "tests/engine/graphics/images/image_guard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(InitSoftImage, DerivesPitchAndPitchExponent) {
  struct Case {
    int width, type, pitch, exponent;
  } cases[] = {
      {8, 0, 16, 4}, {4, 0, 16, -1}, {640, 1, 2560, -1}, {16, 1, 64, 6}, {3, 2, 16, -1},
  };
  // Rows are padded here to multiples of 16 bytes: 3 one-byte pixels and 4 two-byte pixels both
  // take 16. The exponent is given where the pixels fill a pitch that is a power of two (8 * 2 =
  // 16 gives 4, 16 * 4 = 64 gives 6). It is -1 for the padded rows and for 640 * 4 = 2560, which
  // is no power of two.
  for (const auto& c : cases) {
    ImageGuard g;
    ASSERT_EQ(InitSoftImage(&g.image, c.width, 2, -1, 0, c.type, 0, 0, 0), 0);
    EXPECT_EQ(g.image.pitch, c.pitch) << c.width;
    EXPECT_EQ(g.image.pitchExponent, c.exponent) << c.width;
    EXPECT_EQ(g.image.magic, kMemImgMagic);
    EXPECT_EQ(g.image.pixelsBorrowed, 0);
    // Compares addresses: an image points at the shared format entry for its type and flags and
    // doesn't hold a copy.
    EXPECT_EQ(g.image.format, SoftImageFormat(c.type, 0, 0));
  }
}

TEST(InitSoftImage, ForcesFlagCombinationsAndRefusesBadRequests) {
  ImageGuard grey;
  // Type 2 is asked for with palette, alpha and run table all on, and gets none of them; the call
  // still succeeds.
  ASSERT_EQ(InitSoftImage(&grey.image, 4, 4, -1, 0, 2, 1, 1, 1), 0);
  EXPECT_EQ(grey.image.paletteFlag, 0);
  EXPECT_EQ(grey.image.alphaFlag, 0);
  EXPECT_EQ(grey.image.runTable, nullptr);  // type 2 never gets a run table

  ImageGuard indexed;
  // Palette and alpha exclude each other and palette wins, which leaves one byte for each pixel.
  ASSERT_EQ(InitSoftImage(&indexed.image, 4, 4, -1, 0, 1, 1, 1, 1), 0);
  EXPECT_EQ(indexed.image.paletteFlag, 1);
  EXPECT_EQ(indexed.image.alphaFlag, 0);
  EXPECT_EQ(MemImgBytesPerPixel(indexed.image), 1);
  EXPECT_NE(indexed.image.runTable, nullptr);
  // An image in use is refused, since a second start would lose the buffers it already holds.
  EXPECT_EQ(InitSoftImage(&indexed.image, 4, 4, -1, 0, 1, 0, 0, 0), -1);  // already initialised

  MEMIMG bad{};
  EXPECT_EQ(InitSoftImage(&bad, -1, 4, -1, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(InitSoftImage(&bad, 4, 4, -1, 0, 7, 0, 0, 0), -1);
  // 2^30 pixels of 4 bytes make a single row of 2^32 bytes, more than 32-bit arithmetic can hold.
  EXPECT_EQ(InitSoftImage(&bad, 1 << 30, 1 << 10, -1, 0, 1, 0, 0, 0), -1);  // too large
  // A refused image doesn't get the magic value, so it isn't taken for an initialised one.
  EXPECT_NE(bad.magic, kMemImgMagic);
}

TEST(InitSoftImage, BorrowsASuppliedBuffer) {
  // Exactly what the image needs: a pitch of 8 * 2 = 16 bytes for each of 4 rows.
  std::vector<uint8_t> pixels(16 * 4);
  ImageGuard g;
  // Pixels set before the start are taken over and marked as borrowed; a null pointer makes
  // InitSoftImage allocate its own.
  g.image.pixels = pixels.data();
  ASSERT_EQ(InitSoftImage(&g.image, 8, 4, -1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(g.image.pixelsBorrowed, 1);
  EXPECT_EQ(g.image.pixels, pixels.data());
}

// The flags here come as alpha, then palette, whereas InitSoftImage takes palette, then alpha.
// Swapping them compiles without complaint and turns a 4-byte format into a 1-byte one.
TEST(SoftImageFormat, GivesTheBytesPerPixelOfEachType) {
  EXPECT_EQ(SoftImageFormat(0, 0, 0)->bytesPerPixel, 2);
  EXPECT_EQ(SoftImageFormat(0, 1, 0)->bytesPerPixel, 4);
  EXPECT_EQ(SoftImageFormat(0, 0, 1)->bytesPerPixel, 1);
  EXPECT_EQ(SoftImageFormat(1, 0, 0)->bytesPerPixel, 4);
  EXPECT_EQ(SoftImageFormat(1, 1, 1)->bytesPerPixel, 1);
  EXPECT_EQ(SoftImageFormat(2, 0, 0)->bytesPerPixel, 1);
  // Type 3 has two bytes for each pixel whatever the flags say.
  EXPECT_EQ(SoftImageFormat(3, 1, 1)->bytesPerPixel, 2);
  EXPECT_EQ(SoftImageFormat(4, 0, 0), nullptr);
  EXPECT_EQ(SoftImageFormat(1, 1, 0)->alphaMask, 0xFF000000u);
  // With type 0 the alpha byte sits above the 16 colour bits, in byte 2; with type 1 it is byte 3.
  EXPECT_EQ(SoftImageFormat(0, 1, 0)->alphaShift, 16);
}

TEST(BuildColorFormatFromMasks, FindsWidthsShiftsAndTheUncoveredBits) {
  ColorFormat f{};
  // The three masks cover bits 0 to 14, so 0x8000 is left over: one bit wide, at shift 15.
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
  // Uses the same record again, so values from the 16-bit format have to be replaced. Three byte
  // masks leave the top byte uncovered.
  BuildColorFormatFromMasks(&f, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  EXPECT_EQ(f.noAlphaOr, 0xFF000000u);
}

TEST(InitMemImgView, ShowsARectangleOfTheImage) {
  ImageGuard g;
  ASSERT_EQ(InitSoftImage(&g.image, 10, 10, -1, 7, 1, 0, 0, 1), 0);
  MEMIMG view{};
  InitMemImgView(&view, g.image, 3, 2, 4, 5);
  // Three pixels of 4 bytes, then two rows of the whole image's pitch. The view keeps that pitch
  // although it is only 4 pixels wide.
  EXPECT_EQ(view.pixels, g.image.pixels + 3 * 4 + 2 * g.image.pitch);
  EXPECT_EQ(view.width, 4);
  EXPECT_EQ(view.height, 5);
  EXPECT_EQ(view.pitch, g.image.pitch);
  EXPECT_EQ(view.transparentColor, 7u);
  EXPECT_EQ(view.palette, g.image.palette);
  // The image has a run table, but its codes describe whole rows, so the view goes without.
  EXPECT_EQ(view.runTable, nullptr);
  EXPECT_EQ(view.runTableValid, 0);
  ReleaseMemImg(&view);  // a view owns nothing
  EXPECT_NE(g.image.pixels, nullptr);
}

// Every pixel size, a rectangle inside the image: the values land whole on
// the pixels inside and nowhere else, whatever their bytes.
TEST(FillMemImgRect, FillsEveryPixelSizeInsideTheRectangleOnly) {
  struct Case {
    int type, palette, alpha, bytes;
    uint32_t value;
  };
  const Case cases[] = {
      {0, 1, 0, 1, 0xA5}, {0, 0, 0, 2, 0x12A5}, {0, 0, 0, 2, 0}, {1, 0, 0, 4, 0x89ABCDEF}, {1, 0, 1, 4, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    ImageGuard g;
    ASSERT_EQ(InitSoftImage(&g.image, 37, 5, -1, 0, c.type, c.palette, c.alpha, 0), 0);
    // Covers the padding at the end of the rows too, so that each pixel outside the rectangle has
    // a known value.
    std::memset(g.image.pixels, 0x5A, static_cast<size_t>(g.image.pitch) * 5);
    // Right and bottom are exclusive: columns 3 to 35 and rows 1 to 3 are filled.
    const IntRect inside = {3, 1, 36, 4};
    FillMemImgRect(&g.image, &inside, c.value);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 37; ++x) {
        uint32_t v = 0, around = 0;
        // Copies just the pixel's own bytes into a zeroed value, where they land in the low end on
        // a little-endian machine.
        std::memcpy(&v, g.image.pixels + y * g.image.pitch + x * c.bytes, static_cast<size_t>(c.bytes));
        std::memset(&around, 0x5A, static_cast<size_t>(c.bytes));
        const bool in = x >= 3 && x < 36 && y >= 1 && y < 4;
        // Four bytes need their own case, because shifting a 32-bit value by 32 is undefined; one
        // byte gives 0xFF and two give 0xFFFF.
        const uint32_t mask = c.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes)) - 1;
        EXPECT_EQ(v, in ? c.value & mask : around) << c.bytes << " bytes at " << x << "," << y;
      }
    }
  }
}

TEST(FillMemImgRect, StoresRawValuesClippedToTheImage) {
  ImageGuard g;
  ASSERT_EQ(InitSoftImage(&g.image, 4, 3, -1, 0, 0, 0, 0, 0), 0);
  FillMemImgRect(&g.image, nullptr, 0x1234);
  // Reaches past the 4 by 3 image and is cut to columns 2 and 3 of rows 1 and 2, unlike a lock,
  // which refuses such a rectangle.
  const IntRect corner = {2, 1, 10, 10};
  FillMemImgRect(&g.image, &corner, 0xABCD);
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

// Reads codes until there have been as many row ends as the image has rows. Nothing else stops the
// loop, so the table must have been built successfully first.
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

// Every kind of pixel the table reads, on rows of runs that reach 64 and
// more, start inside one 64-pixel stretch and end in the next, and end the
// row: a run of 64 and the rest, a new run at each change.
TEST(BuildMemImgRunTable, EveryPixelKindCutsRunsAtSixtyFourAndAtEachChange) {
  struct Kind {
    const char* name;
    int type, palette, alpha;
    uint32_t key;
    std::vector<uint8_t> transparent, opaque;  // one pixel's bytes
  };
  // In the kinds without alpha, the opaque pixel differs from the key in value only slightly, for
  // 32 bits just in the top byte, so the whole pixel has to be compared. In the alpha kinds the
  // colour bytes are the same for both, and only the alpha byte decides.
  const Kind kinds[] = {
      {"palette", 0, 1, 0, 7, {7}, {6}},
      {"16-bit", 0, 0, 0, 0xF81F, {0x1F, 0xF8}, {0x1F, 0xF9}},
      {"32-bit", 1, 0, 0, 0x00FF00FF, {0xFF, 0x00, 0xFF, 0x00}, {0xFF, 0x00, 0xFF, 0x01}},
      {"16-bit with alpha", 0, 0, 1, 0, {0x55, 0x55, 0x00, 0x55}, {0x55, 0x55, 0xFF, 0x55}},
      {"32-bit with alpha", 1, 0, 1, 0, {0x55, 0x55, 0x55, 0x00}, {0x55, 0x55, 0x55, 0xFF}},
  };
  struct Row {
    std::vector<std::pair<bool, int>> runs;  // transparent?, pixels
    std::vector<uint8_t> codes;
  };
  // The low six bits of a code hold the run's length less one, the top two its class: 0x00
  // transparent, 0x40 opaque, 0xC0 the row's end. So 65 transparent pixels become 0x3F (64) and
  // 0x00 (1), 10 opaque ones 0x40 + 9 = 0x49, and 100 transparent ones 0x3F and 0x23 (64 + 36).
  const Row rows[] = {
      {{{true, 65}, {false, 1}, {true, 1}, {false, 1}, {true, 1}, {false, 1}},
       {0x3F, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0xC0}},
      {{{false, 10}, {true, 100}, {false, 30}}, {0x49, 0x3F, 0x23, 0x5D, 0xC0}},
      {{{false, 128}, {true, 3}}, {0x7F, 0x7F, 0x02, 0xC0}},
  };
  for (const Kind& kind : kinds) {
    for (const Row& row : rows) {
      int width = 0;
      for (const auto& run : row.runs) width += run.second;
      ImageGuard g;
      ASSERT_EQ(InitSoftImage(&g.image, width, 2, -1, kind.key, kind.type, kind.palette, kind.alpha, 1), 0)
          << kind.name;
      for (int y = 0; y < 2; ++y) {
        int x = 0;
        for (const auto& [transparent, count] : row.runs) {
          const std::vector<uint8_t>& pixel = transparent ? kind.transparent : kind.opaque;
          for (int i = 0; i < count; ++i, ++x)
            std::memcpy(g.image.pixels + y * g.image.pitch + x * pixel.size(), pixel.data(), pixel.size());
        }
      }
      ASSERT_EQ(BuildMemImgRunTable(&g.image), 0) << kind.name;
      // Both rows hold the same pixels, so the codes come twice: a run ends with its row and is
      // never carried into the next.
      std::vector<uint8_t> expected = row.codes;
      expected.insert(expected.end(), row.codes.begin(), row.codes.end());
      EXPECT_EQ(RunTableOf(g.image), expected) << kind.name << ", width " << width;
    }
  }
}

TEST(BuildMemImgRunTable, CodesRunsOfEachClass) {
  ImageGuard opaque;
  // 130 opaque pixels are 64 + 64 + 2, hence 0x7F, 0x7F and 0x41.
  ASSERT_EQ(InitSoftImage(&opaque.image, 130, 1, -1, 0, 1, 0, 0, 1), 0);
  FillMemImgRect(&opaque.image, nullptr, 0x00FFFFFF);
  ASSERT_EQ(BuildMemImgRunTable(&opaque.image), 0);
  EXPECT_EQ(opaque.image.runTableValid, 1);
  EXPECT_EQ(RunTableOf(opaque.image), (std::vector<uint8_t>{0x7F, 0x7F, 0x41, 0xC0}));

  // Alpha in byte 3 for type 1 and byte 2 for type 0.
  for (int type : {1, 0}) {
    ImageGuard alpha;
    ASSERT_EQ(InitSoftImage(&alpha.image, 6, 2, -1, 0, type, 0, 1, 1), 0);
    // Three zeros give 0x02. The 9 and the 254 share one run, 0x81, because everything between 0
    // and 255 is one class. The 255 is opaque and gives 0x40.
    const uint8_t alphas[6] = {0, 0, 0, 9, 254, 255};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 6; ++x) {
        uint8_t* cell = alpha.image.pixels + y * alpha.image.pitch + x * 4;
        // Fills the other bytes with 0x55, so that reading alpha from the wrong byte would show as
        // partly transparent.
        std::memset(cell, 0x55, 4);
        cell[type == 1 ? 3 : 2] = alphas[x];
      }
    ASSERT_EQ(BuildMemImgRunTable(&alpha.image), 0);
    EXPECT_EQ(RunTableOf(alpha.image), (std::vector<uint8_t>{0x02, 0x81, 0x40, 0xC0, 0x02, 0x81, 0x40, 0xC0}));
  }

  // Plain 16-bit pixels compare their whole value, palette pixels their index.
  ImageGuard plain;
  ASSERT_EQ(InitSoftImage(&plain.image, 3, 1, -1, 0xF81F, 0, 0, 0, 1), 0);
  // The middle pixel is one bit away from the key and must still cut the run in two.
  const uint16_t row[3] = {0xF81F, 0xF81E, 0xF81F};
  std::memcpy(plain.image.pixels, row, 6);
  ASSERT_EQ(BuildMemImgRunTable(&plain.image), 0);
  EXPECT_EQ(RunTableOf(plain.image), (std::vector<uint8_t>{0x00, 0x40, 0x00, 0xC0}));

  ImageGuard noTable;
  // Started without asking for a run table, so there is no buffer to build into.
  ASSERT_EQ(InitSoftImage(&noTable.image, 3, 1, -1, 0, 1, 0, 0, 0), 0);
  EXPECT_EQ(BuildMemImgRunTable(&noTable.image), -1);
  EXPECT_EQ(noTable.image.runTableValid, 0);
}
