/*
 * Builds the pixel buffers and formats that the converter and graph tests share. A buffer starts
 * as guard bytes, random pixels are laid over it when asked for, and Get and Set move whole pixel
 * values of the format's byte size. The seed alone decides the contents, so a failing test fails
 * the same way again.
 */
#include "tests/engine/graphics/surfaces/pixel_buffers.h"

#include "engine/graphics/graphs/graph_image.h"

uint32_t PixelBuffer::Get(int x, int y) const { return ReadPixelValue(At(x, y), format.bytesPerPixel); }

void PixelBuffer::Set(int x, int y, uint32_t value) { WritePixelValue(At(x, y), format.bytesPerPixel, value); }

PixelBuffer GuardedBuffer(const ColorFormat& format, int width, int height) {
  PixelBuffer b;
  b.format = format;
  b.width = width;
  b.height = height;
  // The spare bytes keep the pitch apart from the row size: 5 pixels of 3 bytes give 18, not 15.
  // Code that steps by width instead of pitch then reads the wrong pixels.
  b.pitch = width * format.bytesPerPixel + 3;
  b.bytes.assign(static_cast<size_t>(b.pitch) * height, kGuardByte);
  return b;
}

PixelBuffer RandomBuffer(const ColorFormat& format, int width, int height, uint32_t seed) {
  PixelBuffer b = GuardedBuffer(format, width, height);
  std::mt19937 random(seed);
  // The spare bytes become random too, so only GuardedBuffer suits a destination whose padding is
  // checked.
  for (auto& byte : b.bytes) byte = static_cast<uint8_t>(random());
  if (format.bytesPerPixel == 1) {
    // The palette is drawn after the pixels from the same generator; swapping the two would change
    // the contents for every seed.
    for (auto& entry : b.format.palette) {
      for (int i = 0; i < 3; ++i) entry[i] = static_cast<uint8_t>(random());
      entry[3] = 0;
    }
  }
  return b;
}

namespace {

ColorFormat Masks(int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  ColorFormat f{};
  BuildColorFormatFromMasks(&f, bits, r, g, b, a);
  return f;
}

}  // namespace

ColorFormat Format565() { return Masks(16, 0xF800, 0x7E0, 0x1F, 0); }
ColorFormat Format555() { return Masks(16, 0x7C00, 0x3E0, 0x1F, 0); }
ColorFormat Format1555() { return Masks(16, 0x7C00, 0x3E0, 0x1F, 0x8000); }
ColorFormat Format4444() { return Masks(16, 0xF00, 0xF0, 0xF, 0xF000); }
ColorFormat FormatRgb24() {
  ColorFormat f{};
  SetRgb24ColorFormat(&f);
  return f;
}
ColorFormat FormatXrgb32() { return Masks(32, 0xFF0000, 0xFF00, 0xFF, 0); }
ColorFormat FormatArgb32() {
  ColorFormat f{};
  SetArgb32ColorFormat(&f);
  return f;
}
ColorFormat FormatPalette() {
  ColorFormat f{};
  SetPaletteColorFormat(&f);
  return f;
}
