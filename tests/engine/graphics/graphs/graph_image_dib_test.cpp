/*
 * Checks the conversion of graph images to DIBs and the making of GDI bitmaps from them. Source
 * buffers of known pixels are converted to a header and a bits pointer, and the rows are compared
 * with the source pixel by pixel. The result code also settles ownership: 0 means the bits are the
 * source's own memory, 1 means a new copy that the caller frees, and -1 a refusal. The last test
 * passes such bits on to CreateDibSectionFromBits and reads the bitmaps back.
 */
#include "engine/graphics/graphs/graph_image_dib.h"
#include "engine/core/library/heap.h"
#include "tests/engine/graphics/surfaces/pixel_buffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The image borrows the buffer's memory, so the buffer must outlive it and any DIB that shares its
// rows.
GraphImage ImageOf(PixelBuffer& buffer) {
  return GraphImage{buffer.format, buffer.width, buffer.height, buffer.pitch, buffer.Data()};
}

// The pixel (x, y) of a 24-bit DIB's rows as 0x00RRGGBB.
uint32_t Dib24At(const void* bits, int width, int x, int y) {
  // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a pitch of 16. The
  // bytes of a pixel lie in the order blue, green, red.
  const int pitch = (width * 3 + 3) / 4 * 4;
  const auto* p = static_cast<const uint8_t*>(bits) + y * pitch + x * 3;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

uint32_t SourceRgb(const PixelBuffer& buffer, int x, int y) {
  const uint32_t v = buffer.Get(x, y);
  int r, g, b;
  UnpackColor(buffer.format, v, &r, &g, &b, nullptr);
  return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A buffer whose rows are exactly its own width's bytes (no spare bytes).
PixelBuffer Packed(const ColorFormat& format, int width, int height, int pitch, uint32_t seed) {
  PixelBuffer random = RandomBuffer(format, width, height, seed);
  PixelBuffer out = random;
  out.pitch = pitch;
  out.bytes.assign(static_cast<size_t>(pitch) * height, 0);
  // Rows are copied one at a time because the two pitches can differ. The pitch given must be at
  // least width * bytesPerPixel, or the last row would be written past the end.
  for (int y = 0; y < height; ++y)
    std::memcpy(out.bytes.data() + y * pitch, random.At(0, y), static_cast<size_t>(width) * format.bytesPerPixel);
  return out;
}

TEST(GraphImageDib, TwentyFourBitDibsOfEveryFormatAndPitch) {
  struct Case {
    const char* name;
    ColorFormat format;
    int pitch;
    int forceCopy;
    int result;
  } cases[] = {
      {"RGB24 padded rows", FormatRgb24(), 16, 0, 0},
      {"RGB24 padded rows, forced copy", FormatRgb24(), 16, 1, 1},
      {"RGB24 wider rows", FormatRgb24(), 20, 0, 1},
      {"ARGB32", FormatArgb32(), 20, 0, 1},
      {"565", Format565(), 10, 0, 1},
      {"palette forced to 24 bits", FormatPalette(), 8, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelBuffer source = Packed(c.format, 5, 3, c.pitch, 7);
    BITMAPINFO info;
    void* bits = nullptr;
    // The source is shared when it already has the DIB's layout: 24 bits, a pitch of 16 for 5
    // pixels, and no forced copy. A pitch of 20 is enough to require a copy. The final 1 asks for
    // 24 bits even from a palette image.
    ASSERT_EQ(ConvertGraphImageToDib24(ImageOf(source), &info, &bits, c.forceCopy, 1), c.result);
    EXPECT_EQ(info.bmiHeader.biSize, 40u);
    EXPECT_EQ(info.bmiHeader.biWidth, 5);
    // A negative height marks a top-down DIB, so row 0 is the top row, as Dib24At assumes.
    EXPECT_EQ(info.bmiHeader.biHeight, -3);
    EXPECT_EQ(info.bmiHeader.biBitCount, 24);
    EXPECT_EQ(info.bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(bits == source.Data(), c.result == 0);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        // 565 channels are widened by shifting, with zeros in the low bits: a red of 31 becomes
        // 248, not 255, and a green of 63 becomes 252.
        const uint32_t expected =
            c.format.bytesPerPixel == 1 ? PaletteEntryRgb(source.format, source.At(x, y)[0])
            : c.format.bitDepth == 16
                ? (source.Get(x, y) >> 11 << 19 | (source.Get(x, y) >> 5 & 63) << 10 | (source.Get(x, y) & 31) << 3)
                : SourceRgb(source, x, y);
        EXPECT_EQ(Dib24At(bits, 5, x, y), expected) << x << "," << y;
      }
    // With result 0 the bits belong to the source buffer and must not go to FreeMemory.
    if (c.result == 1) FreeMemory(bits);
  }
}

TEST(GraphImageDib, PaletteImagesKeepTheirIndicesAndPalette) {
  struct Case {
    int pitch, forceCopy, result;
  } cases[] = {{8, 0, 0}, {8, 1, 1}, {5, 0, 1}, {12, 0, 1}};
  // Five 8-bit pixels need a DIB pitch of 8, so pitches 5 and 12 both lead to a copy.
  for (const Case& c : cases) {
    PixelBuffer source = Packed(FormatPalette(), 5, 3, c.pitch, 11);
    BITMAPINFO info;
    void* bits = nullptr;
    ASSERT_EQ(ConvertGraphImageToDib24(ImageOf(source), &info, &bits, c.forceCopy, 0), c.result) << c.pitch;
    EXPECT_EQ(info.bmiHeader.biBitCount, 8);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(info.bmiColors[i], PaletteEntryRgb(source.format, i));
    const auto* rows = static_cast<const uint8_t*>(bits);
    // Compares the 5 index bytes of a row and leaves out the 3 bytes of padding.
    for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(rows + y * 8, source.At(0, y), 5), 0) << c.pitch;
    if (c.result == 1) FreeMemory(bits);
  }
  GraphImage empty{};
  BITMAPINFO info;
  void* bits = nullptr;
  EXPECT_EQ(ConvertGraphImageToDib24(empty, &info, &bits, 0, 0), -1);
}

// Reads a bitmap back as 24-bit rows.
std::vector<uint8_t> ReadBack(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  std::vector<uint8_t> rows(static_cast<size_t>((width * 3 + 3) / 4 * 4) * height);
  // GetDIBits converts from the bitmap's own depth, so sections of 16, 24 and 32 bits can share
  // one comparison. It returns the number of rows copied.
  EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, UINT(height), rows.data(), &info, DIB_RGB_COLORS), height);
  return rows;
}

TEST(GraphImageDib, DibSectionsHoldTheBitsPlainOrMirrored) {
  // Channels of 0 or 255 survive every section format unchanged.
  PixelBuffer source = RandomBuffer(FormatArgb32(), 7, 3, 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) {
      const uint32_t v = source.Get(x, y);
      // The top bit of a channel decides: 0x80 and above become 255, lower values 0.
      source.Set(x, y, (v & 0x800000 ? 0xFF0000u : 0) | (v & 0x8000 ? 0xFF00u : 0) | (v & 0x80 ? 0xFFu : 0));
    }
  BITMAPINFO info;
  void* bits = nullptr;
  ASSERT_EQ(ConvertGraphImageToDib24(ImageOf(source), &info, &bits, 0, 0), 1);
  // Counted before the first section is made, so the same count after the loop shows that deleting
  // the bitmaps released what their creation took.
  const int liveBefore = CountLiveGdiObjects();

  // These are passed by pointer because the call writes back the depth it really used: a 32-bit
  // request over 24-bit bits comes back as 24.
  ColorFormat f565 = Format565(), fXrgb = FormatXrgb32();
  struct Case {
    const char* name;
    ColorFormat* format;
    int mirror;
    int depthAfter;
  } cases[] = {
      {"no format", nullptr, 0, 0},
      {"mirrored", nullptr, 1, 0},
      {"16-bit format", &f565, 0, 16},
      {"32-bit format over a 24-bit source", &fXrgb, 1, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = CreateDibSectionFromBits(&info, bits, c.mirror, c.format);
    ASSERT_NE(bitmap, nullptr);
    if (c.format) {
      EXPECT_EQ(c.format->bitDepth, c.depthAfter);
    }
    const std::vector<uint8_t> rows = ReadBack(bitmap, 7, 3);
    // When mirrored, column x shows source column 6 - x, so column 0 holds the source's last
    // pixel.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(Dib24At(rows.data(), 7, x, y), source.Get(c.mirror ? 6 - x : x, y) & 0xFFFFFF) << x << "," << y;
    DeleteObject(bitmap);
  }
  EXPECT_EQ(CountLiveGdiObjects(), liveBefore);
  // The bits serve every case of the loop, so they are freed after it.
  FreeMemory(bits);

  // A 32-bit format over an 8-bit source makes a 32-bit section.
  PixelBuffer palette = Packed(FormatPalette(), 4, 2, 4, 3);
  // A width of 4 at pitch 4 already fits a DIB, so the bits are the palette buffer's own and are
  // not freed.
  ASSERT_EQ(ConvertGraphImageToDib24(ImageOf(palette), &info, &bits, 0, 0), 0);
  ColorFormat wide = FormatXrgb32();
  HBITMAP bitmap = CreateDibSectionFromBits(&info, bits, 0, &wide);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(wide.bitDepth, 32);
  const std::vector<uint8_t> rows = ReadBack(bitmap, 4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Dib24At(rows.data(), 4, x, y), PaletteEntryRgb(palette.format, palette.At(x, y)[0]));
  DeleteObject(bitmap);
}

}  // namespace
