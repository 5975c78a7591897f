/*
 * Allocates, fills, mirrors and reads the decoded images that graphs are built from. The two
 * allocators set the colour format first and then share one helper, which derives the row pitch
 * from it. Everything after that finds its pixels through the pitch and the bytes per pixel, so
 * these must match the buffer. Colours pass between separate channels and raw pixel values by way
 * of the format's masks, shifts and widths.
 */
#include "engine/graphics/graphs/graph_image.h"

#include "engine/core/library/heap.h"

#include <cstring>
#include <utility>

namespace {

// The format must be set before the call, as the pitch depends on its bytes per pixel. A size that
// is refused leaves the image's size and pixel fields untouched; a failed allocation leaves the
// new size with null pixels.
int AllocGraphImage(int width, int height, GraphImage* image) {
  if (width < 0 || height < 0) return -1;
  // Five pixels of 3 bytes are 15 bytes: (15 + 3) / 4 * 4 = 16.
  const int64_t pitch = (int64_t{width} * image->format.bytesPerPixel + 3) / 4 * 4;
  const int64_t bytes = pitch * height;
  if (pitch > INT32_MAX || bytes > INT32_MAX) return -1;
  image->width = width;
  image->height = height;
  image->pitch = static_cast<int32_t>(pitch);
  image->pixels = static_cast<uint8_t*>(AllocMemory(static_cast<size_t>(bytes), __FILE__, __LINE__));
  return image->pixels == nullptr ? -1 : 0;
}

uint8_t* PixelAt(const GraphImage& image, int x, int y) {
  return image.pixels + static_cast<intptr_t>(y) * image.pitch + static_cast<intptr_t>(x) * image.format.bytesPerPixel;
}

// A channel moved to the top of its byte.
uint32_t TopOfByte(uint32_t pixel, uint32_t mask, int shift, int width) {
  if (width == 0) return 0;
  const uint32_t v = (pixel & mask) >> shift;
  return width <= 8 ? (v << (8 - width)) & 0xFFu : (v >> (width - 8)) & 0xFFu;
}

}  // namespace

int AllocGraphImage32(int width, int height, GraphImage* image) {
  SetArgb32ColorFormat(&image->format);
  return AllocGraphImage(width, height, image);
}

int AllocGraphImage24(int width, int height, GraphImage* image) {
  SetRgb24ColorFormat(&image->format);
  return AllocGraphImage(width, height, image);
}

void FreeGraphImage(GraphImage* image) {
  if (image->pixels != nullptr) FreeMemory(image->pixels);
  // With the pointer zeroed too, freeing the same record twice does no harm.
  std::memset(image, 0, sizeof(*image));
}

void FillGraphImage(GraphImage* image, int r, int g, int b, int a) {
  const int bytes = image->format.bytesPerPixel;
  if (bytes < 2 || bytes > 4 || image->pixels == nullptr) return;
  if (image->height <= 0 || image->width <= 0) return;
  const uint32_t value = PackColor(image->format, r, g, b, a);
  // The first row pixel by pixel, the others copied from it.
  uint8_t* const first = PixelAt(*image, 0, 0);
  uint8_t* p = first;
  for (int x = 0; x < image->width; ++x, p += bytes) WritePixelValue(p, bytes, value);
  // Only the pixels are copied; the padding at the end of each row keeps its old contents.
  const size_t rowBytes = static_cast<size_t>(image->width) * static_cast<size_t>(bytes);
  for (int y = 1; y < image->height; ++y) std::memcpy(PixelAt(*image, 0, y), first, rowBytes);
}

int MirrorGraphImage(GraphImage* image) {
  if (image->width == 0 || image->height == 0) return -1;
  const int bytes = image->format.bytesPerPixel;
  if (bytes < 1 || bytes > 4) return -1;
  for (int y = 0; y < image->height; ++y) {
    uint8_t* row = PixelAt(*image, 0, y);
    // Pairs are swapped from the outside in: a row of 5 swaps 0 with 4 and 1 with 3, and the
    // middle pixel stays. Bytes keep their order within a pixel, so the channels are not reversed.
    for (int i = 0; i < image->width / 2; ++i) {
      uint8_t* left = row + i * bytes;
      uint8_t* right = row + (image->width - 1 - i) * bytes;
      for (int k = 0; k < bytes; ++k) std::swap(left[k], right[k]);
    }
  }
  return 0;
}

void GetGraphImagePixel(const GraphImage& image, int x, int y, int* r, int* g, int* b, int* a) {
  const ColorFormat& f = image.format;
  const uint8_t* p = PixelAt(image, x, y);
  uint32_t value;
  // The palette entry is moved to the format's channel positions, so that UnpackColor can treat it
  // like a direct colour. A shift of 32 or more would be undefined for a 32-bit value, so such a
  // channel gives 0.
  if (f.bytesPerPixel == 1) {
    const uint8_t* e = f.palette[*p];
    value = (f.blueShift < 32 ? uint32_t{e[0]} << f.blueShift : 0) |
            (f.greenShift < 32 ? uint32_t{e[1]} << f.greenShift : 0) |
            (f.redShift < 32 ? uint32_t{e[2]} << f.redShift : 0);
  } else {
    value = ReadPixelValue(p, f.bytesPerPixel);
  }
  UnpackColor(f, value, r, g, b, a);
}

void PutGraphImagePixel(GraphImage* image, int x, int y, int r, int g, int b, int a) {
  const int bytes = image->format.bytesPerPixel;
  if (bytes < 2 || bytes > 4) return;
  WritePixelValue(PixelAt(*image, x, y), bytes, PackColor(image->format, r, g, b, a));
}

uint32_t GetGraphImagePixelArgb(const GraphImage& image, int x, int y) {
  const ColorFormat& f = image.format;
  if (image.pixels == nullptr || f.bytesPerPixel < 2 || f.bytesPerPixel > 4) return 0;
  const uint32_t v = ReadPixelValue(PixelAt(image, x, y), f.bytesPerPixel);
  // Low bits are not filled in: white in a 5-6-5 format gives 0xF8 for blue and red and 0xFC for
  // green, so the result is 0x00F8FCF8. A channel wider than 8 bits loses its lowest bits.
  return TopOfByte(v, f.blueMask, f.blueShift, f.blueWidth) |
         TopOfByte(v, f.greenMask, f.greenShift, f.greenWidth) << 8 |
         TopOfByte(v, f.redMask, f.redShift, f.redWidth) << 16 |
         TopOfByte(v, f.alphaMask, f.alphaShift, f.alphaWidth) << 24;
}
