/*
 * Converts single pixels between formats by way of 0x00RRGGBB: PixelToRgb widens the channels or
 * looks the colour up, and RgbToPixel packs them or searches a palette. Raw values are read and
 * written low byte first, whatever the host's byte order. PixelConverter applies the same rules
 * ahead of time in its constructor, so that converting a pixel can be a few table lookups.
 */
#include "platform/display/pixel_layout.h"

#include <bit>

namespace {

// Scales from the mask's own maximum to 255, rounding down: mask 0x7C00 gives shift 10 and max 31,
// so 0x4000 becomes 16 * 255 / 31 = 131.
uint32_t Widen(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t max = mask >> shift;
  return ((value & mask) >> shift) * 255u / max;
}

uint32_t Narrow(uint32_t channel, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t max = mask >> shift;
  // Adding 127 rounds to nearest and so undoes Widen's rounding down: (131 * 31 + 127) / 255 is 16
  // again, where plain division gives 15.
  return ((channel * max + 127u) / 255u) << shift;
}

}  // namespace

PixelLayout LayoutOfFormat(const DDPIXELFORMAT& format, const PALETTEENTRY* palette) {
  PixelLayout layout{PixelFormatBytes(format), 0, 0, 0, nullptr};
  if (format.dwFlags & DDPF_PALETTEINDEXED8) {
    layout.palette = palette;
  } else {
    layout.red = format.dwRBitMask;
    layout.green = format.dwGBitMask;
    layout.blue = format.dwBBitMask;
  }
  return layout;
}

bool SameLayout(const PixelLayout& a, const PixelLayout& b) {
  // Palettes compare by address, so equal colours in two arrays make different layouts.
  return a.bytes == b.bytes && a.red == b.red && a.green == b.green && a.blue == b.blue && a.palette == b.palette;
}

uint32_t ReadRawPixel(const uint8_t* p, int bytes) {
  switch (bytes) {
    case 1: return p[0];
    case 2: return uint32_t{p[0]} | uint32_t{p[1]} << 8;
    case 3: return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    default: return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
}

void WriteRawPixel(uint8_t* p, int bytes, uint32_t value) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t PixelToRgb(const PixelLayout& layout, uint32_t value) {
  if (layout.bytes == 1 && layout.red == 0) {
    if (!layout.palette) return value * 0x010101u;
    const PALETTEENTRY& e = layout.palette[value & 0xFF];
    return uint32_t{e.peRed} << 16 | uint32_t{e.peGreen} << 8 | e.peBlue;
  }
  return Widen(value, layout.red) << 16 | Widen(value, layout.green) << 8 | Widen(value, layout.blue);
}

uint32_t RgbToPixel(const PixelLayout& layout, uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  if (layout.bytes == 1 && layout.red == 0) {
    if (!layout.palette) return (r + g + b) / 3;
    uint32_t best = 0, bestDistance = UINT32_MAX;
    for (uint32_t i = 0; i < 256; ++i) {
      const PALETTEENTRY& e = layout.palette[i];
      const int dr = int(e.peRed) - int(r), dg = int(e.peGreen) - int(g), db = int(e.peBlue) - int(b);
      const uint32_t d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
      // The strict comparison keeps the lowest index when entries are equally near.
      if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
  }
  return Narrow(r, layout.red) | Narrow(g, layout.green) | Narrow(b, layout.blue);
}

PixelConverter::PixelConverter(const PixelLayout& from, const PixelLayout& to) : from_(from), to_(to) {
  const bool paletteSource = from.bytes == 1 && from.red == 0;
  const uint32_t fromMasks[3] = {from.red, from.green, from.blue};
  const uint32_t toMasks[3] = {to.red, to.green, to.blue};
  // Each channel's table has 256 entries, which a source channel wider than 8 bits would overrun;
  // a zero mask has no set bit to shift down to.
  bool narrowChannels = !paletteSource && !(to.bytes == 1 && to.red == 0);
  for (int c = 0; c < 3 && narrowChannels; ++c)
    narrowChannels = fromMasks[c] != 0 && (fromMasks[c] >> std::countr_zero(fromMasks[c])) <= 0xFF;
  if (!narrowChannels) {
    direct_ = true;
    // The nearest-entry search runs once per index here; later changes to the source palette don't
    // reach this converter.
    if (paletteSource)
      for (uint32_t i = 0; i < 256; ++i) palette_[i] = RgbToPixel(to, PixelToRgb(from, i));
    return;
  }
  for (int c = 0; c < 3; ++c) {
    shift_[c] = std::countr_zero(fromMasks[c]);
    mask_[c] = fromMasks[c] >> shift_[c];
    for (uint32_t v = 0; v <= mask_[c]; ++v) widen_[c][v] = static_cast<uint8_t>(Widen(v << shift_[c], fromMasks[c]));
    for (uint32_t v = 0; v < 256; ++v) narrow_[c][v] = Narrow(v, toMasks[c]);
  }
}
