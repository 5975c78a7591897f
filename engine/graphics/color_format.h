// The pixel-format record that surfaces, textures, decoded images and memory
// images carry: bit depth, channel layout and a 256-entry palette.
#pragma once

#include <cstdint>

struct ColorFormat {
  uint16_t bitDepth;        // 8, 16, 24 or 32
  uint16_t bytesPerPixel;   // bitDepth / 8 (1 for palette images)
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
// bit of the depth that no mask covers.
void BuildColorFormatFromMasks(ColorFormat* format, int bits, uint32_t redMask,
                               uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask);
