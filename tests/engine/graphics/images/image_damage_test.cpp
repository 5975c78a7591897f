// Damaged image files: refused cleanly, or, for run-length data, clipped
// to the image and to the data. Never a read or write out of bounds (the
// sanitizers watch every case).
#include "tests/engine/graphics/images/decoded_image.h"

#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/mutator.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstring>

#include <jpeglib.h>

namespace {

void Put32(std::string& file, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
}
void Put16(std::string& file, size_t at, uint32_t v) {
  file[at] = static_cast<char>(v), file[at + 1] = static_cast<char>(v >> 8);
}

// A decoded image is whole: its pitch holds a row and its block was sized
// for every row (the sanitizers check the reads).
void ExpectWholeImage(const GraphImage& image) {
  ASSERT_NE(image.pixels, nullptr);
  ASSERT_GT(image.width, 0);
  ASSERT_GT(image.height, 0);
  ASSERT_GE(image.pitch, image.width * image.format.bytesPerPixel);
  volatile uint8_t sum = 0;
  for (int y = 0; y < image.height; ++y)
    sum = sum + image.pixels[static_cast<size_t>(y) * image.pitch + image.pitch - 1];
}

const IndexedPicture kIndexed = SampleIndexed(9, 5, 12, 7);
const RgbaPicture kRgb = SamplePicture(9, 5, 8, true);

struct Damaged {
  std::string name;
  ImageDecoder decoder;
  std::string file;
};

}  // namespace

TEST(ImageDamage, EmptyStreamIsRefusedByEveryDecoder) {
  for (const ImageDecoder* d = ImageLoaderTable; *d != nullptr; ++d) {
    DecodedImage image;
    DecodeBytes(*d, "", &image);
    EXPECT_EQ(image.result, -1) << d - ImageLoaderTable;
    EXPECT_EQ(image.image.pixels, nullptr);
  }
  DecodedImage image;
  DecodeBytes(DecodeImageStream, "", &image);
  EXPECT_EQ(image.result, -1);
}

// Every prefix of a file of each kind: a plain format is refused until its
// last pixel byte is there; run-length data and JPEG decode what the prefix
// holds once the headers are complete.
TEST(ImageDamage, TruncatedAtEveryOffset) {
  struct Kind {
    const char* name;
    ImageDecoder decoder;
    std::string file;
    bool clips;          // a cut in the pixel data still decodes
    size_t neededBytes;  // clipping: the headers; plain: all but the last row's padding
  };
  const Kind kinds[] = {
      {"BMP 24-bit", DecodeBmpImage, BmpFile(kRgb, 24, false), false, 1},
      {"BMP 1-bit", DecodeBmpImage, BmpFile(kIndexed, 1, false), false, 2},
      {"BMP 16-bit fields", DecodeBmpImage, BmpFile(kRgb, 16, true), false, 2},
      {"BMP RLE8", DecodeBmpImage, BmpFile(kIndexed, 8, true), true, 54 + 1024 + 1},
      {"BMP RLE4", DecodeBmpImage, BmpFile(kIndexed, 4, true), true, 54 + 64 + 1},
      {"TGA plain", DecodeTgaImage, TgaFile(kRgb, {.depth = 32}), false, 0},
      {"TGA mapped run-length", DecodeTgaImage, TgaFile(kIndexed, {.depth = 24, .runLength = true}), true, 18 + 36 + 1},
      {"DDS", DecodeDdsImage, DdsFile(kRgb, {}), false, 0},
      {"BGRA", DecodeRawBgraImage, RawBgraFile(kRgb, true), false, 0},
      {"PNG", LoadPngImage, PngFile(kRgb, {.kind = PngKind::kRgba}), false, 0},
      {"JPEG", LoadJpegImage, JpegFile(kRgb, JpegKind::kRgb), true, 0},
  };
  for (const Kind& k : kinds) {
    int decoded = 0;
    for (size_t size = 0; size < k.file.size(); ++size) {
      SCOPED_TRACE(std::string(k.name) + " cut at " + std::to_string(size));
      DecodedImage d;
      DecodeBytes(k.decoder, k.file.substr(0, size), &d);
      if (d.result == 0) {
        ++decoded;
        ExpectWholeImage(d.image);
        const size_t least = k.clips ? k.neededBytes : k.file.size() - k.neededBytes;
        EXPECT_GE(size, least) << (k.clips ? "decoded without its headers" : "decoded without its last pixels");
      } else {
        EXPECT_EQ(d.image.pixels, nullptr);
      }
    }
    EXPECT_EQ(decoded > 0, k.clips || k.neededBytes > 0) << k.name;
  }
}

TEST(ImageDamage, HostileSizesAndPitchesAreRefused) {
  std::vector<Damaged> cases;
  auto bmp = [&](const char* name, size_t at, uint32_t value, bool twoBytes = false) {
    std::string f = BmpFile(kRgb, 24, false);
    twoBytes ? Put16(f, at, value) : Put32(f, at, value);
    cases.push_back({name, DecodeBmpImage, f});
  };
  bmp("BMP width 0", 18, 0);
  bmp("BMP width -3", 18, uint32_t(-3));
  bmp("BMP height 0", 22, 0);
  bmp("BMP height INT_MIN", 22, 0x80000000u);
  bmp("BMP width and height at INT_MAX", 18, 0x7FFFFFFF);
  bmp("BMP more rows than data", 22, 6);
  bmp("BMP pixels past the end", 10, 5000);
  bmp("BMP bit count 2", 28, 2, true);
  bmp("BMP compression 4", 30, 4);
  {
    std::string f = BmpFile(kIndexed, 8, true);  // run-length pixels whose size no data could give
    Put32(f, 18, 30000), Put32(f, 22, 30000);
    cases.push_back({"BMP RLE8 30000 x 30000 from a few bytes", DecodeBmpImage, f});
  }
  auto tga = [&](const char* name, size_t at, uint32_t value, bool runLength = false) {
    std::string f = TgaFile(kRgb, {.depth = 24, .runLength = runLength});
    Put16(f, at, value);
    cases.push_back({name, DecodeTgaImage, f});
  };
  tga("TGA width 4096", 12, 4096);
  tga("TGA width 0", 12, 0);
  tga("TGA height 0", 14, 0);
  tga("TGA x origin", 8, 1);
  tga("TGA more rows than data", 14, 6);
  tga("TGA run-length 4095 x 4095 from a few bytes", 12, 4095, true);
  {
    std::string f = TgaFile(kIndexed, {.depth = 24});
    f[16] = 16;  // 16-bit indices are not read
    cases.push_back({"TGA colour-mapped with 16-bit indices", DecodeTgaImage, f});
  }
  auto dds = [&](const char* name, size_t at, uint32_t value) {
    std::string f = DdsFile(kRgb, {});
    Put32(f, at, value);
    cases.push_back({name, DecodeDdsImage, f});
  };
  dds("DDS pitch shorter than a row", 20, 9 * 4 - 1);
  dds("DDS pitch 0", 20, 0);
  dds("DDS width 0xFFFFFFFF", 16, 0xFFFFFFFF);
  dds("DDS height 0x80000000", 12, 0x80000000u);
  dds("DDS more rows than data", 12, 6);
  dds("DDS bit count 12", 88, 12);
  auto bgra = [&](const char* name, size_t at, uint32_t value) {
    std::string f = RawBgraFile(kRgb, false);
    Put32(f, at, value);
    cases.push_back({name, DecodeRawBgraImage, f});
  };
  bgra("BGRA width 0xFFFFFFFF", 8, 0xFFFFFFFF);
  bgra("BGRA 65536 x 65536", 8, 65536), Put32(cases.back().file, 12, 65536);
  bgra("BGRA layout 0x08080807", 4, 0x08080807);
  {
    // IHDR sized far beyond what the compressed data can inflate to.
    std::string f = PngFile(kRgb, {.kind = PngKind::kRgb});
    const char big[] = {0, 0x0F, 0, 0};
    std::memcpy(&f[16], big, 4), std::memcpy(&f[20], big, 4);
    cases.push_back({"PNG 983040 x 983040", LoadPngImage, WithPngCrcsFixed(f)});
  }
  cases.push_back({"JPEG in CMYK", LoadJpegImage, JpegFile(kRgb, JpegKind::kCmyk)});
  for (const Damaged& c : cases) {
    DecodedImage d;
    DecodeBytes(c.decoder, c.file, &d);
    EXPECT_EQ(d.result, -1) << c.name;
    EXPECT_EQ(d.image.pixels, nullptr) << c.name;
    DecodedImage any;
    DecodeBytes(DecodeImageStream, c.file, &any);
    EXPECT_EQ(any.result, -1) << c.name << " (through the table)";
  }
}

// A PNG costs no more memory than a small multiple of its size whatever
// its chunks claim: a length beyond the file's end is not allocated, and
// ancillary chunks the decoder has no use for (texts, profiles, unknown
// ones) are passed over, so a text that inflates far beyond its chunk is
// never inflated. The image around such chunks still loads.
TEST(ImageDamage, PngChunksCostNoMoreThanTheFileHolds) {
  if (!AllocationWatch::Counted()) GTEST_SKIP() << "allocations are counted through the address sanitizer";
  const std::string png = PngFile(kRgb, {.kind = PngKind::kRgb});
  const std::string header = png.substr(0, 8 + 25);
  const std::string bomb = Deflated(std::string(7 << 20, '\0'));
  const struct {
    std::string name, file;
    int result;
  } cases[] = {
      {"tEXt claiming 0x7FFFFFFF bytes",
       header + "\x7F\xFF\xFF\xFF"
                "tEXt",
       -1},
      {"zTXt claiming 0x7FFFFFFF bytes",
       header + "\x7F\xFF\xFF\xFF"
                "zTXt",
       -1},
      {"iCCP claiming 0x10000000 bytes",
       header +
           std::string("\x10\0\0\0"
                       "iCCP",
                       8) +
           "x",
       -1},
      {"unknown chunk claiming 0x7FFFFFFF bytes",
       header + "\x7F\xFF\xFF\xFF"
                "prVt",
       -1},
      {"zTXt inflating to 7 MiB", WithPngChunk(png, "zTXt", std::string("k\0\0", 3) + bomb), 0},
      {"iTXt inflating to 7 MiB", WithPngChunk(png, "iTXt", std::string("k\0\1\0\0\0", 6) + bomb), 0},
      {"iCCP inflating to 7 MiB", WithPngChunk(png, "iCCP", std::string("k\0\0", 3) + bomb), 0},
      {"tEXt of 20000 bytes", WithPngChunk(png, "tEXt", "k" + std::string(1, '\0') + std::string(20000, 't')), 0},
  };
  for (const auto& c : cases) {
    DecodedImage d;
    size_t largest = 0, held = 0;
    {
      AllocationWatch watch;
      DecodeBytes(DecodeImageStream, c.file, &d);
      largest = watch.Largest(), held = watch.MostHeld();
    }
    EXPECT_EQ(d.result, c.result) << c.name;
    // libpng's and zlib's own state, with the file's size several times over
    const size_t bound = (size_t{64} << 10) + 8 * c.file.size();
    EXPECT_LE(largest, bound) << c.name;
    EXPECT_LE(held, 2 * bound) << c.name;
  }
}

// Run-length TGA pixels expand at most 64 to a data byte: an image larger
// than its data can describe is refused before it is sized (a file of a
// few dozen bytes claiming 4,000 x 4,000 pixels took 64 MB before it was
// refused).
TEST(ImageDamage, RunLengthTgaLargerThanItsDataIsRefusedBeforeItIsSized) {
  if (!AllocationWatch::Counted()) GTEST_SKIP() << "allocations are counted through the address sanitizer";
  for (int depth : {8, 32}) {
    std::string f = depth == 8 ? TgaFile(kIndexed, {.depth = 24, .runLength = true})
                               : TgaFile(kRgb, {.depth = 32, .runLength = true});
    Put16(f, 12, 4000), Put16(f, 14, 4000);
    DecodedImage d;
    AllocationWatch watch;
    DecodeBytes(DecodeTgaImage, f, &d);
    EXPECT_EQ(d.result, -1) << depth;
    EXPECT_LT(watch.Largest(), size_t{64} << 10) << depth;
  }
}

// Runs that reach past a row, past the last row or past the data write
// nothing outside the image and read nothing outside the data.
TEST(ImageDamage, BmpRunsPastTheImageAndTheDataAreClipped) {
  const IndexedPicture p = SampleIndexed(4, 2, 4, 9);
  const std::string header = BmpFile(p, 8, true).substr(0, 54 + 1024);
  struct Run {
    const char* name;
    std::string codes;
    std::string rows;  // top row, then bottom row, 4 bytes each
  };
  // clang-format off
  const Run runs[] = {
      {"run of 255 in a 4-wide row", {"\xFF\x01\x02\x02", 4}, std::string("\0\0\0\0\x01\x01\x01\x01", 8)},
      {"literal longer than the row", {"\x00\x06\x01\x02\x03\x01\x02\x03", 8}, std::string("\0\0\0\0\x01\x02\x03\x01", 8)},
      {"lines past the last", {"\x01\x01\x00\x00\x01\x02\x00\x00\x01\x03", 10}, std::string("\x02\0\0\0\x01\0\0\0", 8)},
      {"move past both edges", {"\x00\x02\xFF\xFF\x04\x01", 6}, std::string(8, '\0')},
      {"literal cut by the end", {"\x00\x05\x01\x02", 4}, std::string("\0\0\0\0\x01\x02\0\0", 8)},
      {"move cut by the end", {"\x01\x03\x00\x02\x01", 5}, std::string("\0\0\0\0\x03\0\0\0", 8)},
      {"run cut by the end", {"\x02\x01\x03", 3}, std::string("\0\0\0\0\x01\x01\0\0", 8)},
  };
  // clang-format on
  for (const Run& r : runs) {
    DecodedImage d;
    DecodeBytes(DecodeBmpImage, header + r.codes, &d);
    ASSERT_EQ(d.result, 0) << r.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d.image.pixels), 8), r.rows) << r.name;
  }
  // RLE4 literal of an odd count ends mid-byte at the row's end.
  const std::string header4 = BmpFile(SampleIndexed(3, 1, 4, 9), 4, true).substr(0, 54 + 64);
  DecodedImage d;
  DecodeBytes(DecodeBmpImage, header4 + std::string("\x00\x05\x12\x34\x50\x00", 6), &d);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d.image.pixels), 4), std::string("\x01\x02\x03\x00", 4));
}

TEST(ImageDamage, TgaRunsPastTheImageAndTheDataAreClipped) {
  const RgbaPicture p = SamplePicture(3, 2, 10);
  const std::string header = TgaFile(p, {.depth = 24, .runLength = true, .bottomUp = false}).substr(0, 18);
  struct Run {
    const char* name;
    std::string packets;
    std::string pixels;  // 6 pixels of 3 bytes
  };
  const std::string a("\x01\x02\x03", 3), b("\x04\x05\x06", 3), zero(3, '\0');
  const Run runs[] = {
      {"run of 128 over 6 pixels", "\xFF" + a, a + a + a + a + a + a},
      {"raw packet of 10 over 6 pixels", "\x09" + a + b + a + b + a + b + a + b + a + b, a + b + a + b + a + b},
      {"run without its value", "\x81" + a + "\x82", a + a + zero + zero + zero + zero},
      {"raw packet cut by the end", "\x03" + a + b + "\x07", a + b + zero + zero + zero + zero},
  };
  for (const Run& r : runs) {
    DecodedImage d;
    DecodeBytes(DecodeTgaImage, header + r.packets, &d);
    ASSERT_EQ(d.result, 0) << r.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d.image.pixels), 18), r.pixels) << r.name;
  }
}

TEST(ImageDamage, TgaColourMapPastEntry255KeepsTheEntriesThatFit) {
  IndexedPicture p{2, 1, {}, {}};
  for (int i = 0; i < 100; ++i) p.palette.push_back(0xFF000000u | uint32_t(i) * 0x010203u);
  p.indices = {0, 55};  // written as indices 200 and 255
  DecodedImage d;
  DecodeBytes(DecodeTgaImage, TgaFile(p, {.depth = 24, .mapFirst = 200}), &d);
  ASSERT_EQ(d.result, 0);
  EXPECT_TRUE(ShowsPicture(d.image, ExpandIndexed(p), {}));
}

// The message libjpeg itself ends a header read of the bytes with, through
// its own memory source.
std::string LibjpegHeaderError(const std::string& bytes) {
  struct Catch {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
  };
  static jpeg_decompress_struct info;
  static Catch caught;
  info = jpeg_decompress_struct{};
  caught = Catch{};
  info.err = jpeg_std_error(&caught.manager);
  caught.manager.error_exit = [](j_common_ptr common) {
    (*common->err->format_message)(common, caught.text);
    std::longjmp(caught.jump, 1);
  };
  if (setjmp(caught.jump) == 0) {
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
  }
  jpeg_destroy_decompress(&info);
  return caught.text;
}

// A stream that is no JPEG (the other image files reach the JPEG decoder
// on their way to their own) is refused with the one message libjpeg gives
// for its first two bytes, and nothing else is logged.
TEST(ImageDamage, JpegRefusesOtherFilesWithLibjpegsOwnMessage) {
  // clang-format off
  const std::string streams[] = {
      PngFile(kRgb, {.kind = PngKind::kRgb}),
      BmpFile(kRgb, 24, false),
      std::string("\xFF\x00", 2),
      std::string("\x00\xD8", 2),
      std::string("\xD8\xFF\xD8", 3),
      "GIF89a",
  };
  // clang-format on
  for (const std::string& bytes : streams) {
    SCOPED_TRACE(bytes.substr(0, 4));
    const std::string message = LibjpegHeaderError(bytes);
    ASSERT_FALSE(message.empty());
    TempFolder folder;
    LogRecord& log = GetSystemRecord().log;
    log = LogRecord{};
    log.folder = folder.Path();
    CreateLogFile();
    DecodedImage d;
    DecodeBytes(LoadJpegImage, bytes, &d);
    log = LogRecord{};
    EXPECT_EQ(d.result, -1);
    const std::string text = folder.Read("Log.txt");
    EXPECT_NE(text.find(message + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}

TEST(ImageDamage, JpegMessagesGoToTheLog) {
  TempFolder folder;
  LogRecord& log = GetSystemRecord().log;
  log = LogRecord{};
  log.folder = folder.Path();
  CreateLogFile();
  const std::string jpeg = JpegFile(SamplePicture(64, 64, 11), JpegKind::kRgb);
  DecodedImage d;
  DecodeBytes(LoadJpegImage, jpeg.substr(0, jpeg.size() / 2), &d);
  DecodedImage empty;
  DecodeBytes(LoadJpegImage, "\xFF\xD8", &empty);
  log = LogRecord{};
  EXPECT_EQ(d.result, 0);  // a truncated JPEG ends in an end-of-image marker
  EXPECT_EQ(empty.result, -1);
  const std::string text = folder.Read("Log.txt");
  EXPECT_NE(text.find("Premature end of JPEG file"), std::string::npos) << text;
  EXPECT_NE(text.find("JPEG datastream contains no image"), std::string::npos) << text;
}
