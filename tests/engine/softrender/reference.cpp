#include "reference.h"

#include "engine/graphics/blend_tables.h"
#include "engine/graphics/graphics_state.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ref {
namespace {

uint32_t Byte(uint32_t v, int channel) { return (v >> (8 * channel)) & 0xFFu; }
uint32_t R5(uint32_t v) { return (v >> 11) & 31u; }
uint32_t G6(uint32_t v) { return (v >> 5) & 63u; }
uint32_t B5(uint32_t v) { return v & 31u; }
uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 5) | b; }

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

uint32_t Product(uint32_t f, uint32_t c) { return f * c / 255u; }

uint32_t Mix(int64_t d, int64_t x, int64_t k, int n) {
  return static_cast<uint32_t>(d + FloorDiv((x - d) * k, int64_t{1} << n));
}

uint32_t PackedAddSat(uint32_t d, uint32_t y, bool merge) {
  const uint32_t sumB = Byte(d, 0) + Byte(y, 0);
  const uint32_t g = (Byte(d, 1) >> 1) + (Byte(y, 1) >> 1);
  const uint32_t r = (Byte(d, 2) >> 1) + (Byte(y, 2) >> 1);
  const uint32_t b = std::min(255u, sumB);
  uint32_t gg = g >= 128 ? 255u : 2 * g + (sumB >= 256 ? 1 : 0);
  uint32_t rr = r >= 128 ? 255u : 2 * r + (g >= 128 ? 1 : 0);
  if (merge) {
    gg |= (Byte(d, 1) | Byte(y, 1)) & 1u;
    rr |= (Byte(d, 2) | Byte(y, 2)) & 1u;
  }
  return ((r >= 128 ? 1u : 0u) << 24) | (rr << 16) | (gg << 8) | b;
}

uint32_t PackedSubSat(uint32_t d, uint32_t y) {
  const bool bOk = Byte(d, 0) >= Byte(y, 0);
  const bool gOk = (Byte(d, 1) >> 1) >= (Byte(y, 1) >> 1);
  const bool rOk = (Byte(d, 2) >> 1) >= (Byte(y, 2) >> 1);
  const uint32_t b = bOk ? Byte(d, 0) - Byte(y, 0) : 0;
  const uint32_t g = gOk ? 2 * ((Byte(d, 1) >> 1) - (Byte(y, 1) >> 1)) + (bOk ? 1 : 0) : 0;
  const uint32_t r = rOk ? 2 * ((Byte(d, 2) >> 1) - (Byte(y, 2) >> 1)) + (gOk ? 1 : 0) : 0;
  return (r << 16) | (g << 8) | b;
}

uint32_t HalfMix(uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out |= ((Byte(s, c) >> 1) + (Byte(d, c) >> 1)) << (8 * c);
  return out;
}

uint32_t ByteSatAdd(uint32_t d, uint32_t s) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= std::min(255u, Byte(d, c) + Byte(s, c)) << (8 * c);
  return out;
}

uint32_t ByteSatSub(uint32_t d, uint32_t s) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c)
    out |= (Byte(d, c) > Byte(s, c) ? Byte(d, c) - Byte(s, c) : 0u) << (8 * c);
  return out;
}

uint32_t DeltaMix(int d, int x, int p) { return static_cast<uint32_t>(d + p * (x - d) / 255); }

uint32_t Lerp64Mix(uint32_t s, uint32_t d, int m) { return (s * m + d * (63 - m)) / 63; }

uint32_t HalfMix16(uint32_t s, uint32_t d) {
  return Pack((R5(s) >> 1) + (R5(d) >> 1), (G6(s) >> 1) + (G6(d) >> 1), (B5(s) >> 1) + (B5(d) >> 1));
}

uint32_t PackedAddSat16(uint32_t d, uint32_t y, bool merge) {
  const uint32_t sumB = B5(d) + B5(y);
  const uint32_t g = (G6(d) >> 1) + (G6(y) >> 1);
  const uint32_t r = (R5(d) >> 1) + (R5(y) >> 1);
  const uint32_t b = std::min(31u, sumB);
  uint32_t gg = (g >= 32 ? 62u : 2 * g) | (sumB >= 32 ? 1u : 0u);
  uint32_t rr = r >= 16 ? 31u : 2 * r + (g >= 32 ? 1u : 0u);
  if (merge) {
    gg |= (G6(d) | G6(y)) & 1u;
    if (r < 16) rr |= (R5(d) | R5(y)) & 1u;
  }
  return Pack(rr, gg, b);
}

uint32_t PackedSubSat16(uint32_t d, uint32_t y) {
  const bool gOk = (G6(d) >> 1) >= (G6(y) >> 1);
  const bool rOk = (R5(d) >> 1) >= (R5(y) >> 1);
  const uint32_t b = B5(d) >= B5(y) ? B5(d) - B5(y) : 0;
  const uint32_t g = gOk ? 2 * ((G6(d) >> 1) - (G6(y) >> 1)) : 0;
  const uint32_t r = rOk ? 2 * ((R5(d) >> 1) - (R5(y) >> 1)) + (gOk ? 1 : 0) : 0;
  return Pack(r, g, b);
}

uint32_t PairAddRight16(uint32_t d, uint32_t y, uint32_t leftD, uint32_t leftY) {
  const bool leftRSaturated = (R5(leftD) >> 1) + (R5(leftY) >> 1) >= 16;
  const uint32_t halves = (B5(d) >> 1) + (B5(y) >> 1);
  const uint32_t b = halves >= 16 ? 31u : 2 * halves + (leftRSaturated ? 1u : 0u);
  // G and R as the single-pixel form without merge, B's carry from the halves.
  const uint32_t g = (G6(d) >> 1) + (G6(y) >> 1);
  const uint32_t r = (R5(d) >> 1) + (R5(y) >> 1);
  const uint32_t gg = (g >= 32 ? 62u : 2 * g) | (halves >= 16 ? 1u : 0u);
  const uint32_t rr = r >= 16 ? 31u : 2 * r + (g >= 32 ? 1u : 0u);
  return Pack(rr, gg, b);
}

uint32_t PairSubRight16(uint32_t d, uint32_t y, uint32_t leftD, uint32_t leftY) {
  const bool leftROk = (R5(leftD) >> 1) >= (R5(leftY) >> 1);
  const bool bOk = (B5(d) >> 1) >= (B5(y) >> 1);
  const uint32_t b = bOk ? 2 * ((B5(d) >> 1) - (B5(y) >> 1)) + (leftROk ? 1u : 0u) : 0u;
  const uint32_t single = PackedSubSat16(d, y);
  return (single & ~31u) | b;
}

namespace {

uint32_t Rule32(int mode, int p, uint32_t bright, bool brightOn, int weight, bool hasA,
                uint32_t a, uint32_t s, uint32_t d) {
  const bool hasW = weight >= 0;
  const int factors = (hasW ? 1 : 0) + (hasA ? 1 : 0);
  const int n = 8 * factors;
  const int64_t k = int64_t{hasW ? weight : 1} * (hasA ? a : 1);
  uint32_t x[3];
  for (int c = 0; c < 3; ++c) x[c] = brightOn ? Product(Byte(bright, c), Byte(s, c)) : Byte(s, c);
  const uint32_t dX = d & 0xFF000000u;
  uint32_t out[3];
  switch (mode) {
    case 0:
      if (factors == 0) return brightOn ? (dX | (x[2] << 16) | (x[1] << 8) | x[0]) : s;
      for (int c = 0; c < 3; ++c) out[c] = Mix(Byte(d, c), x[c], k, n);
      return dX | (out[2] << 16) | (out[1] << 8) | out[0];
    case 1:
      for (int c = 0; c < 3; ++c) out[c] = Mix(Byte(d, c), x[c], p * k, 8 + n);
      return dX | (out[2] << 16) | (out[1] << 8) | out[0];
    case 2:
    case 3: {
      uint32_t y[3];
      for (int c = 0; c < 3; ++c)
        y[c] = factors == 0 ? Product(p, x[c]) : static_cast<uint32_t>((x[c] * p * k) >> (8 + n));
      const uint32_t word = (y[2] << 16) | (y[1] << 8) | y[0];
      return mode == 2 ? PackedAddSat(d, word, true) : PackedSubSat(d, word);
    }
    default:
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint32_t>((Byte(d, c) * x[c] * k) >> (8 + n));
      return dX | (out[2] << 16) | (out[1] << 8) | out[0];
  }
}

uint32_t Rule16(int mode, int p, uint32_t bright, bool brightOn, int weight, bool hasA,
                uint32_t a, uint32_t s, uint32_t d) {
  const bool hasW = weight >= 0;
  const int factors = (hasW ? 1 : 0) + (hasA ? 1 : 0);
  const int n = 8 * factors;
  const int64_t k = int64_t{hasW ? weight : 1} * (hasA ? a : 1);
  const uint32_t sf[3] = {R5(s), G6(s), B5(s)};
  const uint32_t df[3] = {R5(d), G6(d), B5(d)};
  const uint32_t bf[3] = {Byte(bright, 2), Byte(bright, 1), Byte(bright, 0)};
  const int bits[3] = {5, 6, 5};
  auto lit = [&](int f, uint32_t v) { return brightOn ? Product(bf[f], v) : v; };
  uint32_t out[3];
  for (int f = 0; f < 3; ++f) {
    const uint32_t x = lit(f, sf[f]);
    switch (mode) {
      case 0: out[f] = factors == 0 ? x : Mix(df[f], x, k, n); break;
      case 1: out[f] = factors == 0 ? DeltaMix(df[f], x, p) : Mix(df[f], x, p * k, 8 + n); break;
      case 2:
      case 3:
        if (!hasW && !hasA) out[f] = Product(p, x);
        else if (hasW && !hasA) out[f] = Product(p, (x * weight) >> 8);
        else if (!hasW && hasA) out[f] = Product(p, lit(f, (sf[f] * a) >> 8));
        else out[f] = Product(p, static_cast<uint32_t>((x * k) >> 16));
        break;
      default: out[f] = static_cast<uint32_t>((df[f] * x * k) >> (bits[f] + n)); break;
    }
  }
  const uint32_t packed = Pack(out[0], out[1], out[2]);
  if (mode == 2) return PackedAddSat16(d, packed, true);
  if (mode == 3) return PackedSubSat16(d, packed);
  return packed;
}

}  // namespace

std::optional<uint32_t> Pixel(const DrawState& st, Geometry g, bool wide, int kind,
                              bool transparent, uint32_t transparentColor, uint32_t color,
                              uint32_t index, uint32_t alpha, int weight, uint32_t d,
                              Select select) {
  int mode = st.mode;
  const int p = st.param;
  if (mode < 0 || mode > 4) return std::nullopt;
  if (mode >= 1 && mode <= 3 && p == 0) return std::nullopt;
  if (mode == 1 && p == 255) mode = 0;
  const bool brightOn = (st.bright & 0xFFFFFFu) != 0xFFFFFFu;
  const bool hasW = weight >= 0;

  bool hasA = false;
  if (select == Select::ByValue) {
    if (kind == kPlain) {
      if (transparent && color == transparentColor) return std::nullopt;
    } else if (kind == kPalette) {
      if (transparent && index == transparentColor) return std::nullopt;
    } else if (transparent) {
      if (alpha == 0) return std::nullopt;
      hasA = alpha != 255;
    } else {
      hasA = true;
    }
  } else {
    hasA = select == Select::Translucent && kind == kAlpha;
  }

  if (g == Geometry::UnscaledClipped && !brightOn && !hasW) {
    if (kind == kAlpha && !transparent && mode == 0) return wide ? color : (color & 0xFFFFu);
    if (kind != kAlpha && wide) {
      if (mode == 1 && p == 128) return HalfMix(color, d);
      if (mode == 2 && p == 255) return st.mmx ? ByteSatAdd(d, color) : PackedAddSat(d, color, false);
      if (mode == 3 && p == 255) return st.mmx ? ByteSatSub(d, color) : PackedSubSat(d, color);
    }
    if (kind != kAlpha && !wide && mode == 1) {
      if (p == 128) return HalfMix16(color, d);
      const int m = p >> 2;
      return Pack(Lerp64Mix(R5(color), R5(d), m), Lerp64Mix(G6(color), G6(d), m),
                  Lerp64Mix(B5(color), B5(d), m));
    }
  }
  if (g == Geometry::Scaled && wide && st.mmx && mode == 3 && p == 255 && !brightOn && !hasW &&
      kind != kAlpha)
    return ByteSatSub(d, color);
  return wide ? Rule32(mode, p, st.bright, brightOn, weight, hasA, alpha, color, d)
              : Rule16(mode, p, st.bright, brightOn, weight, hasA, alpha, color, d);
}

namespace {

struct SourcePixel {
  uint32_t color = 0, index = 0, alpha = 0;
};

int KindOf(const MEMIMG& image) {
  if (image.paletteFlag == 1) return kPalette;
  if (image.alphaFlag == 1) return kAlpha;
  return kPlain;
}

SourcePixel ReadSource(const MEMIMG& src, int i, int j) {
  const bool wide = src.pixelType == 1;
  const uint8_t* row = src.pixels + static_cast<intptr_t>(j) * src.pitch;
  SourcePixel px;
  switch (KindOf(src)) {
    case kPalette:
      px.index = row[i];
      if (wide) std::memcpy(&px.color, src.palette + px.index * 4, 4);
      else {
        uint16_t v;
        std::memcpy(&v, src.palette + px.index * 2, 2);
        px.color = v;
      }
      break;
    case kAlpha: {
      uint32_t cell;
      std::memcpy(&cell, row + i * 4, 4);
      px.color = wide ? cell : (cell & 0xFFFFu);
      px.alpha = wide ? cell >> 24 : (cell >> 16) & 0xFFu;
      break;
    }
    default:
      if (wide) std::memcpy(&px.color, row + i * 4, 4);
      else {
        uint16_t v;
        std::memcpy(&v, row + i * 2, 2);
        px.color = v;
      }
  }
  return px;
}

bool IsTransparentValue(const MEMIMG& src, const SourcePixel& px) {
  return KindOf(src) == kPalette ? px.index == src.transparentColor
                                 : px.color == src.transparentColor;
}

uint32_t ReadDest(const std::vector<uint8_t>& snapshot, const MEMIMG& dest, int x, int y) {
  const uint8_t* p = snapshot.data() + static_cast<intptr_t>(y) * dest.pitch;
  if (dest.pixelType == 1) {
    uint32_t v;
    std::memcpy(&v, p + x * 4, 4);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, p + x * 2, 2);
  return v;
}

void WriteDest(MEMIMG* dest, int x, int y, uint32_t v) {
  uint8_t* p = dest->pixels + static_cast<intptr_t>(y) * dest->pitch;
  if (dest->pixelType == 1) std::memcpy(p + x * 4, &v, 4);
  else {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p + x * 2, &w, 2);
  }
}

DrawState ReadState(const MEMIMG& dest) {
  DrawState st;
  st.mode = GraphicsState.blendMode;
  st.param = std::clamp(GraphicsState.blendParam, 0, 255);
  st.bright = GraphicsState.brightColor;
  st.mmx = SoftMmxFlag != 0;
  const IntRect a = GraphicsState.drawArea;
  st.area = {std::max(a.left, 0), std::max(a.top, 0), std::min(a.right, dest.width),
             std::min(a.bottom, dest.height)};
  return st;
}

bool Refused(const MEMIMG& dest, const MEMIMG& src, const MEMIMG* blend) {
  if (src.pixelType != dest.pixelType || dest.paletteFlag == 1 || dest.alphaFlag == 1) return true;
  if (src.pixelType != 0 && src.pixelType != 1) return true;
  return blend != nullptr && (blend->width < src.width || blend->height < src.height);
}

// Run kinds of every source pixel, row by row.
std::vector<int> DecodeRunTable(const MEMIMG& src) {
  std::vector<int> kinds;
  const uint8_t* code = src.runTable;
  for (int row = 0; row < src.height; ++row) {
    for (;; ++code) {
      if ((*code >> 6) == 3) {
        ++code;
        break;
      }
      for (int n = 0; n <= (*code & 63); ++n) kinds.push_back(*code >> 6);
    }
  }
  return kinds;
}

}  // namespace

void BlitUnscaled(MEMIMG* dest, const MEMIMG& src, int x, int y, int transparent,
                  const MEMIMG* blend) {
  if (Refused(*dest, src, blend)) return;
  const DrawState st = ReadState(*dest);
  const std::vector<uint8_t> before(dest->pixels, dest->pixels + dest->pitch * dest->height);
  const bool wide = src.pixelType == 1;
  const int kind = KindOf(src);
  const int64_t cl = std::max<int64_t>(x, st.area.left);
  const int64_t cr = std::min<int64_t>(int64_t{x} + src.width, st.area.right);
  const bool whole = x >= st.area.left && y >= st.area.top &&
                     int64_t{x} + src.width <= st.area.right &&
                     int64_t{y} + src.height <= st.area.bottom;
  const bool runPath =
      transparent == 1 && src.runTableValid == 1 && src.runTable != nullptr && whole;
  const std::vector<int> kinds = runPath ? DecodeRunTable(src) : std::vector<int>{};
  const bool brightOn = (st.bright & 0xFFFFFFu) != 0xFFFFFFu;
  const bool pairs = !wide && !runPath && (st.mode == 2 || st.mode == 3) && st.param == 255 &&
                     !brightOn && blend == nullptr && kind != kAlpha;

  for (int j = 0; j < src.height; ++j) {
    const int64_t dy = int64_t{y} + j;
    if (dy < st.area.top || dy >= st.area.bottom) continue;
    for (int i = 0; i < src.width; ++i) {
      const int64_t dx = int64_t{x} + i;
      if (dx < st.area.left || dx >= st.area.right) continue;
      const SourcePixel px = ReadSource(src, i, j);
      const uint32_t d = ReadDest(before, *dest, int(dx), int(dy));
      if (pairs) {
        const bool trans = transparent != 0;
        if (trans && IsTransparentValue(src, px)) continue;
        const bool right = (dx - cl) % 2 == 1;
        const int64_t partner = right ? dx - 1 : dx + 1;
        bool partnerDrawn = partner < cr;
        SourcePixel other;
        if (partnerDrawn) {
          other = ReadSource(src, int(partner - x), j);
          partnerDrawn = !(trans && IsTransparentValue(src, other));
        }
        uint32_t out;
        if (st.mode == 2) {
          out = right && partnerDrawn
                    ? PairAddRight16(d, px.color, ReadDest(before, *dest, int(partner), int(dy)), other.color)
                    : PackedAddSat16(d, px.color, false);
        } else {
          out = right && partnerDrawn
                    ? PairSubRight16(d, px.color, ReadDest(before, *dest, int(partner), int(dy)), other.color)
                    : PackedSubSat16(d, px.color);
        }
        WriteDest(dest, int(dx), int(dy), out);
        continue;
      }
      Select select = Select::ByValue;
      if (runPath) {
        const int runKind = kinds[static_cast<size_t>(j) * src.width + i];
        if (runKind == 0) continue;
        select = runKind == 1 ? Select::Opaque : Select::Translucent;
      }
      const int weight =
          blend ? BlendGraphWeights[blend->pixels[static_cast<intptr_t>(j) * blend->pitch + i]] : -1;
      const auto out = Pixel(st, runPath ? Geometry::UnscaledRunTable : Geometry::UnscaledClipped,
                             wide, kind, transparent != 0, src.transparentColor, px.color,
                             px.index, px.alpha, weight, d, select);
      if (out) WriteDest(dest, int(dx), int(dy), *out);
    }
  }
}

int ScaledColumn(int64_t i, int64_t first, int64_t size, int64_t sourceSize,
                 bool advanceBelowZeroOnly) {
  const int64_t step = size * 65536 / sourceSize;
  if (i == first) return static_cast<int>(first * 65536 / step);
  if (advanceBelowZeroOnly && step < 65536) return static_cast<int>((i * 65536 + step - 1) / step - 1);
  return static_cast<int>(i * 65536 / step);
}

void BlitScaled(MEMIMG* dest, const MEMIMG& src, const int32_t corners[4], int transparent,
                const MEMIMG* blend) {
  const bool mirrorX = corners[0] > corners[2], mirrorY = corners[1] > corners[3];
  const int64_t left = std::min(corners[0], corners[2]), right = std::max(corners[0], corners[2]);
  const int64_t top = std::min(corners[1], corners[3]), bottom = std::max(corners[1], corners[3]);
  const int64_t w = right - left, h = bottom - top;
  if (w == 0 || h == 0) return;
  if (w == src.width && h == src.height && !mirrorX && !mirrorY) {
    BlitUnscaled(dest, src, int(left), int(top), transparent, blend);
    return;
  }
  if (Refused(*dest, src, blend)) return;
  if (w >= 32768 || h >= 32768 || src.width <= 0 || src.height <= 0 || src.width > 65536 ||
      src.height > 65536)
    return;
  const DrawState st = ReadState(*dest);
  const std::vector<uint8_t> before(dest->pixels, dest->pixels + dest->pitch * dest->height);
  const bool wide = src.pixelType == 1;
  const int kind = KindOf(src);
  const bool brightOn = (st.bright & 0xFFFFFFu) != 0xFFFFFFu;
  int mode = st.mode;
  if (mode == 1 && st.param == 255) mode = 0;
  const bool plainCase = !brightOn && blend == nullptr && kind != kAlpha;
  const bool belowZero = plainCase && (mode == 0 || (mode == 3 && st.param == 255));
  const int64_t cl = std::max<int64_t>(left, st.area.left);
  const int64_t ct = std::max<int64_t>(top, st.area.top);
  for (int64_t dy = ct; dy < std::min<int64_t>(bottom, st.area.bottom); ++dy) {
    int row = ScaledColumn(dy - top, ct - top, h, src.height, belowZero);
    if (mirrorY) row = src.height - 1 - row;
    for (int64_t dx = cl; dx < std::min<int64_t>(right, st.area.right); ++dx) {
      int col = ScaledColumn(dx - left, cl - left, w, src.width, belowZero);
      if (mirrorX) col = src.width - 1 - col;
      const SourcePixel px = ReadSource(src, col, row);
      const int weight =
          blend ? BlendGraphWeights[blend->pixels[static_cast<intptr_t>(row) * blend->pitch + col]] : -1;
      const auto out = Pixel(st, Geometry::Scaled, wide, kind, transparent != 0,
                             src.transparentColor, px.color, px.index, px.alpha, weight,
                             ReadDest(before, *dest, int(dx), int(dy)));
      if (out) WriteDest(dest, int(dx), int(dy), *out);
    }
  }
}

}  // namespace ref
