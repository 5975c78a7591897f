// GraphImage: a decoded image in memory (a ColorFormat, size, row pitch and
// pixels, rows top-down) that loaders fill and graphs are built from.
#pragma once

#include "engine/graphics/surfaces/color_format.h"

#include <cstdint>

struct GraphImage {
  ColorFormat format;
  int32_t width;
  int32_t height;
  int32_t pitch;    // bytes from one row to the next
  uint8_t* pixels;  // height * pitch bytes, owned; null for a zeroed image
};

// Sets the 32-bit ARGB (24-bit RGB) format, pitch = width * bytes rounded up
// to 4, and allocates height * pitch bytes (contents undefined). 0, or -1
// for a negative or too large size or when memory runs out.
int AllocGraphImage32(int width, int height, GraphImage* image);
int AllocGraphImage24(int width, int height, GraphImage* image);
// Frees the pixels and zeroes the record.
void FreeGraphImage(GraphImage* image);

// Every pixel of 2, 3 or 4 bytes receives PackColor of the colour; palette
// images are left unchanged.
void FillGraphImage(GraphImage* image, int r, int g, int b, int a);
// Reverses every row in place; -1 for a zero width or height.
int MirrorGraphImage(GraphImage* image);

// Single pixels; the caller keeps x and y inside the image. Palette images
// read their palette entry; they are not written.
void GetGraphImagePixel(const GraphImage& image, int x, int y, int* r, int* g, int* b, int* a);
void PutGraphImagePixel(GraphImage* image, int x, int y, int r, int g, int b, int a);
// The pixel as 0xAARRGGBB, each channel moved to the top of its byte (alpha
// only when the format has it); 0 for an image without pixels or a palette
// image.
uint32_t GetGraphImagePixelArgb(const GraphImage& image, int x, int y);

// Little-endian pixel values of 1 to 4 bytes.
inline uint32_t ReadPixelValue(const uint8_t* p, int bytes) {
  switch (bytes) {
    case 1: return p[0];
    case 2: return uint32_t{p[0]} | uint32_t{p[1]} << 8;
    case 3: return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    default: return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
}
inline void WritePixelValue(uint8_t* p, int bytes, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  if (bytes >= 2) p[1] = static_cast<uint8_t>(value >> 8);
  if (bytes >= 3) p[2] = static_cast<uint8_t>(value >> 16);
  if (bytes >= 4) p[3] = static_cast<uint8_t>(value >> 24);
}
// A palette entry (blue, green, red, reserved) as 0x00RRGGBB.
inline uint32_t PaletteEntryRgb(const ColorFormat& format, int index) {
  const uint8_t* e = format.palette[index & 0xFF];
  return uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
}
