// Reading and writing single pixels of a DirectDraw pixel format, for the
// platform's converting copies (the fast paths copy bytes).
#pragma once

#include "platform/display/ddraw.h"

#include <cstdint>

struct PixelLayout {
  int bytes;                    // 1 (palette), 2, 3 or 4
  uint32_t red, green, blue;    // masks; 0 for a palette format
  const PALETTEENTRY* palette;  // 256 entries for 1-byte formats, may be null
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

// Converts raw pixels of one layout into another through per-channel tables
// (channels of at most 8 bits; wider ones take the per-pixel rule).
class PixelConverter {
public:
  PixelConverter(const PixelLayout& from, const PixelLayout& to);
  uint32_t operator()(uint32_t value) const {
    if (direct_) return from_.palette || from_.bytes == 1 ? palette_[value & 0xFF] : Slow(value);
    return narrow_[0][widen_[0][(value >> shift_[0]) & mask_[0]]] |
           narrow_[1][widen_[1][(value >> shift_[1]) & mask_[1]]] |
           narrow_[2][widen_[2][(value >> shift_[2]) & mask_[2]]];
  }

private:
  uint32_t Slow(uint32_t value) const { return RgbToPixel(to_, PixelToRgb(from_, value)); }
  PixelLayout from_, to_;
  bool direct_ = false;  // not table-driven: palette table or the per-pixel rule
  int shift_[3] = {};
  uint32_t mask_[3] = {};
  uint8_t widen_[3][256] = {};
  uint32_t narrow_[3][256] = {};
  uint32_t palette_[256] = {};
};
