// One file per format decoded here, spelled byte by byte from the format's
// own numbers: a misreading that the fixture writers share with the
// decoders still fails.
#include "tests/engine/graphics/images/decoded_image.h"

#include "tests/support/game_files/hex_bytes.h"

#include <gtest/gtest.h>

namespace {

std::string Zeros(size_t n) { return std::string(n, '\0'); }

std::string Row(const GraphImage& image, int y) {
  return std::string(reinterpret_cast<const char*>(image.pixels) + static_cast<size_t>(y) * image.pitch,
                     static_cast<size_t>(image.pitch));
}

}  // namespace

TEST(ImageLayouts, Bmp24BitBottomUpRowsPaddedToFourBytes) {
  const std::string file = HexBytes(
      "'BM' 4E 00 00 00  00 00 00 00  36 00 00 00"          // size 78, pixels at 54
      "28 00 00 00  03 00 00 00  02 00 00 00  01 00 18 00"  // 40-byte header, 3 x 2, 24 bits
      "00 00 00 00  18 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
      "01 02 03  04 05 06  07 08 09  00 00 00"    // bottom row (blue, green, red)
      "11 12 13  14 15 16  17 18 19  00 00 00");  // top row
  DecodedImage d;
  DecodeBytes(DecodeBmpImage, file, &d);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.image.width, 3);
  EXPECT_EQ(d.image.height, 2);
  EXPECT_EQ(d.image.pitch, 12);
  EXPECT_EQ(d.image.format.redMask, 0xFF0000u);
  EXPECT_EQ(Row(d.image, 0), HexBytes("11 12 13 14 15 16 17 18 19 00 00 00"));
  EXPECT_EQ(Row(d.image, 1), HexBytes("01 02 03 04 05 06 07 08 09 00 00 00"));
}

TEST(ImageLayouts, BmpRle8WithEveryEscape) {
  const std::string file =
      HexBytes(
          "'BM' 00 00 00 00  00 00 00 00  36 04 00 00"          // pixels at 54 + 1024
          "28 00 00 00  06 00 00 00  03 00 00 00  01 00 08 00"  // 6 x 3, 8 bits
          "01 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00") +
      HexBytes("10 20 30 00  40 50 60 00") + Zeros(1016) +  // entries 0 and 1, then black
      HexBytes(
          "03 05  00 03 07 08 09 00  00 00"  // bottom line: 5 5 5 7 8 9 (literal padded to 4 bytes)
          "00 02 02 01"                      // move 2 right, 1 up: to the top line at x 2
          "02 01  00 01");                   // 1 1 at x 2 and 3, end of image
  DecodedImage d;
  DecodeBytes(DecodeBmpImage, file, &d);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.image.format.bitDepth, 8);
  EXPECT_EQ(d.image.pitch, 8);
  EXPECT_EQ(Row(d.image, 0), HexBytes("00 00 01 01 00 00 00 00"));
  EXPECT_EQ(Row(d.image, 1), Zeros(8));
  EXPECT_EQ(Row(d.image, 2), HexBytes("05 05 05 07 08 09 00 00"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.image.format.palette), 8), HexBytes("10 20 30 00 40 50 60 00"));
}

// Colour-mapped run-length data behind a two-byte image ID, top-down.
TEST(ImageLayouts, TgaColourMappedRunLengthAfterAnImageId) {
  const std::string file = HexBytes(
      "02 01 09  01 00 02 00 18  00 00 00 00  03 00 01 00 08 20"  // ID 2 bytes, map [1, 3) of 24-bit entries
      "'ID'"
      "0A 0B 0C  1A 1B 1C"  // map entries 1 and 2 (blue, green, red)
      "81 01  00 02");      // two pixels of index 1, one raw pixel of index 2
  DecodedImage d;
  DecodeBytes(DecodeTgaImage, file, &d);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.image.format.bitDepth, 24);
  EXPECT_EQ(d.image.pitch, 9);
  EXPECT_EQ(Row(d.image, 0), HexBytes("0A 0B 0C 0A 0B 0C 1A 1B 1C"));
}

// A FourCC format without the pitch flag: rows are the format's bits wide.
TEST(ImageLayouts, DdsFourCcA8R8G8B8WithoutPitch) {
  const std::string file = HexBytes(
                               "'DDS ' 7C 00 00 00  07 10 00 00"  // size 124; caps, height, width, pixel format
                               "02 00 00 00  02 00 00 00  00 00 00 00") +  // height 2, width 2, no pitch
                           Zeros(4 + 4 + 44) +
                           HexBytes("20 00 00 00  04 00 00 00  15 00 00 00") +  // FourCC 21
                           Zeros(20 + 4 + 16) + HexBytes("01 02 03 04  05 06 07 08  11 12 13 14  15 16 17 18");
  DecodedImage d;
  DecodeBytes(DecodeDdsImage, file, &d);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.image.pitch, 8);
  EXPECT_EQ(d.image.format.alphaMask, 0xFF000000u);
  EXPECT_EQ(Row(d.image, 0), HexBytes("01 02 03 04 05 06 07 08"));
  EXPECT_EQ(Row(d.image, 1), HexBytes("11 12 13 14 15 16 17 18"));
}

TEST(ImageLayouts, RawBgraSixteenBitsKeepTheHighBytes) {
  const std::string file = HexBytes(
      "'BGRA' 10 10 10 10  02 00 00 00  01 00 00 00"
      "FF 01 FF 02 FF 03 FF 04  00 11 00 12 00 13 00 14");
  DecodedImage d;
  DecodeBytes(DecodeRawBgraImage, file, &d);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.image.format.alphaMask, 0xFF000000u);
  EXPECT_EQ(Row(d.image, 0), HexBytes("01 02 03 04 11 12 13 14"));
}
