// The pixel-format record that surfaces, textures, decoded images and memory
// images carry: bit depth, channel layout and a 256-entry palette; with the
// standard formats, the builders and the colour packing rules.
#pragma once

#include "platform/display/ddraw_types.h"

#include <cstdint>

struct ColorFormat {
  uint16_t bitDepth;       // 8, 16, 24 or 32
  uint16_t bytesPerPixel;  // bitDepth / 8 (1 for palette images)
  uint8_t redWidth, greenWidth, blueWidth, alphaWidth;
  uint8_t redShift, greenShift, blueShift, alphaShift;
  uint32_t redMask, greenMask, blueMask, alphaMask;
  uint32_t noAlphaOr;       // bits no mask covers; set in every packed pixel
  uint8_t palette[256][4];  // blue, green, red, reserved (0)
  uint8_t orShift;          // lowest bit of noAlphaOr
  uint8_t orWidth;          // run length of noAlphaOr from orShift
};

// Fills format from a bit depth and four channel masks: widths and shifts are
// taken from each mask's run of set bits, and the no-alpha OR value is every
// bit of the depth that no mask covers. The palette is left as it is.
void BuildColorFormatFromMasks(ColorFormat* format, int bits, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                               uint32_t alphaMask);
// The same from a DirectDraw pixel-format block (its bit count's low byte).
void BuildColorFormatFromPixelFormat(const DDPIXELFORMAT& block, ColorFormat* format);
// Zeroes the block and makes it an RGB format of the bit count and masks.
void MakeRgbPixelFormat(DDPIXELFORMAT* block, int bits, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                        uint32_t alphaMask);
// No-alpha OR value = 0 when the four widths fill the bit depth, else every
// bit of the depth that no mask covers.
void UpdateNoAlphaBits(ColorFormat* format);
// Equal bit depth and four equal masks.
bool SameColorFormat(const ColorFormat& a, const ColorFormat& b);

// Standard formats, set in place. The palette setter leaves the palette as
// it is; the grey one makes entry i = (i, i, i).
void SetPaletteColorFormat(ColorFormat* format);
void SetGreyPaletteColorFormat(ColorFormat* format);
void SetRgb24ColorFormat(ColorFormat* format);
void SetArgb32ColorFormat(ColorFormat* format);

// Packs 8-bit channels: each is cut to its width (low bits dropped) and put
// at its shift; the no-alpha OR value is added; alpha only when the format
// has alpha. A channel wider than 8 bits takes the 8 bits at its top.
uint32_t PackColor(const ColorFormat& format, int r, int g, int b, int a);
// Each channel scaled to 0..255 by value * 255 / (2^width - 1); a channel the
// format lacks gives 0. Any out pointer may be null.
void UnpackColor(const ColorFormat& format, uint32_t pixel, int* r, int* g, int* b, int* a);
// Moves each channel from the source layout to the target's by shifting it
// by the difference of widths; a source without alpha gives full alpha.
uint32_t ConvertPixelValue(const ColorFormat& target, const ColorFormat& source, uint32_t pixel);

// The largest value of a channel of the given width (2^width - 1).
constexpr uint32_t ChannelMax(int width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }
