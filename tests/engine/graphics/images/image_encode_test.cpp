// The PNG and JPEG writers: what they write reads back as the image, from
// every kind of decoded image; failures give -1.
#include "tests/engine/graphics/images/decoded_image.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

TEST(ImageEncoders, PngReadsBackEqualFromEveryImageKind) {
  TempFolder folder;
  const RgbaPicture rgb = SamplePicture(21, 9, 1);
  const IndexedPicture indexed = SampleIndexed(21, 9, 30, 2);
  // The picture is what the source file shows, and the widths are the bits per channel that it
  // stored. The 16-bit source keeps only five of each eight bits, so its comparison is told so.
  struct Source {
    const char* name;
    ImageDecoder decoder;
    std::string file;
    RgbaPicture picture;
    StoredWidths widths;
  };
  const Source sources[] = {
      {"24-bit", DecodeBmpImage, BmpFile(rgb, 24, false), rgb, {}},
      {"palette", DecodeBmpImage, BmpFile(indexed, 8, false), ExpandIndexed(indexed), {}},
      {"32-bit with alpha", DecodeRawBgraImage, RawBgraFile(rgb, false), rgb, {}},
      {"16-bit", DecodeTgaImage, TgaFile(rgb, {.depth = 16}), rgb, {5, 5, 5}},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    DecodedImage source;
    DecodeBytes(s.decoder, s.file, &source);
    ASSERT_EQ(source.result, 0);
    const std::string path = folder.PathOf("Shot.png");
    // Levels 0 and 9 are the ends of zlib's range, stored and strongest. Both passes save to the
    // same path, so the second must also replace the first file.
    for (int level : {0, 9}) {
      ASSERT_EQ(SavePngImage(path.c_str(), source.image, level), 0);
      DecodedImage back;
      DecodeBytes(LoadPngImage, folder.Read("Shot.png"), &back);
      ASSERT_EQ(back.result, 0);
      // The palette and 32-bit sources come back at 24 bits as well, so a palette or an alpha
      // channel does not survive the round trip.
      EXPECT_EQ(back.image.format.bitDepth, 24);
      EXPECT_TRUE(ShowsPicture(back.image, s.picture, s.widths));
    }
  }
}

TEST(ImageEncoders, JpegReadsBackCloseToTheImage) {
  TempFolder folder;
  // One colour (red, green and blue apart): the decoder's chroma smoothing
  // blends colours across block edges.
  const RgbaPicture flat{24, 20, std::vector<uint32_t>(480, 0xFF3366CC)};
  DecodedImage source;
  DecodeBytes(DecodeRawBgraImage, RawBgraFile(flat, false), &source);
  ASSERT_EQ(source.result, 0);
  const std::string path = folder.PathOf("Shot.jpg");
  ASSERT_EQ(SaveJpegImage(path.c_str(), source.image, 95), 0);
  DecodedImage back;
  DecodeBytes(LoadJpegImage, folder.Read("Shot.jpg"), &back);
  ASSERT_EQ(back.result, 0);
  // JPEG rounds in its colour conversion and quantisation, so even a flat colour may shift a
  // little. The final 4 allows for that; the PNG comparison passes no such argument.
  EXPECT_TRUE(ShowsPicture(back.image, flat, {}, 4));
}

TEST(ImageEncoders, FailuresGiveMinusOne) {
  TempFolder folder;
  DecodedImage source;
  DecodeBytes(DecodeRawBgraImage, RawBgraFile(SamplePicture(4, 4, 3), false), &source);
  ASSERT_EQ(source.result, 0);
  // Nothing creates the subfolder, and the image was decoded successfully, so only the path can
  // make these two saves fail.
  const std::string missingFolder = folder.PathOf("missing/Shot.png");
  EXPECT_EQ(SavePngImage(missingFolder.c_str(), source.image, 6), -1);
  EXPECT_EQ(SaveJpegImage(missingFolder.c_str(), source.image, 80), -1);
  // Here the path is usable and the zeroed image is at fault.
  const GraphImage empty{};
  const std::string path = folder.PathOf("Empty.png");
  EXPECT_EQ(SavePngImage(path.c_str(), empty, 6), -1);
  EXPECT_EQ(SaveJpegImage(path.c_str(), empty, 80), -1);
  // Both writers were given this one path, so a single check shows that neither left a file
  // behind.
  EXPECT_FALSE(folder.Exists("Empty.png"));
}
