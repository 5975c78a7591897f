// Every kind of file the decoders read, written by the fixture writers from
// a picture, decodes to that picture (as precise as the file stores it), in
// the designed output format.
#include "tests/engine/graphics/images/decoded_image.h"

#include "engine/core/files/file_table.h"
#include "engine/core/library/heap.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Odd sizes: rows need padding and run-length rows end mid-byte.
constexpr int kWidth = 13, kHeight = 7;

// One file, the picture it was written from and how closely the two must agree. The widths
// describe what the file keeps, while bitDepth describes what the decoder hands back, and the two
// can differ: a 16-bit BMP stores 5 bits a channel but is expected at a depth of 24.
struct Case {
  std::string name;
  ImageDecoder decoder;
  std::string file;
  RgbaPicture picture;
  StoredWidths widths;
  int bitDepth;  // of the decoded image's format
  int tolerance = 0;
};

// Decodes each case twice, first with its own decoder and then through DecodeImageStream, and
// holds both images to the same picture. A failed direct decode returns from here, so the cases
// after it are not run; a pixel mismatch is only recorded and the loop goes on.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage d;
    DecodeBytes(c.decoder, c.file, &d);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.image.format.bitDepth, c.bitDepth);
    EXPECT_TRUE(ShowsPicture(d.image, c.picture, c.widths, c.tolerance));
    // The table finds the same decoder's result.
    DecodedImage any;
    DecodeBytes(DecodeImageStream, c.file, &any);
    EXPECT_EQ(any.result, 0);
    EXPECT_TRUE(ShowsPicture(any.image, c.picture, c.widths, c.tolerance));
  }
}

// Every 8 x 8 block in one colour, so that JPEG's loss stays small.
RgbaPicture BlockPicture(int width, int height, uint32_t seed, bool grey) {
  RgbaPicture p = SamplePicture(width, height, seed, false, grey);
  // Pixel (13, 10) takes the colour at (8, 8). Working in place is sound because a block's
  // top-left pixel is assigned its own value, so it still holds the original colour when the rest
  // of the block copies it.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels[size_t(y) * width + x] = p.At(x / 8 * 8, y / 8 * 8);
  return p;
}

}  // namespace

// Crosses the uncompressed layouts with both row orders, then adds run-length files and a short
// colour table. The expected output depth falls into two groups: 8 for the 4-bit and 8-bit indexed
// files, and 24 for the direct-colour ones, 32-bit files included. Alpha is not compared in any of
// them.
TEST(ImageDecoders, BmpEveryVariant) {
  const RgbaPicture rgb = SamplePicture(kWidth, kHeight, 1);
  const StoredWidths w555{5, 5, 5}, w565{5, 6, 5};
  std::vector<Case> cases;
  for (bool topDown : {false, true}) {
    const BmpOptions o{.topDown = topDown};
    const std::string order = topDown ? " top-down" : " bottom-up";
    for (int bits : {1, 4, 8}) {
      // Gives 2 colours at 1 bit, 16 at 4 bits and 32 at 8 bits, so the indices fit the bit count.
      const IndexedPicture p = SampleIndexed(kWidth, kHeight, 1 << std::min(bits, 5), 10 + bits);
      // A 1-bit file is the exception among the indexed ones: it is expected back as 24-bit colour
      // rather than as 8-bit indices.
      cases.push_back({std::to_string(bits) + "-bit" + order,
                       DecodeBmpImage,
                       BmpFile(p, bits, false, o),
                       ExpandIndexed(p),
                       {},
                       bits == 1 ? 24 : 8});
    }
    cases.push_back({std::string("24-bit") + order, DecodeBmpImage, BmpFile(rgb, 24, false, o), rgb, {}, 24});
    cases.push_back({std::string("32-bit") + order, DecodeBmpImage, BmpFile(rgb, 32, false, o), rgb, {}, 24});
    cases.push_back({std::string("16-bit 5:5:5") + order, DecodeBmpImage, BmpFile(rgb, 16, false, o), rgb, w555, 24});
    cases.push_back(
        {std::string("16-bit fields 5:6:5") + order, DecodeBmpImage, BmpFile(rgb, 16, true, o), rgb, w565, 24});
    cases.push_back({std::string("32-bit fields") + order, DecodeBmpImage, BmpFile(rgb, 32, true, o), rgb, {}, 24});
  }
  for (int bits : {4, 8}) {
    // 200 colours need indices above 127, so the 8-bit run-length file also carries values with
    // the top bit set in range.
    const IndexedPicture p = SampleIndexed(kWidth, kHeight, bits == 4 ? 16 : 200, 20 + bits);
    cases.push_back({bits == 4 ? "RLE4" : "RLE8", DecodeBmpImage, BmpFile(p, bits, true), ExpandIndexed(p), {}, 8});
  }
  // A table shorter than the bit count allows.
  const IndexedPicture few = SampleIndexed(kWidth, kHeight, 3, 30);
  // Only 3 table entries are declared where 8 bits would allow 256, so the pixel data begins
  // earlier in the file than it would after a full table.
  cases.push_back(
      {"8-bit, 3 colours used", DecodeBmpImage, BmpFile(few, 8, false, {.colorsUsed = 3}), ExpandIndexed(few), {}, 8});
  ExpectCases(cases);
}

// Covers each depth, plain and run-length, in all four pixel orders, once as true colour and once
// through a colour map, with further cases for the optional ID and footer. That makes 60 files.
// The decoded depth is expected to equal the stored one, for mapped files too, where it is the
// depth of the map's entries.
TEST(ImageDecoders, TgaEveryVariant) {
  std::vector<Case> cases;
  for (int depth : {16, 24, 32}) {
    // Only the 32-bit files have their alpha compared. The other two leave the alpha width at -1,
    // although the true-colour source picture is made the same way for all three depths.
    const StoredWidths widths = depth == 16   ? StoredWidths{5, 5, 5}
                                : depth == 32 ? StoredWidths{8, 8, 8, 8}
                                              : StoredWidths{};
    const RgbaPicture rgb = SamplePicture(kWidth, kHeight, 40 + depth, true);
    const IndexedPicture mapped = SampleIndexed(kWidth, kHeight, 40, 50 + depth);
    RgbaPicture mappedRgb = ExpandIndexed(mapped);
    for (bool runLength : {false, true}) {
      // The two low bits pick the order: 0 is bottom-up and left to right, 1 top-down, 2 bottom-up
      // and right to left, 3 both reversed.
      for (int orientation = 0; orientation < 4; ++orientation) {
        TgaOptions o{.depth = depth,
                     .runLength = runLength,
                     .bottomUp = (orientation & 1) == 0,
                     .rightToLeft = (orientation & 2) != 0};
        const std::string name = std::to_string(depth) + (runLength ? " run-length" : " plain") +
                                 (o.bottomUp ? " bottom-up" : " top-down") + (o.rightToLeft ? " right-to-left" : "");
        cases.push_back({"true colour " + name, DecodeTgaImage, TgaFile(rgb, o), rgb, widths, depth});
        // The map's first entry is number 7, so the 40 colours are written as indices 7 to 46 and
        // the decoder has to take the offset off again. It is set after the true-colour file has
        // been written, and o is rebuilt for the next orientation.
        o.mapFirst = 7;
        cases.push_back({"colour-mapped " + name, DecodeTgaImage, TgaFile(mapped, o), mappedRgb, widths, depth});
      }
      // Image ID and footer (the footer's bytes are not run-length data).
      const TgaOptions o{.depth = depth, .runLength = runLength, .id = "an image ID", .footer = true};
      cases.push_back(
          {std::to_string(depth) + " with ID and footer", DecodeTgaImage, TgaFile(rgb, o), rgb, widths, depth});
      cases.push_back({std::to_string(depth) + " mapped with ID and footer", DecodeTgaImage, TgaFile(mapped, o),
                       mappedRgb, widths, depth});
    }
  }
  ExpectCases(cases);
}

// Writes each pixel format four ways: described by masks, with a longer pitch, named by a FourCC
// number, and by that number without a pitch. The picture and expected result stay the same across
// the four, so the ways of describing a format are checked against each other as well as against
// the source.
TEST(ImageDecoders, DdsMasksAndEveryFourCcFormat) {
  struct Format {
    uint32_t code;
    int bits;
    uint32_t r, g, b, a;
  };
  // clang-format off
  const Format formats[] = {
      {20, 24, 0xFF0000, 0xFF00, 0xFF, 0},         {21, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
      {22, 32, 0xFF0000, 0xFF00, 0xFF, 0},         {23, 16, 0xF800, 0x7E0, 0x1F, 0},
      {24, 16, 0x7C00, 0x3E0, 0x1F, 0},            {25, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
      {26, 16, 0xF00, 0xF0, 0xF, 0xF000},          {27, 8, 0xE0, 0x1C, 0x3, 0},
      {29, 16, 0xE0, 0x1C, 0x3, 0xFF00},           {30, 16, 0xF00, 0xF0, 0xF, 0},
      {31, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, {32, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
      {33, 32, 0xFF, 0xFF00, 0xFF0000, 0},         {35, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
  };
  // clang-format on
  const RgbaPicture picture = SamplePicture(kWidth, kHeight, 60, true);
  std::vector<Case> cases;
  for (const Format& f : formats) {
    // The number of set bits in a mask is the channel's width: 0xF800, 0x7E0 and 0x1F give 5, 6
    // and 5. A zero alpha mask becomes -1, which keeps alpha out of the comparison.
    const StoredWidths widths{std::popcount(f.r), std::popcount(f.g), std::popcount(f.b),
                              f.a ? std::popcount(f.a) : -1};
    const int depth = f.bits;  // an 8-bit format is read as a palette of its 256 colours
    DdsOptions o{.bits = f.bits, .red = f.r, .green = f.g, .blue = f.b, .alpha = f.a};
    cases.push_back({"masks " + std::to_string(f.code), DecodeDdsImage, DdsFile(picture, o), picture, widths, depth});
    // The options are changed step by step and DdsFile is called after each change, so the order
    // matters. The extra pitch has to be reset before the FourCC cases, while the FourCC stays set
    // for the last one, where only the pitch flag is dropped.
    o.extraPitch = 3;
    cases.push_back(
        {"masks, longer pitch " + std::to_string(f.code), DecodeDdsImage, DdsFile(picture, o), picture, widths, depth});
    o.extraPitch = 0;
    o.fourCc = f.code;
    cases.push_back({"FourCC " + std::to_string(f.code), DecodeDdsImage, DdsFile(picture, o), picture, widths, depth});
    o.pitchFlag = false;
    cases.push_back({"FourCC without pitch " + std::to_string(f.code), DecodeDdsImage, DdsFile(picture, o), picture,
                     widths, depth});
  }
  ExpectCases(cases);
}

// Both layouts are expected as 32-bit images with all four channels exact to 8 bits, so the file
// with 16-bit samples must come down to the same values as the 8-bit one.
TEST(ImageDecoders, RawBgraBothLayouts) {
  const RgbaPicture picture = SamplePicture(kWidth, kHeight, 70, true);
  ExpectCases({{"8 bits", DecodeRawBgraImage, RawBgraFile(picture, false), picture, {8, 8, 8, 8}, 32},
               {"16 bits", DecodeRawBgraImage, RawBgraFile(picture, true), picture, {8, 8, 8, 8}, 32}});
}

// Goes through the colour types at the depths PNG allows for them, each plain and interlaced.
// Transparency is what changes the output format: grey goes from 8 to 16 bits with a key, and a
// palette from 8 to 32 bits with tRNS.
TEST(ImageDecoders, PngEveryColourTypeAndDepth) {
  std::vector<Case> cases;
  const RgbaPicture grey = SamplePicture(kWidth, kHeight, 80, true, true);
  const RgbaPicture rgba = SamplePicture(kWidth, kHeight, 81, true);
  for (bool interlaced : {false, true}) {
    const std::string how = interlaced ? " interlaced" : "";
    for (int depth : {1, 2, 4, 8, 16}) {
      // Samples of 16 bits are compared at 8, the most a channel of the source picture holds;
      // below that the file's own depth limits the precision.
      const int stored = std::min(depth, 8);
      cases.push_back({"grey " + std::to_string(depth) + how,
                       LoadPngImage,
                       PngFile(grey, {.kind = PngKind::kGrey, .depth = depth, .interlaced = interlaced}),
                       grey,
                       {stored, stored, stored},
                       8});
      // A grey key makes grey and alpha, whose alpha is not used.
      cases.push_back(
          {"grey with key " + std::to_string(depth) + how,
           LoadPngImage,
           PngFile(grey, {.kind = PngKind::kGrey, .depth = depth, .transparency = true, .interlaced = interlaced}),
           grey,
           {stored, stored, stored},
           16});
      // PNG palette indices are at most 8 bits deep, so the 16-bit pass ends after the two grey
      // files.
      if (depth > 8) continue;
      const IndexedPicture indexed = SampleIndexed(kWidth, kHeight, 1 << std::min(depth, 6), 82 + depth);
      RgbaPicture withAlpha = ExpandIndexed(indexed);
      cases.push_back({"palette " + std::to_string(depth) + how,
                       LoadPngImage,
                       PngFile(indexed, {.kind = PngKind::kPalette, .depth = depth, .interlaced = interlaced}),
                       withAlpha,
                       {},
                       8});
      IndexedPicture translucent = indexed;
      // Spreads the alpha over the palette: entry 0 gets 0, entry 1 gets 37 and entry 7 gets 3
      // (259 wrapped at 256). As 37 is odd, no two of the entries share a value, so an alpha taken
      // from the wrong entry shows.
      for (size_t i = 0; i < translucent.palette.size(); ++i)
        translucent.palette[i] = (translucent.palette[i] & 0xFFFFFF) | uint32_t(i * 37 % 256) << 24;
      cases.push_back(
          {"palette with tRNS " + std::to_string(depth) + how,
           LoadPngImage,
           PngFile(translucent,
                   {.kind = PngKind::kPalette, .depth = depth, .transparency = true, .interlaced = interlaced}),
           ExpandIndexed(translucent),
           {8, 8, 8, 8},
           32});
    }
    // PNG defines these three colour types at 8 and 16 bits only.
    for (int depth : {8, 16}) {
      const std::string d = std::to_string(depth) + how;
      cases.push_back({"grey and alpha " + d,
                       LoadPngImage,
                       PngFile(grey, {.kind = PngKind::kGreyAlpha, .depth = depth, .interlaced = interlaced}),
                       grey,
                       {},
                       16});
      // The source picture is made with alpha, but an RGB file has no place for it, so the default
      // widths leave it unchecked.
      cases.push_back({"RGB " + d,
                       LoadPngImage,
                       PngFile(rgba, {.kind = PngKind::kRgb, .depth = depth, .interlaced = interlaced}),
                       rgba,
                       {},
                       24});
      cases.push_back({"RGBA " + d,
                       LoadPngImage,
                       PngFile(rgba, {.kind = PngKind::kRgba, .depth = depth, .interlaced = interlaced}),
                       rgba,
                       {8, 8, 8, 8},
                       32});
    }
  }
  ExpectCases(cases);
}

// The PNG decoder leaves its pixel block uncleared, as it writes every byte
// of it: the whole block, the grey-and-alpha image's unused alpha byte
// included, holds the file's pixels, however the rows come (interlaced or
// not, packed or not) and whatever the memory held before (a freed block
// of the size filled with a marker; the address sanitizer fills fresh
// blocks with its own).
TEST(ImageDecoders, PngWritesEveryByteOfItsBlock) {
  const RgbaPicture greyAlpha = SamplePicture(kWidth, kHeight, 120, true, true);
  const RgbaPicture rgba = SamplePicture(kWidth, kHeight, 121, true);
  const IndexedPicture indexed = SampleIndexed(kWidth, kHeight, 2, 122);
  std::string greyAlphaBytes, bgraBytes, indexBytes;
  // Two bytes a pixel, grey and then alpha. The lowest byte stands for the grey, as the channels
  // of a grey picture are equal.
  for (uint32_t c : greyAlpha.pixels) greyAlphaBytes += {char(c & 0xFF), char(c >> 24)};
  for (uint32_t c : rgba.pixels) bgraBytes += {char(c), char(c >> 8), char(c >> 16), char(c >> 24)};
  // One byte for each index even though the file packs eight to a byte: the decoder is expected to
  // unpack them.
  for (uint8_t i : indexed.indices) indexBytes += char(i);
  struct Block {
    std::string name, file, bytes;
  };
  std::vector<Block> blocks;
  for (bool interlaced : {false, true}) {
    const std::string how = interlaced ? " interlaced" : "";
    blocks.push_back({"grey and alpha" + how,
                      PngFile(greyAlpha, {.kind = PngKind::kGreyAlpha, .interlaced = interlaced}), greyAlphaBytes});
    blocks.push_back({"RGBA" + how, PngFile(rgba, {.kind = PngKind::kRgba, .interlaced = interlaced}), bgraBytes});
    blocks.push_back({"palette 1-bit" + how,
                      PngFile(indexed, {.kind = PngKind::kPalette, .depth = 1, .interlaced = interlaced}), indexBytes});
  }
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.name);
    // The size matches the block the decoder should ask for, 13 x 7 pixels of 1, 2 or 4 bytes (91,
    // 182 or 364), which gives the allocator the chance to hand this same memory back.
    void* used = AllocMemory(b.bytes.size(), __FILE__, __LINE__);
    ASSERT_NE(used, nullptr);
    std::memset(used, 0xA5, b.bytes.size());
    FreeMemory(used);
    DecodedImage d;
    DecodeBytes(LoadPngImage, b.file, &d);
    ASSERT_EQ(d.result, 0);
    // Equal sizes show that the rows have no padding, so there are no bytes without a defined
    // value. This must hold before the next line reads that many bytes from the block.
    ASSERT_EQ(size_t(d.image.pitch) * d.image.height, b.bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.image.pixels), b.bytes.size()), b.bytes);
  }
}

TEST(ImageDecoders, PngColourKeyBecomesAlpha) {
  RgbaPicture picture = SamplePicture(kWidth, kHeight, 90);
  // Makes sure the key colour, that of the first pixel, occurs a second time in the top row, so
  // the check does not rest on a single transparent pixel.
  picture.pixels[5] = picture.pixels[0];
  DecodedImage d;
  DecodeBytes(LoadPngImage, PngFile(picture, {.kind = PngKind::kRgb, .transparency = true}), &d);
  ASSERT_EQ(d.result, 0);
  // The file stores plain RGB, yet the colour key calls for an alpha channel, so the depth is 32
  // and not 24.
  ASSERT_EQ(d.image.format.bitDepth, 32);
  for (int i = 0; i < kWidth; ++i) {
    int a = 0;
    GetGraphImagePixel(d.image, i, 0, nullptr, nullptr, nullptr, &a);
    EXPECT_EQ(a, picture.pixels[i] == picture.pixels[0] ? 0 : 255) << i;
  }
}

TEST(ImageDecoders, JpegGreyColourAndProgressive) {
  const RgbaPicture grey = BlockPicture(24, 16, 100, true);
  const RgbaPicture rgb = BlockPicture(24, 16, 101, false);
  // The last number of a case is its tolerance: grey may be off by 2 and colour by 3 on a channel,
  // as JPEG does not keep exact values. The sides of 24 and 16 are whole multiples of 8, so no
  // block is cut at an edge.
  ExpectCases({{"grey", LoadJpegImage, JpegFile(grey, JpegKind::kGrey), grey, {}, 8, 2},
               {"colour", LoadJpegImage, JpegFile(rgb, JpegKind::kRgb), rgb, {}, 24, 3},
               {"progressive", LoadJpegImage, JpegFile(rgb, JpegKind::kRgb, true), rgb, {}, 24, 3}});
  DecodedImage d;
  DecodeBytes(LoadJpegImage, JpegFile(rgb, JpegKind::kRgb), &d);
  EXPECT_EQ(d.image.pitch, 24 * 3);  // rows are not padded
}

// The table reads through the file layer as graph loading will.
TEST(ImageDecoders, DecodesAFileThroughTheFileTable) {
  TempFolder folder;
  const RgbaPicture picture = SamplePicture(kWidth, kHeight, 110, true);
  const std::string path = folder.Write("Picture.tga", TgaFile(picture, {.depth = 32, .runLength = true}));
  const int file = OpenLibraryFile(path.c_str(), 0, 0, 0);
  ASSERT_GT(file, 0);
  DecodedImage d;
  // DecodeBytes only serves memory streams, so the result is stored by hand here; the image is
  // still freed with d.
  d.result = DecodeImageStream(GetFileStreamOps(), FileStreamContext(file), &d.image);
  // Closed before the result is checked, since a failing assertion leaves the test at once and
  // would skip the call.
  CloseLibraryFile(file);
  ASSERT_EQ(d.result, 0);
  EXPECT_TRUE(ShowsPicture(d.image, picture, {8, 8, 8, 8}));
}
