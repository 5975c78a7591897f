// ConvertPixelRect: copies a rectangle of pixels from one buffer to another,
// each described by a ColorFormat, converting on the way: palette to direct
// colour, channel widths, alpha from the source, a separate alpha image or
// the red channel, a transparent colour turned into alpha, skipped pixels,
// a left-right mirror and optional dithering. The frequent format pairs run
// dedicated loops; every other case runs one general per-pixel loop. The two
// may give different values for the same pixel (a dedicated 5-bit widening
// shifts, the general loop scales); both are kept as they are.
#pragma once

#include "engine/graphics/draw/rect.h"
#include "engine/graphics/surfaces/color_format.h"

#include <cstdint>

constexpr int kDitherNone = 0;
constexpr int kDitherOrdered = 1;
constexpr int kDitherDiffusion = 2;

// dst and src point at pixel (0, 0) of their buffers; the rectangle's first
// pixel goes to (destX, destY). The alpha image (null when none) is read at
// the source positions. srcRect's right and bottom are exclusive. There is
// no clipping: the caller keeps both rectangles inside their buffers.
// Returns -1 for an empty rectangle or an 8-bit destination with a source
// that is not 8-bit; the highest palette index copied by an 8-bit to 8-bit
// copy; 0 otherwise.
int ConvertPixelRect(uint8_t* dst, int dstPitch, const ColorFormat& dstFormat, const uint8_t* src, int srcPitch,
                     const ColorFormat& srcFormat, const uint8_t* alpha, int alphaPitch, const ColorFormat* alphaFormat,
                     int destX, int destY, const IntRect& srcRect, int mirror, int transparentToAlpha,
                     uint32_t transparentColor, int ditherMode, int clearColor, int alphaFromColor, int skip);
