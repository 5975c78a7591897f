/*
 * Derives a pixel layout from four channel masks. The masks are scanned one by one for shift and
 * width, and the bits of the depth they leave over are worked out first and then scanned the same
 * way.
 */
#include "engine/graphics/color_format.h"

namespace {

// Shift = index of the lowest set bit, width = number of consecutive set bits
// from there; a zero value gives 0 and 0.
void MaskRun(uint32_t mask, uint8_t* shift, uint8_t* width) {
  *shift = 0;
  *width = 0;
  if (mask == 0) return;
  int s = 0;
  while (((mask >> s) & 1u) == 0) ++s;
  // The bound is tested before the shift, since shifting a 32-bit value by 32 is undefined and a
  // mask may reach bit 31. 0xF800 gives shift 11 and width 5.
  int w = 0;
  while (s + w < 32 && ((mask >> (s + w)) & 1u) != 0) ++w;
  *shift = static_cast<uint8_t>(s);
  *width = static_cast<uint8_t>(w);
}

}  // namespace

void BuildColorFormatFromMasks(ColorFormat* format, int bits, uint32_t redMask,
                               uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask) {
  format->bitDepth = static_cast<uint16_t>(bits);
  format->bytesPerPixel = static_cast<uint16_t>(bits / 8);
  format->redMask = redMask;
  format->greenMask = greenMask;
  format->blueMask = blueMask;
  format->alphaMask = alphaMask;
  // A full 32-bit depth takes the constant because 1u << 32 is undefined. With 16 bits and masks
  // 0x7C00, 0x3E0, 0x1F and 0, allBits is 0xFFFF and noAlphaOr becomes 0x8000.
  const uint32_t allBits = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
  format->noAlphaOr = allBits & ~(redMask | greenMask | blueMask | alphaMask);
  MaskRun(redMask, &format->redShift, &format->redWidth);
  MaskRun(greenMask, &format->greenShift, &format->greenWidth);
  MaskRun(blueMask, &format->blueShift, &format->blueWidth);
  MaskRun(alphaMask, &format->alphaShift, &format->alphaWidth);
  MaskRun(format->noAlphaOr, &format->orShift, &format->orWidth);
}
