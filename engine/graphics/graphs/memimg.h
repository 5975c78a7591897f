// MEMIMG: the library's image in ordinary memory. A rectangle of pixels of
// one of four pixel types, with an optional 256-entry palette and an optional
// transparency run table; the software renderer draws from one into another.
#pragma once

#include "engine/graphics/draw/rect.h"
#include "engine/graphics/surfaces/color_format.h"
#include "platform/display/ddraw_types.h"

#include <cstdint>

struct GraphImage;

constexpr uint32_t kMemImgMagic = 0x12345678u;

// Pixel types: 0 = 16-bit 5:6:5 (R bits 11-15, G 5-10, B 0-4), 1 = 32-bit
// bytes B, G, R, X from the lowest, 2 = one 8-bit channel, 3 = one 16-bit
// channel. A type-0 image with alpha keeps each pixel in a 32-bit cell: the
// 5:6:5 colour, the alpha byte, a spare byte. A type-1 image with alpha keeps
// it in byte X. A palette image has one index byte per pixel.
struct MEMIMG {
  uint32_t magic;  // kMemImgMagic while initialised
  int32_t width;
  int32_t height;
  int32_t pitch;              // bytes from one row to the next
  int32_t pitchExponent;      // n when pitch == 2^n by the InitSoftImage rule, else -1
  const ColorFormat* format;  // shared format of the pixel type, never owned
  uint32_t transparentColor;  // pixel value (palette image: index) that is transparent
  int32_t pixelType;
  int32_t paletteFlag;
  int32_t paletteEntriesUsed;
  int32_t alphaFlag;
  int32_t runTableValid;   // 1 when the run table describes the current pixels
  int32_t pixelsBorrowed;  // 1 when the pixel buffer belongs to someone else
  uint8_t* palette;        // the first palette area (u16 entries for type 0, u32 for type 1)
  uint8_t* paletteCopy;    // the second palette area, an identical copy
  alignas(16) uint8_t paletteAreas[2][1024];
  uint8_t* pixels;    // first byte of row 0
  uint8_t* runTable;  // transparency run table or null
};

// Run-table codes: bits 7-6 the class, bits 5-0 the run length minus 1.
constexpr uint8_t kRunTransparent = 0;
constexpr uint8_t kRunOpaque = 1;
constexpr uint8_t kRunTranslucent = 2;
constexpr uint8_t kRunRowEnd = 0xC0;

// The line element of line lists: start, end, a pixel value of the target's
// format and the blend parameter of the moment it was built.
struct LineRecord {
  int32_t x1, y1, x2, y2;
  int32_t color;
  int32_t blendParam;
};

// The format record of a pixel type (ten static formats, built on first use);
// null for a type other than 0 to 3.
const ColorFormat* SoftImageFormat(int type, int alpha, int palette);

// Bytes per pixel of an image: 1 with a palette; else 2, 4, 1, 2 for types
// 0 to 3, and 4 for type 0 with alpha. 0 for an unknown type.
int MemImgBytesPerPixel(const MEMIMG& image);

// Initialises a record. Supply image->pixels beforehand to draw into memory
// owned elsewhere (borrowed); pixels it allocates start as zeros. pitch -1
// means the row size rounded up to 16.
// Returns 0, or -1 when the record is already initialised, a size is
// negative or too large, or memory runs out.
int InitSoftImage(MEMIMG* image, int width, int height, int pitch, uint32_t transparentColor, int type, int paletteFlag,
                  int alphaFlag, int runTableFlag);

// A type-3 (16-bit single channel) depth image with its pitch rounded to 16.
int CreateDepthSoftImage(MEMIMG* image, int width, int height);

// Makes view show the rectangle at (x, y) of width x height of image. The view
// shares the image's pixels and palette, has no run table and owns nothing.
MEMIMG* InitMemImgView(MEMIMG* view, const MEMIMG& image, int x, int y, int width, int height);

// Stores the raw value into every pixel of the rectangle (null: the whole
// image) clipped to the image. No blending.
void FillMemImgRect(MEMIMG* image, const IntRect* rect, uint32_t value);

inline int HasMemImgPixels(const MEMIMG& image) { return image.pixels != nullptr ? 1 : 0; }

// Frees the owned buffers and clears the magic; nothing for a record that is
// not initialised.
void ReleaseMemImg(MEMIMG* image);

// Rebuilds the run table from the current pixels and marks it valid. Returns
// 0, or -1 (table left invalid) when the image has no run table or its type
// is not 0 or 1.
int BuildMemImgRunTable(MEMIMG* image);

// The DirectDraw pixel-format block of a pixel type (the same ten cases as
// SoftImageFormat; types 2 and 3 carry only the bit count and masks). Null
// for a type other than 0 to 3.
const DDPIXELFORMAT* SoftImagePixelFormat(int type, int alpha, int palette);

// Zeroes the record and makes a screen image: no palette, alpha or run
// table; type -1 means 1 when the screen colour bits are not 16, else 0.
int CreateScreenSoftImage(MEMIMG* image, int width, int height, int type);

// Copies the source rectangle (null: the whole source) to (x, y) of dest
// through ConvertPixelRect; the converter's result, or -1 when either
// rectangle does not lie inside its image.
int CopyMemImgRect(MEMIMG* dest, const MEMIMG& source, const IntRect* rect, int x, int y);
// Copies the rectangle of a type-0 or type-1 source without palette and
// alpha into the decoded image at (destX, destY); with skip set, source
// pixels equal to colour (a raw pixel value) are not written. Other sources:
// nothing (0). -1 when either rectangle does not lie inside its image.
int CopyMemImgToGraphImage(GraphImage* dest, const MEMIMG& source, int x, int y, int width, int height, int destX,
                           int destY, uint32_t colour, int skip);
// Fills the image from a decoded image (and optional alpha image): the
// rectangle (x, y, width, height) of the source to (destX, destY). Single
// channel images receive the source's red value. The transparent switch
// turns the image's transparent colour into alpha. Palette images take the
// source palette. A whole-image transfer rebuilds the run table. Returns the
// converter's result (negative on failure; -1 also for rectangles that do
// not lie inside their images).
int TransferImageToMemImg(const GraphImage& source, const GraphImage* alpha, MEMIMG* image, int x, int y, int width,
                          int height, int destX, int destY, int transparentSwitch);
