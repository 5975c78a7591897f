/*
 * Derives channel layouts from bit masks, and packs, unpacks and moves pixel values by them.
 * BuildColorFormatFromMasks does the derivation, and the standard setters and the DirectDraw route
 * go through it, so shifts and widths follow the masks. PackColor and ConvertPixelValue put
 * channels together with Place, which cuts stray bits, and then set the bits in noAlphaOr. Code
 * that changes a mask directly must renew the derived fields as well; UpdateNoAlphaBits renews
 * only those of noAlphaOr.
 */
#include "engine/graphics/surfaces/color_format.h"

#include <cstring>

namespace {

// Shift = index of the lowest set bit, width = number of consecutive set bits
// from there; a zero value gives 0 and 0.
void MaskRun(uint32_t mask, uint8_t* shift, uint8_t* width) {
  *shift = 0;
  *width = 0;
  // Without this return the search for the lowest set bit would never find one and would shift
  // past the word.
  if (mask == 0) return;
  // The mask 0x07E0 gives shift 5 and width 6. Counting stops at the first gap, so set bits above
  // a gap are not part of the width.
  int s = 0;
  while (((mask >> s) & 1u) == 0) ++s;
  int w = 0;
  while (s + w < 32 && ((mask >> (s + w)) & 1u) != 0) ++w;
  *shift = static_cast<uint8_t>(s);
  *width = static_cast<uint8_t>(w);
}

uint32_t DepthBits(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

// An 8-bit channel value cut (or, for wide channels, spread) to width bits.
uint32_t FitChannel(int value, int width) {
  const uint32_t v = static_cast<uint32_t>(value) & 0xFFu;
  if (width <= 0) return 0;
  // At width 5, 255 becomes 31. At width 10 the next line gives 255 << 2 = 1020, leaving the low
  // bits zero.
  if (width <= 8) return v >> (8 - width);
  return width >= 40 ? 0 : static_cast<uint32_t>(uint64_t{v} << (width - 8));
}

int UnpackChannel(uint32_t pixel, uint32_t mask, int shift, int width) {
  // A missing channel must leave here, since ChannelMax(0) would be a zero divisor below.
  if (width == 0) return 0;
  const uint64_t value = (pixel & mask) >> shift;
  // A 5-bit 16 gives 16 * 255 / 31 = 131, and 31 gives 255. The value is 64-bit so that a wide
  // channel times 255 does not overflow.
  return static_cast<int>(value * 255 / ChannelMax(width));
}

// Shifts without scaling, so full does not stay full when widening: a 5-bit 31 becomes 248 in 8
// bits. Differences of 32 or more give 0 because such a shift is undefined.
uint32_t MoveChannel(uint32_t pixel, uint32_t mask, int shift, int width, int targetWidth) {
  uint32_t v = (pixel & mask) >> shift;
  const int d = targetWidth - width;
  if (d > 0)
    v = d >= 32 ? 0 : v << d;
  else if (d < 0)
    v = -d >= 32 ? 0 : v >> -d;
  return v;
}

uint32_t Place(uint32_t value, int shift, uint32_t mask) { return shift >= 32 ? 0 : (value << shift) & mask; }

}  // namespace

void BuildColorFormatFromMasks(ColorFormat* format, int bits, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                               uint32_t alphaMask) {
  format->bitDepth = static_cast<uint16_t>(bits);
  format->bytesPerPixel = static_cast<uint16_t>(bits / 8);
  format->redMask = redMask;
  format->greenMask = greenMask;
  format->blueMask = blueMask;
  format->alphaMask = alphaMask;
  // A 16-bit format with masks 0x7C00, 0x03E0 and 0x001F and no alpha leaves 0x8000 here.
  format->noAlphaOr = DepthBits(bits) & ~(redMask | greenMask | blueMask | alphaMask);
  MaskRun(redMask, &format->redShift, &format->redWidth);
  MaskRun(greenMask, &format->greenShift, &format->greenWidth);
  MaskRun(blueMask, &format->blueShift, &format->blueWidth);
  MaskRun(alphaMask, &format->alphaShift, &format->alphaWidth);
  // When the uncovered bits lie in several runs, orShift and orWidth describe only the lowest one.
  MaskRun(format->noAlphaOr, &format->orShift, &format->orWidth);
}

void BuildColorFormatFromPixelFormat(const DDPIXELFORMAT& block, ColorFormat* format) {
  BuildColorFormatFromMasks(format, static_cast<int>(block.dwRGBBitCount & 0xFFu), block.dwRBitMask, block.dwGBitMask,
                            block.dwBBitMask, block.dwRGBAlphaBitMask);
}

void MakeRgbPixelFormat(DDPIXELFORMAT* block, int bits, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                        uint32_t alphaMask) {
  std::memset(block, 0, sizeof(*block));
  block->dwSize = sizeof(DDPIXELFORMAT);
  block->dwFlags = DDPF_RGB;
  block->dwRGBBitCount = static_cast<DWORD>(bits);
  block->dwRBitMask = redMask;
  block->dwGBitMask = greenMask;
  block->dwBBitMask = blueMask;
  block->dwRGBAlphaBitMask = alphaMask;
}

void UpdateNoAlphaBits(ColorFormat* format) {
  const int widths = format->redWidth + format->greenWidth + format->blueWidth + format->alphaWidth;
  // Masks of 5, 6 and 5 bits fill a 16-bit depth and give 0. A palette format has widths adding to
  // 24 against a depth of 8, yet also ends at 0, as its masks cover the low byte.
  format->noAlphaOr =
      widths == format->bitDepth
          ? 0
          : DepthBits(format->bitDepth) & ~(format->redMask | format->greenMask | format->blueMask | format->alphaMask);
  MaskRun(format->noAlphaOr, &format->orShift, &format->orWidth);
}

bool SameColorFormat(const ColorFormat& a, const ColorFormat& b) {
  // Palettes are not compared, so two palette formats count as equal even when their colours
  // differ.
  return a.bitDepth == b.bitDepth && a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask &&
         a.alphaMask == b.alphaMask;
}

void SetPaletteColorFormat(ColorFormat* format) {
  // Built as 32-bit because the masks describe palette colours, not the index byte. The depth is
  // set afterwards; building with 8 bits would make the OR value 0.
  BuildColorFormatFromMasks(format, 32, 0xFF0000u, 0xFF00u, 0xFFu, 0);  // OR value 0xFF000000
  format->bitDepth = 8;
  format->bytesPerPixel = 1;
}

void SetGreyPaletteColorFormat(ColorFormat* format) {
  SetPaletteColorFormat(format);
  for (int i = 0; i < 256; ++i) {
    const uint8_t v = static_cast<uint8_t>(i);
    format->palette[i][0] = format->palette[i][1] = format->palette[i][2] = v;
    format->palette[i][3] = 0;
  }
}

void SetRgb24ColorFormat(ColorFormat* format) { BuildColorFormatFromMasks(format, 24, 0xFF0000u, 0xFF00u, 0xFFu, 0); }

void SetArgb32ColorFormat(ColorFormat* format) {
  BuildColorFormatFromMasks(format, 32, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u);
}

uint32_t PackColor(const ColorFormat& f, int r, int g, int b, int a) {
  // In a 16-bit 5-6-5 format (255, 128, 0) becomes 31 << 11 | 32 << 5 = 0xFC00.
  uint32_t value = Place(FitChannel(b, f.blueWidth), f.blueShift, f.blueMask) |
                   Place(FitChannel(g, f.greenWidth), f.greenShift, f.greenMask) |
                   Place(FitChannel(r, f.redWidth), f.redShift, f.redMask) | f.noAlphaOr;
  if (f.alphaWidth != 0) value |= Place(FitChannel(a, f.alphaWidth), f.alphaShift, f.alphaMask);
  return value;
}

void UnpackColor(const ColorFormat& f, uint32_t pixel, int* r, int* g, int* b, int* a) {
  if (r) *r = UnpackChannel(pixel, f.redMask, f.redShift, f.redWidth);
  if (g) *g = UnpackChannel(pixel, f.greenMask, f.greenShift, f.greenWidth);
  if (b) *b = UnpackChannel(pixel, f.blueMask, f.blueShift, f.blueWidth);
  if (a) *a = UnpackChannel(pixel, f.alphaMask, f.alphaShift, f.alphaWidth);
}

uint32_t ConvertPixelValue(const ColorFormat& t, const ColorFormat& s, uint32_t pixel) {
  const uint32_t r = MoveChannel(pixel, s.redMask, s.redShift, s.redWidth, t.redWidth);
  const uint32_t g = MoveChannel(pixel, s.greenMask, s.greenShift, s.greenWidth, t.greenWidth);
  const uint32_t b = MoveChannel(pixel, s.blueMask, s.blueShift, s.blueWidth, t.blueWidth);
  // If the target has no alpha either, ChannelMax(0) is 0 and nothing is added.
  const uint32_t a = s.alphaWidth == 0 ? ChannelMax(t.alphaWidth)
                                       : MoveChannel(pixel, s.alphaMask, s.alphaShift, s.alphaWidth, t.alphaWidth);
  return Place(r, t.redShift, t.redMask) | Place(g, t.greenShift, t.greenMask) | Place(b, t.blueShift, t.blueMask) |
         Place(a, t.alphaShift, t.alphaMask) | t.noAlphaOr;
}
