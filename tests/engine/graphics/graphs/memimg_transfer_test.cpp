/*
 * Tests copying between graph images and software images in both directions, and from one software
 * image to another. ImageOf presents a test buffer as a graph image, a transfer converts its
 * pixels to the target's format, and MemPixel or the buffer's Get reads the result back. Along the
 * way the tests watch what a transfer does to the palette, the run table and transparency. The
 * last test covers the choice of image type from the global ScreenDevice, which it resets before
 * and after.
 */
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/memimg.h"
#include "tests/engine/graphics/images/image_guard.h"
#include "tests/engine/graphics/surfaces/pixel_buffers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The result points at the buffer's own pixels, so the buffer must outlive it, and whatever is
// written through the result can be read with the buffer's Get.
GraphImage ImageOf(PixelBuffer& buffer) {
  return GraphImage{buffer.format, buffer.width, buffer.height, buffer.pitch, buffer.Data()};
}

// Returns the stored value without conversion: for palette images that is the index, not a colour.
uint32_t MemPixel(const MEMIMG& m, int x, int y) {
  return ReadPixelValue(m.pixels + y * m.pitch + x * MemImgBytesPerPixel(m), MemImgBytesPerPixel(m));
}

}  // namespace

TEST(TransferImageToMemImg, PaletteImagesTakeIndicesAndTheConvertedPalette) {
  for (int type : {0, 1}) {
    PixelBuffer source = RandomBuffer(FormatPalette(), 7, 3, 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 7; ++x) source.Set(x, y, static_cast<uint32_t>(x * 10 + y));
    }
    const GraphImage image = ImageOf(source);
    ImageGuard g;
    ASSERT_EQ(InitSoftImage(&g.image, 7, 3, -1, 0, type, 1, 0, 0), 0);
    // For palette images the result is the highest index copied, 6 * 10 + 2 = 62, where other
    // transfers return 0; the entries in use are then 62 + 1 = 63.
    EXPECT_EQ(TransferImageToMemImg(image, nullptr, &g.image, 0, 0, 7, 3, 0, 0, 1), 62);
    EXPECT_EQ(g.image.paletteEntriesUsed, 63);
    EXPECT_EQ(MemPixel(g.image, 4, 2), 42u);
    const uint8_t* e = source.format.palette[42];
    if (type == 0) {
      uint16_t entry;
      std::memcpy(&entry, g.image.palette + 42 * 2, 2);
      // Palette entries are kept as blue, green, red. A type 0 image packs them as 5:6:5 by
      // dropping the low 3, 2 and 3 bits, while type 1 keeps all eight bits of each.
      EXPECT_EQ(entry, (e[2] >> 3) << 11 | (e[1] >> 2) << 5 | e[0] >> 3);
      // All 256 entries are compared, at 2 bytes each here and at 4 bytes each for type 1.
      EXPECT_EQ(std::memcmp(g.image.palette, g.image.paletteCopy, 512), 0);
    } else {
      uint32_t entry;
      std::memcpy(&entry, g.image.palette + 42 * 4, 4);
      EXPECT_EQ(entry, uint32_t{e[0]} | e[1] << 8 | e[2] << 16);
      EXPECT_EQ(std::memcmp(g.image.palette, g.image.paletteCopy, 1024), 0);
    }
  }
}

TEST(TransferImageToMemImg, SingleChannelImagesReceiveTheRedValue) {
  PixelBuffer source = RandomBuffer(FormatArgb32(), 5, 4, 8);
  const GraphImage image = ImageOf(source);
  ImageGuard g;
  ASSERT_EQ(InitSoftImage(&g.image, 5, 4, -1, 0, 2, 0, 0, 0), 0);
  // The source corner and the size come first, then the target corner: 3 by 2 pixels from (1, 1)
  // go to (2, 0), up to the target's right edge.
  ASSERT_EQ(TransferImageToMemImg(image, nullptr, &g.image, 1, 1, 3, 2, 2, 0, 0), 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(MemPixel(g.image, 2 + x, y), source.Get(1 + x, 1 + y) >> 16 & 0xFF);
  }
}

TEST(TransferImageToMemImg, OnlyAWholeImageTransferRebuildsTheRunTable) {
  PixelBuffer source = GuardedBuffer(FormatRgb24(), 4, 2);
  for (int x = 0; x < 4; ++x) {
    source.Set(x, 0, x < 2 ? 0xFF00FF : 0x123456);
    source.Set(x, 1, 0x123456);
  }
  const GraphImage image = ImageOf(source);
  ImageGuard g;
  // The source has no alpha, so its pixels arrive with the top byte set to 0xFF. The key needs
  // that byte as well, or no pixel would match it.
  ASSERT_EQ(InitSoftImage(&g.image, 4, 2, -1, 0xFFFF00FFu, 1, 0, 0, 1), 0);  // key = magenta, packed
  ASSERT_EQ(TransferImageToMemImg(image, nullptr, &g.image, 0, 0, 4, 2, 0, 0, 0), 0);
  EXPECT_EQ(g.image.runTableValid, 1);
  const uint8_t row0[] = {0x01, 0x41, 0xC0};  // two transparent, two opaque
  EXPECT_EQ(std::memcmp(g.image.runTable, row0, 3), 0);
  // Covers only the left half, after which the table no longer has to match the pixels; it is
  // marked invalid until the next build.
  ASSERT_EQ(TransferImageToMemImg(image, nullptr, &g.image, 0, 0, 2, 2, 0, 0, 0), 0);
  EXPECT_EQ(g.image.runTableValid, 0);
}

TEST(TransferImageToMemImg, TheTransparentColourBecomesAlpha) {
  for (int type : {0, 1}) {
    PixelBuffer source = RandomBuffer(FormatRgb24(), 3, 1, 4);
    // 0xF8 has its low three bits clear, so cutting it to five bits loses nothing and the pixel
    // still equals the key after conversion.
    source.Set(1, 0, 0xF800F8);  // exact in 5:6:5 as well
    const GraphImage image = ImageOf(source);
    ImageGuard g;
    const ColorFormat& format = *SoftImageFormat(type, 1, 0);
    // The key is packed in the image's own format with full alpha, the form in which an opaque
    // pixel of this colour arrives.
    ASSERT_EQ(InitSoftImage(&g.image, 3, 1, -1, PackColor(format, 0xF8, 0, 0xF8, 255), type, 0, 1, 0), 0);
    ASSERT_EQ(TransferImageToMemImg(image, nullptr, &g.image, 0, 0, 3, 1, 0, 0, 1), 0);
    int alpha;
    UnpackColor(format, MemPixel(g.image, 1, 0), nullptr, nullptr, nullptr, &alpha);
    EXPECT_EQ(alpha, 0) << type;
    UnpackColor(format, MemPixel(g.image, 0, 0), nullptr, nullptr, nullptr, &alpha);
    EXPECT_EQ(alpha, source.Get(0, 0) == 0xF800F8 ? 0 : 255) << type;
  }
}

TEST(MemImgCopies, RectanglesOutsideTheirImagesAreRefused) {
  PixelBuffer source = RandomBuffer(FormatRgb24(), 4, 4, 2);
  const GraphImage image = ImageOf(source);
  ImageGuard g;
  ASSERT_EQ(InitSoftImage(&g.image, 4, 4, -1, 0, 1, 0, 0, 0), 0);
  // Columns 2 to 4 are asked of a source that ends at column 3. The next call runs over the target
  // in the same way, and the last starts before the source; none is cut to fit.
  EXPECT_EQ(TransferImageToMemImg(image, nullptr, &g.image, 2, 2, 3, 1, 0, 0, 0), -1);
  EXPECT_EQ(TransferImageToMemImg(image, nullptr, &g.image, 0, 0, 2, 2, 3, 0, 0), -1);
  EXPECT_EQ(TransferImageToMemImg(image, nullptr, &g.image, -1, 0, 2, 2, 0, 0, 0), -1);

  ImageGuard small;
  ASSERT_EQ(InitSoftImage(&small.image, 2, 2, -1, 0, 1, 0, 0, 0), 0);
  EXPECT_EQ(CopyMemImgRect(&small.image, g.image, nullptr, 0, 0), -1);  // 4 x 4 into 2 x 2
  // A 2 by 2 part fits the small image exactly, so its pixel (1, 1) comes from (3, 3) of the
  // larger one.
  const IntRect corner = {2, 2, 4, 4};
  FillMemImgRect(&g.image, &corner, 0x00ABCDEF);
  EXPECT_EQ(CopyMemImgRect(&small.image, g.image, &corner, 0, 0), 0);
  EXPECT_EQ(MemPixel(small.image, 1, 1), 0x00ABCDEFu);
}

TEST(MemImgCopies, CopyToGraphImageSkipsTheGivenColour) {
  ImageGuard g;
  ASSERT_EQ(InitSoftImage(&g.image, 3, 1, -1, 0, 0, 0, 0, 0), 0);
  const uint16_t row[3] = {0xF800, 0x07E0, 0xF800};
  std::memcpy(g.image.pixels, row, 6);
  PixelBuffer dest = GuardedBuffer(Format565(), 4, 2);
  GraphImage out = ImageOf(dest);
  // The last two arguments are the colour to skip and the switch for skipping. The row lands in
  // columns 1 to 3, and its red first pixel leaves the target as it was.
  ASSERT_EQ(CopyMemImgToGraphImage(&out, g.image, 0, 0, 3, 1, 1, 1, 0xF800, 1), 0);
  // 0xCDCD is what the guarded buffer held beforehand, so this pixel was not written.
  EXPECT_EQ(dest.Get(1, 1), 0xCDCDu);
  EXPECT_EQ(dest.Get(2, 1), 0x07E0u);
  // From column 2, three pixels would need 2 + 3 = 5 columns, and the target has 4.
  EXPECT_EQ(CopyMemImgToGraphImage(&out, g.image, 0, 0, 3, 1, 2, 1, 0, 0), -1);  // past the edge

  ImageGuard palette;
  ASSERT_EQ(InitSoftImage(&palette.image, 3, 1, -1, 0, 0, 1, 0, 0), 0);
  // Success is returned even though nothing is drawn, so the result alone doesn't tell that pixels
  // were copied.
  EXPECT_EQ(CopyMemImgToGraphImage(&out, palette.image, 0, 0, 3, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(dest.Get(0, 0), 0xCDCDu);  // palette sources copy nothing
}

TEST(ScreenSoftImages, TypeFollowsTheScreenDepthAndFormatsHaveBlocks) {
  // The depth is read from this global, so the test starts from a default record and puts one back
  // once both images are made.
  ScreenDevice = ScreenDeviceRecord{};
  ImageGuard a, b;
  ASSERT_EQ(CreateScreenSoftImage(&a.image, 8, 8, -1), 0);
  EXPECT_EQ(a.image.pixelType, 0);
  ScreenDevice.requestedColorBits = 32;
  ASSERT_EQ(CreateScreenSoftImage(&b.image, 8, 8, -1), 0);
  EXPECT_EQ(b.image.pixelType, 1);
  ScreenDevice = ScreenDeviceRecord{};

  const DDPIXELFORMAT* block = SoftImagePixelFormat(0, 1, 0);
  EXPECT_EQ(block->dwRGBBitCount, 32u);
  // The same place as in the type 0 format with alpha: bits 16 to 23, above the 5:6:5 colour.
  EXPECT_EQ(block->dwRGBAlphaBitMask, 0xFF0000u);
  // Only DDPF_RGB is set although there is an alpha mask, so the flags don't reveal the alpha; the
  // mask has to be read.
  EXPECT_EQ(block->dwFlags, DDPF_RGB);
  // Type 3 describes its single 16-bit channel through the green mask alone, and its dwSize stays
  // 0.
  EXPECT_EQ(SoftImagePixelFormat(3, 0, 0)->dwGBitMask, 0xFFFFu);
  EXPECT_EQ(SoftImagePixelFormat(3, 0, 0)->dwSize, 0u);
  EXPECT_EQ(SoftImagePixelFormat(4, 0, 0), nullptr);
}
