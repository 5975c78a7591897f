// Memory-image operations that move pixels through the converter: copies
// between memory images, into decoded images, and fills from decoded images.
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/surfaces/pixel_convert.h"

#include <cstring>

namespace {

// True when the rectangle of width x height at (x, y) lies inside w x h.
bool Inside(int64_t x, int64_t y, int64_t width, int64_t height, int w, int h) {
  // The 64-bit parameters keep x + width from wrapping for large int arguments. A rectangle that
  // ends exactly on the edge passes (x 600, width 40, w 640), and so does an empty one.
  return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= w && y + height <= h;
}

// All four masks are the same, so every channel reads the one stored value; the remaining fields
// stay zero.
DDPIXELFORMAT SingleChannelBlock(int bits, uint32_t mask) {
  DDPIXELFORMAT block{};
  block.dwRGBBitCount = static_cast<DWORD>(bits);
  block.dwRBitMask = block.dwGBitMask = block.dwBBitMask = block.dwRGBAlphaBitMask = mask;
  return block;
}

DDPIXELFORMAT RgbBlock(int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  DDPIXELFORMAT block;
  MakeRgbPixelFormat(&block, bits, r, g, b, a);
  return block;
}

// The image's transparent pixel value as 0x00RRGGBB for the converter.
uint32_t TransparentRgb(const MEMIMG& image) {
  // With a palette or without a format, the stored value goes to the converter unchanged.
  if (image.format == nullptr || image.paletteFlag) return image.transparentColor;
  int r, g, b;
  UnpackColor(*image.format, image.transparentColor, &r, &g, &b, nullptr);
  return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// Rebuilds the image's palette from the source's, whose entries are stored blue, green, red. Pixel
// type 0 takes 2-byte entries, other types 4-byte ones, and paletteCopy is refreshed so that both
// tables agree.
void TakeSourcePalette(const ColorFormat& source, MEMIMG* image) {
  if (image->pixelType == 0) {
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = source.palette[i];
      // Packs to 5-6-5 bits by dropping low bits: blue 0xFF, green 0x80, red 0x10 gives 0x1000 |
      // 0x400 | 0x1F = 0x141F.
      const uint16_t v = static_cast<uint16_t>((e[2] >> 3) << 11 | (e[1] >> 2) << 5 | e[0] >> 3);
      std::memcpy(image->palette + i * 2, &v, 2);
    }
    std::memcpy(image->paletteCopy, image->palette, 512);
  } else {
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = source.palette[i];
      const uint32_t v = uint32_t{e[0]} | uint32_t{e[1]} << 8 | uint32_t{e[2]} << 16;
      std::memcpy(image->palette + i * 4, &v, 4);
    }
    std::memcpy(image->paletteCopy, image->palette, 1024);
  }
}

}  // namespace

// The result points into static tables, so callers must not free it. Types outside 0 to 3 give
// null, and types 2 and 3 ignore both flags.
const DDPIXELFORMAT* SoftImagePixelFormat(int type, int alpha, int palette) {
  // Both flags index a 2 x 2 table, so any nonzero value has to become 1 first.
  alpha = alpha ? 1 : 0;
  palette = palette ? 1 : 0;
  switch (type) {
    case 0: {
      // A palette means 8 bits even with alpha. Alpha without a palette widens the pixel to 32
      // bits: colour in the low 16, alpha in bits 16 to 23.
      static const DDPIXELFORMAT blocks[2][2] = {
          {RgbBlock(16, 0xF800, 0x07E0, 0x001F, 0), RgbBlock(8, 0xF800, 0x07E0, 0x001F, 0)},
          {RgbBlock(32, 0xF800, 0x07E0, 0x001F, 0xFF0000), RgbBlock(8, 0xF800, 0x07E0, 0x001F, 0xFF0000)}};
      return &blocks[alpha][palette];
    }
    case 1: {
      // clang-format off
      static const DDPIXELFORMAT blocks[2][2] = {
          {RgbBlock(32, 0xFF0000, 0xFF00, 0xFF, 0), RgbBlock(8, 0xFF0000, 0xFF00, 0xFF, 0)},
          {RgbBlock(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u),
           RgbBlock(8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u)}};
      // clang-format on
      return &blocks[alpha][palette];
    }
    case 2: {
      static const DDPIXELFORMAT block = SingleChannelBlock(8, 0xFF);
      return &block;
    }
    case 3: {
      static const DDPIXELFORMAT block = SingleChannelBlock(16, 0xFFFF);
      return &block;
    }
    default: return nullptr;
  }
}

// The record is cleared without releasing anything, so it must not own memory on entry. Type -1
// follows the screen: 0 at 16 bits, 1 at any other depth.
int CreateScreenSoftImage(MEMIMG* image, int width, int height, int type) {
  *image = MEMIMG{};
  if (type == -1) type = GetScreenColorBits() != 16 ? 1 : 0;
  return InitSoftImage(image, width, height, -1, 0, type, 0, 0, 0);
}

int CopyMemImgRect(MEMIMG* dest, const MEMIMG& source, const IntRect* rect, int x, int y) {
  const IntRect r = rect ? *rect : IntRect{0, 0, source.width, source.height};
  // A reversed rectangle gives a negative size (left 10, right 4 gives -6), which Inside refuses.
  const int64_t w = int64_t{r.right} - r.left, h = int64_t{r.bottom} - r.top;
  if (!Inside(r.left, r.top, w, h, source.width, source.height) || !Inside(x, y, w, h, dest->width, dest->height)) {
    return -1;
  }
  return ConvertPixelRect(dest->pixels, dest->pitch, *dest->format, source.pixels, source.pitch, *source.format,
                          nullptr, 0, nullptr, x, y, r, 0, 0, 0, 0, 0, 0, 0);
}

int CopyMemImgToGraphImage(GraphImage* dest, const MEMIMG& source, int x, int y, int width, int height, int destX,
                           int destY, uint32_t colour, int skip) {
  // An unsuitable source gives 0 with nothing copied, while a rectangle out of bounds gives -1.
  if ((source.pixelType != 0 && source.pixelType != 1) || source.paletteFlag || source.alphaFlag) {
    return 0;
  }
  if (!Inside(x, y, width, height, source.width, source.height) ||
      !Inside(destX, destY, width, height, dest->width, dest->height)) {
    return -1;
  }
  // These sums fit an int only because the bounds check has already passed.
  const IntRect rect = {x, y, x + width, y + height};
  return ConvertPixelRect(dest->pixels, dest->pitch, dest->format, source.pixels, source.pitch, *source.format, nullptr,
                          0, nullptr, destX, destY, rect, 0, 0, colour, 0, 0, 0, skip);
}

int TransferImageToMemImg(const GraphImage& source, const GraphImage* alpha, MEMIMG* image, int x, int y, int width,
                          int height, int destX, int destY, int transparentSwitch) {
  // The alpha image is read at the source's coordinates, so it must cover the same rectangle.
  if (!Inside(x, y, width, height, source.width, source.height) ||
      !Inside(destX, destY, width, height, image->width, image->height) ||
      (alpha != nullptr && !Inside(x, y, width, height, alpha->width, alpha->height))) {
    return -1;
  }
  const IntRect rect = {x, y, x + width, y + height};
  int result;
  // Single-channel images ignore the alpha image and transparentSwitch.
  if (image->pixelType == 2 || image->pixelType == 3) {
    result = ConvertPixelRect(image->pixels, image->pitch, *image->format, source.pixels, source.pitch, source.format,
                              nullptr, 0, nullptr, destX, destY, rect, 0, 0, 0, 0, 1, 1, 0);
  } else {
    result =
        ConvertPixelRect(image->pixels, image->pitch, *image->format, source.pixels, source.pitch, source.format,
                         alpha ? alpha->pixels : nullptr, alpha ? alpha->pitch : 0, alpha ? &alpha->format : nullptr,
                         destX, destY, rect, 0, transparentSwitch, TransparentRgb(*image), 0, 0, 0, 0);
  }
  // A failed conversion leaves the palette and the run table's state untouched.
  if (result < 0) return result;
  if (image->paletteFlag) {
    // The result counts as the highest index used, so 15 gives 16 entries. With an alpha image the
    // count stays as it was, though the palette is still replaced.
    if (alpha == nullptr) image->paletteEntriesUsed = result + 1;
    TakeSourcePalette(source.format, image);
  }
  // The pixels have changed, so the old run table no longer describes them. It is rebuilt only
  // when the whole image was replaced and a table already exists; after a partial transfer it
  // stays invalid.
  image->runTableValid = 0;
  if (width == image->width && height == image->height && (image->pixelType == 0 || image->pixelType == 1) &&
      image->runTable != nullptr) {
    BuildMemImgRunTable(image);
  }
  return result;
}
