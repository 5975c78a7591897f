// Reading and writing single pixels of a DirectDraw pixel format, for the
// platform's converting copies (the fast paths copy bytes).
#pragma once

#include "platform/ddraw.h"

#include <cstdint>

struct PixelLayout {
  int bytes;                       // 1 (palette), 2, 3 or 4
  uint32_t red, green, blue;       // masks; 0 for a palette format
  const PALETTEENTRY* palette;     // 256 entries for 1-byte formats, may be null
};

PixelLayout LayoutOfFormat(const DDPIXELFORMAT& format, const PALETTEENTRY* palette);
bool SameLayout(const PixelLayout& a, const PixelLayout& b);
uint32_t ReadRawPixel(const uint8_t* p, int bytes);
void WriteRawPixel(uint8_t* p, int bytes, uint32_t value);
// The pixel as 0x00RRGGBB, each channel widened to 8 bits.
uint32_t PixelToRgb(const PixelLayout& layout, uint32_t value);
// 0x00RRGGBB packed into the layout (a palette layout takes the nearest
// entry; without palette the grey level).
uint32_t RgbToPixel(const PixelLayout& layout, uint32_t rgb);
