/*
 * Checks how a pixel layout is described by masks, shifts and widths, and how colours are packed,
 * unpacked and moved between such layouts. The later tests use the same formats through a
 * GraphImage, which pairs a format with a size, a pitch and a pixel pointer: allocation, filling,
 * access to single pixels and mirroring in place. An image either gets its pixels from an Alloc
 * call and gives them back through FreeGraphImage, or borrows the bytes of a test buffer and is
 * never freed.
 */
#include "engine/graphics/surfaces/color_format.h"
#include "engine/graphics/graphs/graph_image.h"
#include "tests/engine/graphics/surfaces/pixel_buffers.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ColorFormat, BuildsFromAPixelFormatBlock) {
  DDPIXELFORMAT block;
  MakeRgbPixelFormat(&block, 16, 0x7C00, 0x3E0, 0x1F, 0x8000);
  EXPECT_EQ(block.dwSize, 32u);
  EXPECT_EQ(block.dwFlags, DDPF_RGB);
  ColorFormat fromBlock{};
  BuildColorFormatFromPixelFormat(block, &fromBlock);
  EXPECT_TRUE(SameColorFormat(fromBlock, Format1555()));
  EXPECT_FALSE(SameColorFormat(fromBlock, Format555()));
  EXPECT_EQ(fromBlock.alphaShift, 15);
  // The alpha bit covers the sixteenth bit, so no bit is left over to be forced on.
  EXPECT_EQ(fromBlock.noAlphaOr, 0u);
}

TEST(ColorFormat, StandardFormats) {
  const ColorFormat palette = FormatPalette();
  EXPECT_EQ(palette.bitDepth, 8);
  EXPECT_EQ(palette.bytesPerPixel, 1);
  EXPECT_EQ(palette.redMask, 0xFF0000u);
  // The masks describe a palette entry as a 32-bit colour, not the 8-bit index, so the top byte is
  // what they leave uncovered.
  EXPECT_EQ(palette.noAlphaOr, 0xFF000000u);
  ColorFormat grey{};
  SetGreyPaletteColorFormat(&grey);
  EXPECT_EQ(grey.palette[77][0], 77);
  EXPECT_EQ(grey.palette[77][2], 77);
  EXPECT_EQ(grey.palette[77][3], 0);
  EXPECT_EQ(FormatRgb24().noAlphaOr, 0u);
  EXPECT_EQ(FormatArgb32().alphaShift, 24);

  ColorFormat widened = Format555();
  widened.alphaMask = 0x8000;
  widened.alphaShift = 15;
  widened.alphaWidth = 1;
  UpdateNoAlphaBits(&widened);  // the widths now fill the 16 bits
  EXPECT_EQ(widened.noAlphaOr, 0u);
  // Five bits of green leave bit 10 outside every mask: 0xF800 | 0x3E0 | 0x1F is 0xFBFF, and the
  // missing bit is 0x400.
  ColorFormat sparse = Format565();
  sparse.greenMask = 0x3E0;
  sparse.greenWidth = 5;
  UpdateNoAlphaBits(&sparse);
  EXPECT_EQ(sparse.noAlphaOr, 0x400u);
}

TEST(PackColor, CutsEachChannelToItsWidth) {
  struct Case {
    ColorFormat format;
    int r, g, b, a;
    uint32_t packed;
  } cases[] = {
      {Format565(), 255, 255, 255, 0, 0xFFFF},  {Format565(), 8, 4, 8, 0, 0x0821},
      {Format555(), 0, 0, 0, 0, 0x8000},       // the uncovered top bit is always set
      {Format1555(), 255, 0, 0, 127, 0x7C00},  // 7 >> 7 bits: alpha bit clear
      {Format1555(), 255, 0, 0, 128, 0xFC00},   {Format4444(), 0x12, 0x34, 0x56, 0x78, 0x7135},
      {FormatXrgb32(), 1, 2, 3, 4, 0xFF010203},  // no alpha: the top byte is the OR value
      {FormatArgb32(), 1, 2, 3, 4, 0x04010203},
  };
  // Low bits are dropped without rounding. In 5:6:5 the colour (8, 4, 8) becomes (1, 1, 1), which
  // is 0x0800 | 0x0020 | 0x0001 = 0x0821.
  for (const auto& c : cases) {
    EXPECT_EQ(PackColor(c.format, c.r, c.g, c.b, c.a), c.packed) << std::hex << c.packed;
  }
}

TEST(UnpackColor, ScalesChannelsAndGivesZeroForMissingOnes) {
  // Starting at -1 shows that a missing channel is really written as 0 and not just left alone.
  int r = -1, g = -1, b = -1, a = -1;
  UnpackColor(Format565(), 0x001F, &r, &g, &b, &a);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 255);
  EXPECT_EQ(a, 0);
  // Channels are scaled to 0-255 and cut: 16 * 255 / 31 is 131 and 32 * 255 / 63 is 129. The alpha
  // pointer may be null.
  UnpackColor(Format565(), 0x8410, &r, &g, &b, nullptr);  // 16, 32, 16
  EXPECT_EQ(r, 131);
  EXPECT_EQ(g, 129);
  EXPECT_EQ(b, 131);

  // A format without a green channel once divided by zero here.
  ColorFormat noGreen{};
  BuildColorFormatFromMasks(&noGreen, 16, 0xF800, 0, 0x1F, 0);
  UnpackColor(noGreen, 0xFFFF, &r, &g, &b, &a);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 255);
}

TEST(ConvertPixelValue, ShiftsChannelsBetweenWidths) {
  // The destination format comes first. Channels are shifted, not scaled as in UnpackColor, so a
  // full 5-bit channel becomes 0xF8 and not 0xFF.
  EXPECT_EQ(ConvertPixelValue(FormatArgb32(), Format565(), 0xFFFF), 0xFFF8FCF8u);
  // Red 0xFF gives 31, green 0x80 gives 32 and blue 0x10 gives 2: 0xF800 | 0x0400 | 0x0002. The
  // alpha byte is dropped.
  EXPECT_EQ(ConvertPixelValue(Format565(), FormatArgb32(), 0x80FF8010u), 0xFC02u);
  // Alpha 0x7F >> 7 is 0, so the single alpha bit stays clear.
  EXPECT_EQ(ConvertPixelValue(Format1555(), FormatArgb32(), 0x7FFFFFFFu), 0x7FFFu);
  EXPECT_EQ(ConvertPixelValue(Format555(), Format565(), 0xFFFF), 0xFFFFu);  // OR bit added
}

TEST(GraphImage, AllocFillAndPixelAccess) {
  GraphImage image{};
  ASSERT_EQ(AllocGraphImage32(3, 2, &image), 0);
  EXPECT_EQ(image.pitch, 12);
  FillGraphImage(&image, 1, 2, 3, 4);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetGraphImagePixelArgb(image, x, y), 0x04010203u);
  }
  PutGraphImagePixel(&image, 2, 1, 200, 100, 50, 25);
  int r, g, b, a;
  GetGraphImagePixel(image, 2, 1, &r, &g, &b, &a);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 100);
  EXPECT_EQ(b, 50);
  EXPECT_EQ(a, 25);
  FreeGraphImage(&image);
  EXPECT_EQ(image.pixels, nullptr);
  // Reading an image that has no pixels gives 0 instead of following the null pointer.
  EXPECT_EQ(GetGraphImagePixelArgb(image, 0, 0), 0u);

  ASSERT_EQ(AllocGraphImage24(5, 3, &image), 0);
  EXPECT_EQ(image.pitch, 16);  // 15 rounded up to 4
  // The marker bytes let the loop below see whether the fill runs past the 15 pixel bytes of a row
  // into its one padding byte.
  std::memset(image.pixels, 0xEE, 16 * 3);
  FillGraphImage(&image, 1, 2, 3, 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      GetGraphImagePixel(image, x, y, &r, &g, &b, nullptr);
      EXPECT_EQ(r * 0x10000 + g * 0x100 + b, 0x010203) << x << "," << y;
    }
    EXPECT_EQ(image.pixels[16 * y + 15], 0xEE) << "row " << y << "'s padding";
  }
  FreeGraphImage(&image);
  EXPECT_EQ(AllocGraphImage24(-1, 1, &image), -1);
  // 65536 * 32768 pixels of 4 bytes come to 8 GiB, so the size has to be checked in more than 32
  // bits.
  EXPECT_EQ(AllocGraphImage32(1 << 16, 1 << 15, &image), -1);  // over 2 GiB

  GraphImage wide{};
  wide.format = Format565();
  std::vector<uint8_t> pixels = {0x1F, 0x00};
  wide.pixels = pixels.data();
  wide.width = wide.height = 1;
  wide.pitch = 2;
  // The top byte stays 0 here, whereas ConvertPixelValue sets it for the same pair of formats.
  EXPECT_EQ(GetGraphImagePixelArgb(wide, 0, 0), 0x000000F8u);  // blue moved to the top of its byte
}

TEST(GraphImage, PalettePixelsAreReadNotWritten) {
  PixelBuffer buffer = RandomBuffer(FormatPalette(), 1, 1, 7);
  buffer.Set(0, 0, 9);
  buffer.format.palette[9][0] = 10;  // blue
  buffer.format.palette[9][1] = 20;
  buffer.format.palette[9][2] = 30;
  // The image takes its own copy of the format, so the palette must be edited before this line.
  GraphImage image{buffer.format, 1, 1, buffer.pitch, buffer.Data()};
  int r, g, b;
  GetGraphImagePixel(image, 0, 0, &r, &g, &b, nullptr);
  EXPECT_EQ(r, 30);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 10);
  // A colour has no index of its own in a palette image, so both writes leave the stored index 9
  // as it was.
  PutGraphImagePixel(&image, 0, 0, 1, 2, 3, 4);
  FillGraphImage(&image, 1, 2, 3, 4);
  EXPECT_EQ(buffer.Get(0, 0), 9u);
}

TEST(MirrorGraphImage, ReversesEveryRowForEachPixelSize) {
  for (const ColorFormat& format : {FormatPalette(), Format565(), FormatRgb24(), FormatArgb32()}) {
    // The width is odd, so the middle pixel has to stay in place while the others swap around it.
    const PixelBuffer original = RandomBuffer(format, 5, 2, 3);
    PixelBuffer copy = original;
    GraphImage image{copy.format, 5, 2, copy.pitch, copy.Data()};
    ASSERT_EQ(MirrorGraphImage(&image), 0);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(copy.Get(x, y), original.Get(4 - x, y)) << format.bitDepth;
    }
    image.width = 0;
    EXPECT_EQ(MirrorGraphImage(&image), -1);
  }
}
