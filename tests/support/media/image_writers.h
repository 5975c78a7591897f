// Image files of every kind the image decoders read, written from a
// picture: BMP (1, 4, 8 bits plain and run-length, 16, 24, 32 bits, bit
// fields), TGA (true colour and colour-mapped, plain and run-length, any
// orientation, image ID, footer), DDS (masks or a FourCC format), raw
// "BGRA" (8 and 16 bits a channel), PNG and JPEG (through libpng and
// libjpeg). Each writer packs pixels by its format's own rules; the
// decoders' tests compare what they read with the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels as 0xAARRGGBB, rows top-down.
struct RgbaPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Palette indices, rows top-down; palette entries 0xAARRGGBB.
struct IndexedPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette;
  uint8_t At(int x, int y) const { return indices[static_cast<size_t>(y) * width + x]; }
};

// Seeded pictures with runs of one colour and single pixels mixed, so that
// run-length writers make both kinds of packet. Alpha varies when asked,
// else it is 0xFF; grey pictures have red = green = blue.
RgbaPicture SamplePicture(int width, int height, uint32_t seed, bool alpha = false, bool grey = false);
IndexedPicture SampleIndexed(int width, int height, int colors, uint32_t seed);
RgbaPicture ExpandIndexed(const IndexedPicture& picture);

// A channel as a format of the given bit width stores it (the top bits of
// 8; a wider channel repeats them), and as reading it back to 8 bits gives
// it (stored x 255 / (2^width - 1)).
uint32_t StoredChannel(int value, int width);
int ReadBackChannel(int value, int width);

struct BmpOptions {
  bool topDown = false;
  uint32_t colorsUsed = 0;  // 0: the full table of 2^bits entries
};
// Indexed: bits 1, 4 or 8; runLength with 4 or 8 (bottom-up only).
std::string BmpFile(const IndexedPicture& picture, int bits, bool runLength, const BmpOptions& options = {});
// Direct colour: 16 (5:5:5), 24 or 32 bits; bitFields with 16 (5:6:5) or
// 32 (red in the low byte).
std::string BmpFile(const RgbaPicture& picture, int bits, bool bitFields, const BmpOptions& options = {});

struct TgaOptions {
  int depth = 24;  // 16, 24 or 32: the pixels', or the colour map entries'
  bool runLength = false;
  bool bottomUp = true;
  bool rightToLeft = false;
  std::string id{};  // the image ID field
  bool footer = false;
  int mapFirst = 0;  // first colour-map index
};
std::string TgaFile(const RgbaPicture& picture, const TgaOptions& options);
std::string TgaFile(const IndexedPicture& picture, const TgaOptions& options);

struct DdsOptions {
  int bits = 32;
  uint32_t red = 0xFF0000, green = 0xFF00, blue = 0xFF, alpha = 0xFF000000;
  uint32_t fourCc = 0;  // non-zero: the format named by a FourCC code (masks only pack)
  bool pitchFlag = true;
  int extraPitch = 0;  // bytes added to each row
};
std::string DdsFile(const RgbaPicture& picture, const DdsOptions& options);

std::string RawBgraFile(const RgbaPicture& picture, bool sixteenBits);

enum class PngKind { kGrey, kGreyAlpha, kRgb, kRgba, kPalette };
struct PngOptions {
  PngKind kind = PngKind::kRgb;
  int depth = 8;
  bool transparency = false;  // tRNS: palette alphas, or the first pixel's colour as key
  bool interlaced = false;
};
// Palette kinds take an IndexedPicture; the rest an RgbaPicture.
std::string PngFile(const RgbaPicture& picture, const PngOptions& options);
std::string PngFile(const IndexedPicture& picture, const PngOptions& options);

enum class JpegKind { kGrey, kRgb, kCmyk };
std::string JpegFile(const RgbaPicture& picture, JpegKind kind, bool progressive = false);
