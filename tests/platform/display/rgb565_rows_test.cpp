/*
 * Checks the widening of 5:6:5 pixels to 32 bits against PixelToRgb, which serves as the reference
 * for single pixels. The row converter is called directly, first with every 16-bit value and then
 * with short rows at odd addresses. The last test goes through CopyPixelRect, where scaling and
 * clipping also decide which source pixel is read.
 */
#include "platform/display/rgb565_rows.h"
#include "platform/display/surface_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr PixelLayout k565{2, 0xF800, 0x7E0, 0x1F, nullptr};
constexpr PixelLayout kXrgb{4, 0xFF0000, 0xFF00, 0xFF, nullptr};

// Loads all four bytes, so a wrong unused top byte counts as a mismatch too.
uint32_t Load32(const uint8_t* p) { return ReadRawPixel(p, 4); }

TEST(Rgb565Rows, EveryValueWidensAsTheSinglePixelRule) {
  std::vector<uint8_t> source(2 * 65536), dest(4 * 65536);
  // Each value sits at its own index, so the destination pixel v is the widened v.
  for (uint32_t v = 0; v < 65536; ++v) WriteRawPixel(&source[2 * v], 2, v);
  Rgb565RowToXrgb(source.data(), dest.data(), 65536);
  int wrong = 0;
  for (uint32_t v = 0; v < 65536; ++v) wrong += Load32(&dest[4 * v]) != PixelToRgb(k565, v);
  EXPECT_EQ(wrong, 0);
}

// Lengths that end in each of the wide loops and the one-pixel loop, from
// and to odd addresses; nothing past the row is written.
TEST(Rgb565Rows, EveryRowLengthAtOddAddresses) {
  for (int count = 0; count <= 40; ++count) {
    // One byte in front makes the addresses odd, and four guard bytes follow the row. For count 3
    // the 17 bytes hold pixels in 1 to 12 and guards in 0 and 13 to 16. Count 0 must write
    // nothing.
    std::vector<uint8_t> source(2 * count + 1), dest(4 * count + 5, 0xEE);
    for (int x = 0; x < count; ++x) WriteRawPixel(&source[1 + 2 * x], 2, 0x9E37u * (x + 1) + 0x1234u);
    Rgb565RowToXrgb(source.data() + 1, dest.data() + 1, count);
    for (int x = 0; x < count; ++x)
      ASSERT_EQ(Load32(&dest[1 + 4 * x]), PixelToRgb(k565, ReadRawPixel(&source[1 + 2 * x], 2)))
          << "count " << count << " pixel " << x;
    EXPECT_EQ(dest[0], 0xEE);
    EXPECT_EQ(dest[4 * count + 1], 0xEE) << "count " << count;
  }
}

struct CopyCase {
  const char* name;
  RECT destRect, sourceRect;
};

// 5:6:5 rows copied into XRGB rows, unscaled, stretched, shrunk and clipped,
// against the per-pixel rule at the nearest source pixel.
TEST(Rgb565Rows, ConvertingCopiesMatchThePerPixelRule) {
  constexpr int kSourceWidth = 37, kSourceHeight = 11, kDestWidth = 90, kDestHeight = 30;
  std::vector<uint8_t> sourcePixels(2 * kSourceWidth * kSourceHeight);
  for (size_t i = 0; i < sourcePixels.size() / 2; ++i)
    WriteRawPixel(&sourcePixels[2 * i], 2, static_cast<uint32_t>(i * 2654435761u >> 7));
  const PixelRows source{sourcePixels.data(), kSourceWidth, kSourceHeight, 2 * kSourceWidth, k565};
  const CopyCase cases[] = {
      {"unscaled", {3, 2, 40, 13}, {0, 0, 37, 11}},
      {"twice", {0, 0, 74, 22}, {0, 0, 37, 11}},
      {"uneven stretch", {5, 1, 88, 29}, {2, 3, 31, 10}},
      {"shrunk", {0, 0, 17, 5}, {0, 0, 37, 11}},
      {"clipped on every side", {-9, -4, 100, 40}, {1, 1, 36, 10}},
  };
  for (const CopyCase& c : cases) {
    // The fill is what pixels outside the rectangle must still hold afterwards, 0x77777777.
    std::vector<uint8_t> destPixels(4 * kDestWidth * kDestHeight, 0x77);
    const PixelRows dest{destPixels.data(), kDestWidth, kDestHeight, 4 * kDestWidth, kXrgb};
    CopyPixelRect(dest, c.destRect, source, c.sourceRect, nullptr);
    const RECT& d = c.destRect;
    const RECT& s = c.sourceRect;
    int wrong = 0;
    for (int y = 0; y < kDestHeight; ++y)
      for (int x = 0; x < kDestWidth; ++x) {
        uint32_t expected = 0x77777777;
        if (x >= d.left && x < d.right && y >= d.top && y < d.bottom) {
          // The division rounds down and uses the unclipped rectangle. In the clipped case column
          // 0 gives 1 + 9 * 35 / 109 = 3, so cutting off the left side must not restart the source
          // at column 1.
          const int sx = s.left + (x - d.left) * (s.right - s.left) / (d.right - d.left);
          const int sy = s.top + (y - d.top) * (s.bottom - s.top) / (d.bottom - d.top);
          expected = PixelToRgb(k565, ReadRawPixel(&sourcePixels[2 * (sy * kSourceWidth + sx)], 2));
        }
        wrong += Load32(&destPixels[4 * (y * kDestWidth + x)]) != expected;
      }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

}  // namespace
