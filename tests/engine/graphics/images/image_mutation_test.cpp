// Seeded mutants of a file of every kind through the whole decoder table:
// each decodes to a whole image or is refused, within time and with
// allocations bounded by what the file's bytes can describe.
#include "tests/engine/graphics/images/decoded_image.h"

#include "tests/support/mutation_run.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Fixture {
  std::string name;
  std::string file;
  // Bytes one allocation may take per input byte: run-length and
  // compressed data legitimately expand (BMP runs up to 4096 pixels a byte,
  // zlib 1032 bytes a byte times the expansion of 1-bit pixels to 32 bits,
  // JPEG 2048).
  size_t largestPerByte = 64;
};

std::vector<Fixture> Fixtures() {
  const IndexedPicture indexed = SampleIndexed(11, 6, 14, 3);
  const IndexedPicture two = SampleIndexed(11, 6, 2, 4);
  const RgbaPicture rgb = SamplePicture(11, 6, 5, true);
  const RgbaPicture grey = SamplePicture(11, 6, 6, false, true);
  // clang-format off
  std::vector<Fixture> f = {
      {"BMP 1-bit", BmpFile(two, 1, false)},
      {"BMP 4-bit", BmpFile(indexed, 4, false)},
      {"BMP 8-bit top-down", BmpFile(indexed, 8, false, {.topDown = true})},
      {"BMP RLE4", BmpFile(indexed, 4, true), 4096 * 2},
      {"BMP RLE8", BmpFile(indexed, 8, true), 4096 * 2},
      {"BMP 16-bit", BmpFile(rgb, 16, false)},
      {"BMP 16-bit fields", BmpFile(rgb, 16, true)},
      {"BMP 24-bit", BmpFile(rgb, 24, false)},
      {"BMP 32-bit fields", BmpFile(rgb, 32, true)},
      {"TGA 16 plain", TgaFile(rgb, {.depth = 16})},
      {"TGA 32 run-length right-to-left", TgaFile(rgb, {.depth = 32, .runLength = true, .rightToLeft = true}), 1024},
      {"TGA mapped run-length with ID and footer",
       TgaFile(indexed, {.depth = 24, .runLength = true, .id = "id", .footer = true, .mapFirst = 3}), 1024},
      {"TGA mapped plain", TgaFile(indexed, {.depth = 16})},
      {"DDS masks", DdsFile(rgb, {})},
      {"DDS FourCC without pitch", DdsFile(rgb, {.bits = 16, .red = 0xF800, .green = 0x7E0, .blue = 0x1F, .alpha = 0,
                                                 .fourCc = 23, .pitchFlag = false})},
      {"BGRA 8", RawBgraFile(rgb, false)},
      {"BGRA 16", RawBgraFile(rgb, true)},
      {"PNG palette", PngFile(indexed, {.kind = PngKind::kPalette, .depth = 4}), 34000},
      {"PNG palette tRNS", PngFile(indexed, {.kind = PngKind::kPalette, .depth = 8, .transparency = true}), 34000},
      {"PNG grey 2-bit", PngFile(grey, {.kind = PngKind::kGrey, .depth = 2}), 34000},
      {"PNG RGBA 16 interlaced", PngFile(rgb, {.kind = PngKind::kRgba, .depth = 16, .interlaced = true}), 34000},
      // Lengths of ancillary chunks are what the mutants may stretch.
      {"PNG with text chunks",
       WithPngChunk(WithPngChunk(PngFile(rgb, {.kind = PngKind::kRgb}), "tEXt", std::string("k\0text", 6)), "zTXt",
                    std::string("k\0\0", 3) + Deflated(std::string(300, 'z'))),
       34000},
      {"JPEG colour", JpegFile(rgb, JpegKind::kRgb), 4096},
      {"JPEG grey progressive", JpegFile(grey, JpegKind::kGrey, true), 4096},
  };
  // clang-format on
  return f;
}

}  // namespace

// Each decoder (the fixture name's first word) must both decode and refuse
// some mutants, so the damage is seen to reach past its first check. A
// compressed file may refuse every mutant of its own, since nearly all of
// it is checked data.
TEST(ImageMutation, EveryKindThroughTheDecoderTable) {
  uint32_t seed = 1;
  std::map<std::string, MutationTally> byFormat;
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    const MutationTally tally = RunMutants(
        fixture.file, seed++,
        [&](const Mutant& m) {
          DecodedImage d;
          DecodeBytes(DecodeImageStream, fixture.name.starts_with("PNG") ? WithPngCrcsFixed(m.bytes) : m.bytes, &d);
          if (d.result != 0) {
            EXPECT_EQ(d.image.pixels, nullptr);
            return MutantOutcome::kRefused;
          }
          EXPECT_NE(d.image.pixels, nullptr);
          EXPECT_GT(d.image.width, 0);
          EXPECT_GT(d.image.height, 0);
          EXPECT_GE(d.image.pitch, d.image.width * d.image.format.bytesPerPixel);
          return MutantOutcome::kLoaded;
        },
        {.mutants = 150,
         .largestPerInputByte = fixture.largestPerByte,
         .heldPerInputByte = std::max<size_t>(1024, 3 * fixture.largestPerByte)});
    MutationTally& sum = byFormat[fixture.name.substr(0, fixture.name.find(' '))];
    sum.loaded += tally.loaded;
    sum.refused += tally.refused;
  }
  for (const auto& [format, tally] : byFormat) {
    EXPECT_GT(tally.loaded, 0) << format;
    EXPECT_GT(tally.refused, 0) << format;
  }
}
