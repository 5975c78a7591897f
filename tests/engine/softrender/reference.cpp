/*
 * Works out, one pixel at a time, what the blits, the turned blit and the triangles should leave
 * in an image. The drawing functions check the images, take the global state through ReadState,
 * choose a source pixel for a destination pixel and pass both to Pixel, which settles transparency
 * and shortcuts before it turns to Rule32 or Rule16. An empty result leaves the destination as it
 * was. Straight and scaled blits read the destination from a copy made before drawing; turned
 * blits and triangles read it as it stands.
 */
#include "tests/engine/softrender/reference.h"

#include "engine/core/routines/number_routines.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace ref {
namespace {

// Channel 0 is blue, 1 green, 2 red and 3 the top byte.
uint32_t Byte(uint32_t v, int channel) { return (v >> (8 * channel)) & 0xFFu; }
uint32_t R5(uint32_t v) { return (v >> 11) & 31u; }
uint32_t G6(uint32_t v) { return (v >> 5) & 63u; }
uint32_t B5(uint32_t v) { return v & 31u; }
uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 5) | b; }

// C++ division truncates towards zero; this rounds down, so -1 / 256 gives -1 and not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

// Dividing by 255 makes 255 the neutral factor: 255 * 200 / 255 = 200, and 128 * 200 / 255 = 100.
uint32_t Product(uint32_t f, uint32_t c) { return f * c / 255u; }

// Moves d towards x by k / 2^n, rounding down. From 200 to 100 with k 128 and n 8 gives 150. Going
// up with k 255 falls short, 0 to 255 giving 254, while going down the floor reaches further: 10
// to 9 with k 1 already gives 9.
uint32_t Mix(int64_t d, int64_t x, int64_t k, int n) {
  return static_cast<uint32_t>(d + FloorDiv((x - d) * k, int64_t{1} << n));
}

// Blue is added with all its bits, but green and red lose their low bit first, which leaves that
// place free for the carry of the channel below. Blue 200 + 100 saturates to 255 and sets green's
// low bit. The result's top byte holds red's carry and nothing of d's.
uint32_t PackedAddSat(uint32_t d, uint32_t y, bool merge) {
  const uint32_t sumB = Byte(d, 0) + Byte(y, 0);
  const uint32_t g = (Byte(d, 1) >> 1) + (Byte(y, 1) >> 1);
  const uint32_t r = (Byte(d, 2) >> 1) + (Byte(y, 2) >> 1);
  const uint32_t b = std::min(255u, sumB);
  uint32_t gg = g >= 128 ? 255u : 2 * g + (sumB >= 256 ? 1 : 0);
  uint32_t rr = r >= 128 ? 255u : 2 * r + (g >= 128 ? 1 : 0);
  // Merging ORs the lost low bits back in and does not add them: green 1 + 1 gives 1, not 2.
  if (merge) {
    gg |= (Byte(d, 1) | Byte(y, 1)) & 1u;
    rr |= (Byte(d, 2) | Byte(y, 2)) & 1u;
  }
  return ((r >= 128 ? 1u : 0u) << 24) | (rr << 16) | (gg << 8) | b;
}

// The low bit of green and red tells that the channel below did not borrow. Green 40 - 20 is
// therefore 21 when blue did not borrow and 20 when it did. A channel that would go negative
// becomes 0, low bit included, and the top byte is 0.
uint32_t PackedSubSat(uint32_t d, uint32_t y) {
  const bool bOk = Byte(d, 0) >= Byte(y, 0);
  const bool gOk = (Byte(d, 1) >> 1) >= (Byte(y, 1) >> 1);
  const bool rOk = (Byte(d, 2) >> 1) >= (Byte(y, 2) >> 1);
  const uint32_t b = bOk ? Byte(d, 0) - Byte(y, 0) : 0;
  const uint32_t g = gOk ? 2 * ((Byte(d, 1) >> 1) - (Byte(y, 1) >> 1)) + (bOk ? 1 : 0) : 0;
  const uint32_t r = rOk ? 2 * ((Byte(d, 2) >> 1) - (Byte(y, 2) >> 1)) + (gOk ? 1 : 0) : 0;
  return (r << 16) | (g << 8) | b;
}

// Halving before adding loses both low bits: 255 with 255 gives 254, 3 with 1 gives 1. The top
// byte comes out as 0.
uint32_t HalfMix(uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out |= ((Byte(s, c) >> 1) + (Byte(d, c) >> 1)) << (8 * c);
  return out;
}

// The channels are independent and the top byte is added like the others, unlike in PackedAddSat.
uint32_t ByteSatAdd(uint32_t d, uint32_t s) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= std::min(255u, Byte(d, c) + Byte(s, c)) << (8 * c);
  return out;
}

uint32_t ByteSatSub(uint32_t d, uint32_t s) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= (Byte(d, c) > Byte(s, c) ? Byte(d, c) - Byte(s, c) : 0u) << (8 * c);
  return out;
}

// Truncates towards zero where Mix rounds down: d 31, x 0, p 100 gives 31 - 12 = 19, and the floor
// would give 18.
uint32_t DeltaMix(int d, int x, int p) { return static_cast<uint32_t>(d + p * (x - d) / 255); }

// m runs from 0 to 63, and at either end one side is returned unchanged. With s 31, d 0 and m 32
// the result is 992 / 63 = 15.
uint32_t Lerp64Mix(uint32_t s, uint32_t d, int m) { return (s * m + d * (63 - m)) / 63; }

uint32_t HalfMix16(uint32_t s, uint32_t d) {
  return Pack((R5(s) >> 1) + (R5(d) >> 1), (G6(s) >> 1) + (G6(d) >> 1), (B5(s) >> 1) + (B5(d) >> 1));
}

// Saturated green is 62 and reaches 63 through blue's carry or the merged low bits. Green 40 + 40
// halves to 20 + 20 = 40, which is past 31, so it gives 62, or 63 when blue overflowed.
uint32_t PackedAddSat16(uint32_t d, uint32_t y, bool merge) {
  const uint32_t sumB = B5(d) + B5(y);
  const uint32_t g = (G6(d) >> 1) + (G6(y) >> 1);
  const uint32_t r = (R5(d) >> 1) + (R5(y) >> 1);
  const uint32_t b = std::min(31u, sumB);
  uint32_t gg = (g >= 32 ? 62u : 2 * g) | (sumB >= 32 ? 1u : 0u);
  uint32_t rr = r >= 16 ? 31u : 2 * r + (g >= 32 ? 1u : 0u);
  if (merge) {
    gg |= (G6(d) | G6(y)) & 1u;
    // Saturated red is already 31 and has no low bit left to merge.
    if (r < 16) rr |= (R5(d) | R5(y)) & 1u;
  }
  return Pack(rr, gg, b);
}

// Blue is subtracted exactly and passes nothing on to green, unlike in the 32-bit form; green's
// missing borrow still sets red's low bit. Equal pixels therefore leave red 1, green 0 and blue 0.
uint32_t PackedSubSat16(uint32_t d, uint32_t y) {
  const bool gOk = (G6(d) >> 1) >= (G6(y) >> 1);
  const bool rOk = (R5(d) >> 1) >= (R5(y) >> 1);
  const uint32_t b = B5(d) >= B5(y) ? B5(d) - B5(y) : 0;
  const uint32_t g = gOk ? 2 * ((G6(d) >> 1) - (G6(y) >> 1)) : 0;
  const uint32_t r = rOk ? 2 * ((R5(d) >> 1) - (R5(y) >> 1)) + (gOk ? 1 : 0) : 0;
  return Pack(r, g, b);
}

// The second pixel of a pair added as one 32-bit word. The red carry of the left pixel falls on
// this pixel's lowest blue bit, so blue is halved as well: 5 + 3 gives 2 * (2 + 1) = 6, or 7 when
// the left red saturated, where the single form gives 8.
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

// As in the pair sum, blue is halved and its low bit comes from the left pixel's red. Green and
// red do not depend on blue in the subtraction, so the single-pixel result supplies them.
uint32_t PairSubRight16(uint32_t d, uint32_t y, uint32_t leftD, uint32_t leftY) {
  const bool leftROk = (R5(leftD) >> 1) >= (R5(leftY) >> 1);
  const bool bOk = (B5(d) >> 1) >= (B5(y) >> 1);
  const uint32_t b = bOk ? 2 * ((B5(d) >> 1) - (B5(y) >> 1)) + (leftROk ? 1u : 0u) : 0u;
  const uint32_t single = PackedSubSat16(d, y);
  return (single & ~31u) | b;
}

namespace {

uint32_t Rule32(int mode, int p, uint32_t bright, bool brightOn, int weight, bool hasA, uint32_t a, uint32_t s,
                uint32_t d) {
  const bool hasW = weight >= 0;
  const int factors = (hasW ? 1 : 0) + (hasA ? 1 : 0);
  const int n = 8 * factors;
  // Weight and alpha multiply into one fraction over 2^n, with 8 bits for each factor present.
  // Weight 128 and alpha 64 give 8192 / 65536, an eighth; an absent factor counts as 1 over 1.
  const int64_t k = int64_t{hasW ? weight : 1} * (hasA ? a : 1);
  uint32_t x[3];
  for (int c = 0; c < 3; ++c) x[c] = brightOn ? Product(Byte(bright, c), Byte(s, c)) : Byte(s, c);
  const uint32_t dX = d & 0xFF000000u;
  uint32_t out[3];
  switch (mode) {
    case 0:
      // The one case in this rule where the source's top byte is stored: no factors and bright
      // off. The other results of modes 0, 1 and 4 keep the destination's.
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
      // Mode 4 ignores the parameter, and white on white darkens: 255 * 255 >> 8 = 254.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint32_t>((Byte(d, c) * x[c] * k) >> (8 + n));
      return dX | (out[2] << 16) | (out[1] << 8) | out[0];
  }
}

uint32_t Rule16(int mode, int p, uint32_t bright, bool brightOn, int weight, bool hasA, uint32_t a, uint32_t s,
                uint32_t d) {
  const bool hasW = weight >= 0;
  const int factors = (hasW ? 1 : 0) + (hasA ? 1 : 0);
  const int n = 8 * factors;
  const int64_t k = int64_t{hasW ? weight : 1} * (hasA ? a : 1);
  const uint32_t sf[3] = {R5(s), G6(s), B5(s)};
  const uint32_t df[3] = {R5(d), G6(d), B5(d)};
  // Fields run red, green, blue, so the bright bytes are taken in the opposite order to the 32-bit
  // rule.
  const uint32_t bf[3] = {Byte(bright, 2), Byte(bright, 1), Byte(bright, 0)};
  const int bits[3] = {5, 6, 5};
  auto lit = [&](int f, uint32_t v) { return brightOn ? Product(bf[f], v) : v; };
  uint32_t out[3];
  for (int f = 0; f < 3; ++f) {
    const uint32_t x = lit(f, sf[f]);
    switch (mode) {
      case 0: out[f] = factors == 0 ? x : Mix(df[f], x, k, n); break;
      // Without factors this truncates towards zero; with them it rounds down as the 32-bit rule
      // does.
      case 1: out[f] = factors == 0 ? DeltaMix(df[f], x, p) : Mix(df[f], x, p * k, 8 + n); break;
      case 2:
      case 3:
        // The order of the truncating steps matters. With alpha alone, alpha comes before the
        // bright colour: field 31, alpha 200 and bright 192 give 31 * 200 >> 8 = 24, then 24 * 192
        // / 255 = 18. Lighting first would give 23 and then 17. A weight alone is applied after
        // lighting, and both factors share one shift by 16.
        if (!hasW && !hasA)
          out[f] = Product(p, x);
        else if (hasW && !hasA)
          out[f] = Product(p, (x * weight) >> 8);
        else if (!hasW && hasA)
          out[f] = Product(p, lit(f, (sf[f] * a) >> 8));
        else
          out[f] = Product(p, static_cast<uint32_t>((x * k) >> 16));
        break;
      // The shift follows the field's width, 5 or 6 bits: 31 * 31 >> 5 = 30 and 63 * 63 >> 6 = 62.
      default: out[f] = static_cast<uint32_t>((df[f] * x * k) >> (bits[f] + n)); break;
    }
  }
  // For modes 2 and 3 these fields are the amount to add or subtract, not yet the pixel.
  const uint32_t packed = Pack(out[0], out[1], out[2]);
  if (mode == 2) return PackedAddSat16(d, packed, true);
  if (mode == 3) return PackedSubSat16(d, packed);
  return packed;
}

}  // namespace

// Decides one pixel. An empty result means that nothing is written, which differs from writing d
// back only for the reader: callers skip the store. The steps are ordered: the mode is settled
// first, then transparency, then the shortcuts that belong to a geometry, and last the general
// rule.
std::optional<uint32_t> Pixel(const DrawState& st, Geometry g, bool wide, int kind, bool transparent,
                              uint32_t transparentColor, uint32_t color, uint32_t index, uint32_t alpha, int weight,
                              uint32_t d, Select select) {
  int mode = st.mode;
  const int p = st.param;
  if (mode < 0 || mode > 4) return std::nullopt;
  if (mode >= 1 && mode <= 3 && p == 0) return std::nullopt;
  // A full mix becomes a copy, so the source's top byte is taken and the mode 0 shortcut below
  // applies too.
  if (mode == 1 && p == 255) mode = 0;
  const bool brightOn = (st.bright & 0xFFFFFFu) != 0xFFFFFFu;
  const bool hasW = weight >= 0;

  bool hasA = false;
  // By value, plain pixels are compared by their whole colour and palette pixels by index, not by
  // the colour behind it. An alpha source has no key: alpha 0 is skipped and 255 counts as no
  // factor.
  if (select == Select::ByValue) {
    if (kind == kPlain) {
      if (transparent && color == transparentColor) return std::nullopt;
    } else if (kind == kPalette) {
      if (transparent && index == transparentColor) return std::nullopt;
    } else if (transparent) {
      if (alpha == 0) return std::nullopt;
      hasA = alpha != 255;
    } else {
      // Without transparency even alpha 255 stays a factor, so an opaque 255 over 0 gives 254 when
      // no shortcut takes the pixel.
      hasA = true;
    }
  } else {
    // The run table has already sorted the pixels, so neither key nor alpha value is tested again.
    hasA = select == Select::Translucent && kind == kAlpha;
  }

  // Shortcuts of the clipped straight blit, which need bright off and no blend image. Here an
  // alpha source in copy mode is stored without using its alpha, and the MMX flag picks bytewise
  // sums over the packed ones.
  if (g == Geometry::UnscaledClipped && !brightOn && !hasW) {
    if (kind == kAlpha && !transparent && mode == 0) return wide ? color : (color & 0xFFFFu);
    if (kind != kAlpha && wide) {
      if (mode == 1 && p == 128) return HalfMix(color, d);
      if (mode == 2 && p == 255) return st.mmx ? ByteSatAdd(d, color) : PackedAddSat(d, color, false);
      if (mode == 3 && p == 255) return st.mmx ? ByteSatSub(d, color) : PackedSubSat(d, color);
    }
    if (kind != kAlpha && !wide && mode == 1) {
      if (p == 128) return HalfMix16(color, d);
      // For p 1 to 3 m is 0 and the destination stays as it was; for p 252 to 254 it is 63 and the
      // source is taken whole.
      const int m = p >> 2;
      return Pack(Lerp64Mix(R5(color), R5(d), m), Lerp64Mix(G6(color), G6(d), m), Lerp64Mix(B5(color), B5(d), m));
    }
  }
  // In scaled draws the MMX flag changes the subtraction alone; the addition goes through the
  // general rule.
  if (g == Geometry::Scaled && wide && st.mmx && mode == 3 && p == 255 && !brightOn && !hasW && kind != kAlpha)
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
      if (wide)
        std::memcpy(&px.color, src.palette + px.index * 4, 4);
      else {
        uint16_t v;
        std::memcpy(&v, src.palette + px.index * 2, 2);
        px.color = v;
      }
      break;
    // An alpha cell has four bytes for both pixel types. In the 32-bit type the alpha is the
    // cell's top byte and stays part of the colour; in the 16-bit type it is the byte just above
    // the colour.
    case kAlpha: {
      uint32_t cell;
      std::memcpy(&cell, row + i * 4, 4);
      px.color = wide ? cell : (cell & 0xFFFFu);
      px.alpha = wide ? cell >> 24 : (cell >> 16) & 0xFFu;
      break;
    }
    default:
      if (wide)
        std::memcpy(&px.color, row + i * 4, 4);
      else {
        uint16_t v;
        std::memcpy(&v, row + i * 2, 2);
        px.color = v;
      }
  }
  return px;
}

bool IsTransparentValue(const MEMIMG& src, const SourcePixel& px) {
  return KindOf(src) == kPalette ? px.index == src.transparentColor : px.color == src.transparentColor;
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
  if (dest->pixelType == 1)
    std::memcpy(p + x * 4, &v, 4);
  else {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p + x * 2, &w, 2);
  }
}

DrawState ReadState(const MEMIMG& dest) {
  DrawState st;
  st.mode = GraphicsState.blendMode;
  // The parameter is clamped before Pixel compares it with 0 and 255, so values outside take the
  // behaviour of the nearer end.
  st.param = std::clamp(GraphicsState.blendParam, 0, 255);
  st.bright = GraphicsState.brightColor;
  st.mmx = SoftMmxFlag != 0;
  const IntRect a = GraphicsState.drawArea;
  // Cutting the area to the destination keeps later reads and writes inside its pixels.
  st.area = {std::max(a.left, 0), std::max(a.top, 0), std::min(a.right, dest.width), std::min(a.bottom, dest.height)};
  return st;
}

bool Refused(const MEMIMG& dest, const MEMIMG& src, const MEMIMG* blend) {
  if (src.pixelType != dest.pixelType || dest.paletteFlag == 1 || dest.alphaFlag == 1) return true;
  if (src.pixelType != 0 && src.pixelType != 1) return true;
  // The blend image is indexed with source positions, so it may be larger than the source but not
  // smaller.
  return blend != nullptr && (blend->width < src.width || blend->height < src.height);
}

// Run kinds of every source pixel, row by row.
std::vector<int> DecodeRunTable(const MEMIMG& src) {
  std::vector<int> kinds;
  const uint8_t* code = src.runTable;
  for (int row = 0; row < src.height; ++row) {
    for (;; ++code) {
      // The upper two bits of a code are the kind, the lower six the run length less one; kind 3
      // ends the row. 0x45 is six pixels of kind 1. The caller indexes the result by row times
      // width, so the runs of a row have to add up to the width.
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

void BlitUnscaled(MEMIMG* dest, const MEMIMG& src, int x, int y, int transparent, const MEMIMG* blend) {
  if (Refused(*dest, src, blend)) return;
  const DrawState st = ReadState(*dest);
  // Blending reads this copy, so a pixel already written does not alter its neighbour's result.
  // The pair forms depend on it, as the right pixel needs the old value of the left.
  const std::vector<uint8_t> before(dest->pixels, dest->pixels + dest->pitch * dest->height);
  const bool wide = src.pixelType == 1;
  const int kind = KindOf(src);
  // Sums are made in 64 bits because a position near the int limit plus the width would overflow.
  const int64_t cl = std::max<int64_t>(x, st.area.left);
  const int64_t cr = std::min<int64_t>(int64_t{x} + src.width, st.area.right);
  const bool whole = x >= st.area.left && y >= st.area.top && int64_t{x} + src.width <= st.area.right &&
                     int64_t{y} + src.height <= st.area.bottom;
  // The run table serves only for transparency of exactly 1 and an image lying wholly inside the
  // area. Otherwise the pixels are tested by value.
  const bool runPath = transparent == 1 && src.runTableValid == 1 && src.runTable != nullptr && whole;
  const std::vector<int> kinds = runPath ? DecodeRunTable(src) : std::vector<int>{};
  const bool brightOn = (st.bright & 0xFFFFFFu) != 0xFFFFFFu;
  // Full-strength 16-bit sums and differences work on two pixels at a time, which shows in the
  // result, so these cases leave the general rule.
  const bool pairs = !wide && !runPath && (st.mode == 2 || st.mode == 3) && st.param == 255 && !brightOn &&
                     blend == nullptr && kind != kAlpha;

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
        // Pairs are counted from the clipped left edge: with cl at 3 they are columns 3 and 4,
        // then 5 and 6. Moving the clip edge by one can therefore change colours further right.
        const bool right = (dx - cl) % 2 == 1;
        const int64_t partner = right ? dx - 1 : dx + 1;
        // The last column of an odd width has no partner and takes the single form.
        bool partnerDrawn = partner < cr;
        SourcePixel other;
        if (partnerDrawn) {
          other = ReadSource(src, int(partner - x), j);
          // A transparent partner breaks the pair, and the pixel is then computed alone.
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
        // Kind 0 is skipped; kind 1 is drawn without alpha and kind 2 with it.
        if (runKind == 0) continue;
        select = runKind == 1 ? Select::Opaque : Select::Translucent;
      }
      const int weight = blend ? BlendGraphWeights[blend->pixels[static_cast<intptr_t>(j) * blend->pitch + i]] : -1;
      const auto out = Pixel(st, runPath ? Geometry::UnscaledRunTable : Geometry::UnscaledClipped, wide, kind,
                             transparent != 0, src.transparentColor, px.color, px.index, px.alpha, weight, d, select);
      if (out) WriteDest(dest, int(dx), int(dy), *out);
    }
  }
}

// Maps a destination column to a source column with a 16.16 step of destination pixels per source
// pixel. Size 10 from source 4 gives step 163840, so column 5 takes 327680 / 163840 = 2. When
// shrinking with the flag set, columns after the first visible one round up and step back one:
// size 2 from source 4 takes columns 0 and 1, and without the flag 0 and 2.
int ScaledColumn(int64_t i, int64_t first, int64_t size, int64_t sourceSize, bool advanceBelowZeroOnly) {
  const int64_t step = size * 65536 / sourceSize;
  if (i == first) return static_cast<int>(first * 65536 / step);
  if (advanceBelowZeroOnly && step < 65536) return static_cast<int>((i * 65536 + step - 1) / step - 1);
  return static_cast<int>(i * 65536 / step);
}

void BlitScaled(MEMIMG* dest, const MEMIMG& src, const int32_t corners[4], int transparent, const MEMIMG* blend) {
  const bool mirrorX = corners[0] > corners[2], mirrorY = corners[1] > corners[3];
  const int64_t left = std::min(corners[0], corners[2]), right = std::max(corners[0], corners[2]);
  const int64_t top = std::min(corners[1], corners[3]), bottom = std::max(corners[1], corners[3]);
  const int64_t w = right - left, h = bottom - top;
  if (w == 0 || h == 0) return;
  // A draw at the source's own size takes the straight path, with its shortcuts and run table. A
  // mirrored one does not, as that path cannot mirror.
  if (w == src.width && h == src.height && !mirrorX && !mirrorY) {
    BlitUnscaled(dest, src, int(left), int(top), transparent, blend);
    return;
  }
  if (Refused(*dest, src, blend)) return;
  // A source of up to 65536 keeps the step in ScaledColumn at 1 or more, so it cannot divide by
  // zero.
  if (w >= 32768 || h >= 32768 || src.width <= 0 || src.height <= 0 || src.width > 65536 || src.height > 65536) return;
  const DrawState st = ReadState(*dest);
  const std::vector<uint8_t> before(dest->pixels, dest->pixels + dest->pitch * dest->height);
  const bool wide = src.pixelType == 1;
  const int kind = KindOf(src);
  const bool brightOn = (st.bright & 0xFFFFFFu) != 0xFFFFFFu;
  int mode = st.mode;
  if (mode == 1 && st.param == 255) mode = 0;
  const bool plainCase = !brightOn && blend == nullptr && kind != kAlpha;
  // These are the cases that use the other rounding when shrinking; mode 1 at 255 counts as mode 0
  // here.
  const bool belowZero = plainCase && (mode == 0 || (mode == 3 && st.param == 255));
  const int64_t cl = std::max<int64_t>(left, st.area.left);
  const int64_t ct = std::max<int64_t>(top, st.area.top);
  for (int64_t dy = ct; dy < std::min<int64_t>(bottom, st.area.bottom); ++dy) {
    int row = ScaledColumn(dy - top, ct - top, h, src.height, belowZero);
    // Mirroring comes after the mapping, so clipping and rounding are those of the unmirrored
    // draw: with height 4, row 0 becomes 3.
    if (mirrorY) row = src.height - 1 - row;
    for (int64_t dx = cl; dx < std::min<int64_t>(right, st.area.right); ++dx) {
      int col = ScaledColumn(dx - left, cl - left, w, src.width, belowZero);
      if (mirrorX) col = src.width - 1 - col;
      const SourcePixel px = ReadSource(src, col, row);
      const int weight = blend ? BlendGraphWeights[blend->pixels[static_cast<intptr_t>(row) * blend->pitch + col]] : -1;
      const auto out = Pixel(st, Geometry::Scaled, wide, kind, transparent != 0, src.transparentColor, px.color,
                             px.index, px.alpha, weight, ReadDest(before, *dest, int(dx), int(dy)));
      if (out) WriteDest(dest, int(dx), int(dy), *out);
    }
  }
}

// --- The turned blit and the triangles, in 14.18 fixed point (one pixel is
// 2^18). Values are kept in 64 bits and wrapped to 32 where the sums wrap.

namespace {

constexpr int64_t kOne = 262144;

// Keeps the low 32 bits, as 32-bit sums would.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// 8191 * 2^18 still fits in a signed 32-bit number and 8192 * 2^18 is one too many; -8192 is the
// lowest that fits.
bool InFixedRange(int64_t pixels) { return pixels >= -8192 && pixels <= 8191; }

// Reads the image as it now stands, because the two triangles of a quad can meet on the same pixel
// and the second then blends over the first.
uint32_t ReadNow(const MEMIMG& dest, int x, int y) {
  const uint8_t* p = dest.pixels + static_cast<intptr_t>(y) * dest.pitch;
  uint32_t v = 0;
  std::memcpy(&v, p + x * (dest.pixelType == 1 ? 4 : 2), dest.pixelType == 1 ? 4 : 2);
  return v;
}

// Destination pixel (dx, dy) takes source pixel (col, row) by the table.
void DrawTexel(MEMIMG* dest, const MEMIMG& src, const MEMIMG* blend, const DrawState& st, int transparent, int64_t col,
               int64_t row, int64_t dx, int64_t dy) {
  const SourcePixel px = ReadSource(src, int(col), int(row));
  const int weight = blend ? BlendGraphWeights[blend->pixels[row * blend->pitch + col]] : -1;
  const auto out = Pixel(st, Geometry::Turned, src.pixelType == 1, KindOf(src), transparent != 0, src.transparentColor,
                         px.color, px.index, px.alpha, weight, ReadNow(*dest, int(dx), int(dy)));
  if (out) WriteDest(dest, int(dx), int(dy), *out);
}

bool SourceInRange(const MEMIMG& src) {
  return src.width >= 1 && src.height >= 1 && src.width <= 8191 && src.height <= 8191;
}

}  // namespace

void BlitRotated(MEMIMG* dest, const MEMIMG& src, int x, int y, float angle, float scale, int transparent, int turn,
                 const MEMIMG* blend) {
  if (Refused(*dest, src, blend)) return;
  if (!std::isfinite(angle) || !std::isfinite(scale) || scale == 0) return;
  if (!InFixedRange(x) || !InFixedRange(y) || !SourceInRange(src)) return;

  float sine, cosine;
  SinCosFloat(-angle, &sine, &cosine);
  const int64_t sinNeg = FloatToInt(sine * 262144.0f), cosNeg = FloatToInt(cosine * 262144.0f);
  SinCosFloat(angle, &sine, &cosine);
  const int64_t sinPos = FloatToInt(sine * 262144.0f), cosPos = FloatToInt(cosine * 262144.0f);
  const double hw = double(src.width) * double(scale) * 0.5, hh = double(src.height) * double(scale) * 0.5;
  const float a = float(double(cosPos) * hw), b = float(double(sinPos) * hw);
  const float c = float(double(cosPos) * hh), e = float(double(sinPos) * hh);
  // Top-left, bottom-left, bottom-right, top-right of the unturned image.
  const float offsets[4][2] = {{-a + e, -c - b}, {-a - e, c - b}, {a - e, c + b}, {a + e, -c + b}};
  int64_t cx[4], cy[4];
  for (int i = 0; i < 4; ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      const float off = offsets[i][axis];
      // Written as a negated comparison so that a NaN is refused too.
      if (!(std::fabs(off) < 2147483648.0f)) return;
      const int64_t v = int64_t{axis == 0 ? x : y} * kOne + int64_t(off);
      if (v < INT32_MIN || v > INT32_MAX) return;
      (axis == 0 ? cx : cy)[i] = v;
    }
  }
  // The corners go over as top-right, top-left, bottom-right, bottom-left, while RasterQuad gives
  // its first corner the left edge of the source. The picture is therefore mirrored left to right.
  if (turn) {
    const int32_t corners[8] = {int32_t(cx[3] / kOne), int32_t(cy[3] / kOne), int32_t(cx[0] / kOne),
                                int32_t(cy[0] / kOne), int32_t(cx[2] / kOne), int32_t(cy[2] / kOne),
                                int32_t(cx[1] / kOne), int32_t(cy[1] / kOne)};
    RasterQuad(dest, src, corners, transparent, blend);
    return;
  }
  const double inverse = 1.0 / double(scale);
  if (std::fabs(inverse) >= 8192) return;
  const float invScale = float(inverse);
  // Source steps for one destination pixel to the right. They use the inverse scale: at scale 2
  // and angle 0, du is half a texel.
  const int64_t du = FloatToInt(float(inverse * double(cosPos)));
  const int64_t dv = FloatToInt(float(double(sinNeg) * double(invScale)));

  // The margins allow for the corners being truncated to whole pixels. The box may be too large,
  // since pixels that map outside the source are dropped below.
  IntRect box = {int32_t(*std::min_element(cx, cx + 4) / kOne - 2), int32_t(*std::min_element(cy, cy + 4) / kOne - 2),
                 int32_t(*std::max_element(cx, cx + 4) / kOne + 4), int32_t(*std::max_element(cy, cy + 4) / kOne + 4)};
  const DrawState st = ReadState(*dest);
  ClipRectToArea(&box, st.area);
  // Also keeps the division by the row count below away from zero.
  if (box.left == box.right || box.top == box.bottom) return;
  // The box's left edge mapped back; out of the range, nothing is drawn.
  const int64_t ox = box.left - x;
  bool outOfRange = false;
  // Scales a turned offset and adds half the source size, so the draw's centre maps to the middle
  // of the source. One value out of range refuses the whole draw, not a single pixel.
  auto mapped = [&](int64_t turned, int64_t half) -> int64_t {
    const float scaled = float(double(turned) * double(invScale));
    const int64_t v = int64_t(scaled) + half;
    if (turned < INT32_MIN || turned > INT32_MAX || !(std::fabs(scaled) < 2147483648.0f) || v < INT32_MIN ||
        v > INT32_MAX)
      outOfRange = true;
    return v;
  };
  const int64_t oyTop = box.top - y, oyBottom = box.bottom - y;
  const int64_t uTop = mapped(ox * cosNeg - oyTop * sinNeg, (src.width >> 1) * kOne);
  const int64_t vTop = mapped(oyTop * cosNeg + ox * sinNeg, (src.height >> 1) * kOne);
  const int64_t uBottom = mapped(ox * cosNeg - oyBottom * sinNeg, (src.width >> 1) * kOne);
  const int64_t vBottom = mapped(oyBottom * cosNeg + ox * sinNeg, (src.height >> 1) * kOne);
  const int64_t uChange = uBottom - uTop, vChange = vBottom - vTop;
  if (outOfRange || uChange != Wrap(uChange) || vChange != Wrap(vChange)) return;
  const int32_t rows = box.bottom - box.top;
  // Row starts are interpolated between the mapped top and bottom, with truncated steps, rather
  // than each being turned on its own. Computing them row by row would shift texels.
  const int64_t duRow = uChange / rows, dvRow = vChange / rows;
  for (int64_t r = 0; r < rows; ++r) {
    for (int64_t col = 0; col < box.right - box.left; ++col) {
      const uint32_t u = uint32_t(Wrap(uTop + r * duRow + col * du));
      const uint32_t v = uint32_t(Wrap(vTop + r * dvRow + col * dv));
      // A negative coordinate turns into a very large unsigned one, so one comparison tests both
      // ends: -1 becomes 4294967295.
      if (u < uint32_t(src.width) * kOne && v < uint32_t(src.height) * kOne)
        DrawTexel(dest, src, blend, st, transparent, u / kOne, v / kOne, box.left + col, box.top + r);
    }
  }
}

void RasterTriangle(MEMIMG* dest, const MEMIMG* src, const TexturedTriangle& t, int transparent, const MEMIMG* blend,
                    uint32_t flatColor) {
  if (src && src->pixelType != dest->pixelType) return;
  if (dest->paletteFlag == 1 || dest->alphaFlag == 1 || (dest->pixelType != 0 && dest->pixelType != 1)) return;
  for (const TexturedVertex& v : t.vertex)
    if (!InFixedRange(v.x) || !InFixedRange(v.y) || !InFixedRange(v.u) || !InFixedRange(v.v)) return;
  if (src && (!SourceInRange(*src) || (blend && (blend->width < src->width || blend->height < src->height)))) return;
  const DrawState st = ReadState(*dest);
  const bool wide = dest->pixelType == 1;

  // Corners in 14.18: half a pixel added to the screen points.
  int64_t X[3], Y[3], U[3], V[3];
  for (int i = 0; i < 3; ++i) {
    X[i] = t.vertex[i].x * kOne + kOne / 2;
    Y[i] = t.vertex[i].y * kOne + kOne / 2;
    U[i] = t.vertex[i].u * kOne;
    V[i] = t.vertex[i].v * kOne;
  }
  // Ties matter, because the first entry becomes the base vertex. Equal keys are not exchanged
  // with each other but may still end up reversed: keys 2, 2, 1 give the order 2, 1, 0.
  auto exchangeSort = [](const int64_t key[3], int order[3]) {
    order[0] = 0, order[1] = 1, order[2] = 2;
    for (int i = 0; i < 2; ++i)
      for (int j = i + 1; j < 3; ++j)
        if (key[order[i]] > key[order[j]]) std::swap(order[i], order[j]);
  };
  int A[3], B[3];
  exchangeSort(X, A);
  exchangeSort(Y, B);

  const int64_t dx1 = (X[A[1]] - X[A[0]]) / kOne, dx2 = (X[A[2]] - X[A[0]]) / kOne;
  const int64_t dy1 = (Y[A[1]] - Y[A[0]]) / kOne, dy2 = (Y[A[2]] - Y[A[0]]) / kOne;
  const int64_t du1 = (U[A[1]] - U[A[0]]) / kOne, du2 = (U[A[2]] - U[A[0]]) / kOne;
  const int64_t dv1 = (V[A[1]] - V[A[0]]) / kOne, dv2 = (V[A[2]] - V[A[0]]) / kOne;
  // Twice the signed area in whole pixels. Zero means the corners lie on one line and the
  // gradients would divide by zero.
  const int64_t det = dy1 * dx2 - dy2 * dx1;
  if (det == 0) return;
  // Texel steps of 8192 or more per pixel leave the range: nothing is drawn.
  bool steep = false;
  auto gradient = [&](int64_t numerator) {
    const double q = double(numerator) * 262144.0 / double(det);
    steep = steep || !(std::fabs(q) < 2147483648.0);
    return int64_t(q);
  };
  // Texel change per pixel to the right and downwards, the same over the whole triangle. With u 0
  // at (0, 0), 20 at (10, 0) and 0 at (0, 10), ux is 200 / 100 = 2 texels and uy is 0.
  const int64_t ux = gradient(dy1 * du2 - dy2 * du1), uy = gradient(du1 * dx2 - dx1 * du2);
  const int64_t vx = gradient(dy1 * dv2 - dy2 * dv1), vy = gradient(dv1 * dx2 - dv2 * dx1);
  if (steep) return;
  const int64_t xA = X[A[0]] / kOne, yA = Y[A[0]] / kOne;

  struct Edge {
    int32_t x, step, rows;
  };
  bool refused = false;
  // An edge covers the rows from its upper corner up to but not including the lower one; from y 2
  // to 5 it has three. With no rows the whole triangle is refused, and the returned edge is not
  // used.
  auto edge = [&](int64_t startX, int from, int to) {
    const int32_t rows = int32_t((Y[to] - Y[from]) / kOne);
    if (rows == 0) {
      refused = true;
      return Edge{0, 0, 1};
    }
    return Edge{Wrap(startX), Wrap(X[to] - startX) / rows, rows};
  };
  std::vector<Edge> left, right;
  if (Y[B[0]] == Y[B[1]]) {  // flat top
    int tl = B[0], tr = B[1];
    if (X[B[0]] > X[B[1]]) std::swap(tl, tr);
    left = {edge(X[tl], tl, B[2])};
    right = {edge(X[tr], tr, B[2])};
  } else if (Y[B[1]] == Y[B[2]]) {  // flat bottom
    int bl = B[1], br = B[2];
    if (X[B[1]] > X[B[2]]) std::swap(bl, br);
    left = {edge(X[B[0]], B[0], bl)};
    right = {edge(X[B[0]], B[0], br)};
  } else {
    const double s2 = double(Wrap(X[B[2]] - X[B[0]])) / double((Y[B[2]] - Y[B[0]]) / kOne);
    const double s1 = double(Wrap(X[B[1]] - X[B[0]])) / double((Y[B[1]] - Y[B[0]]) / kOne);
    // If the long edge runs further right per row than the upper short one, the middle corner lies
    // on the left, and the left side gets the two short edges.
    if (s2 > s1) {
      left = {edge(X[B[0]], B[0], B[1]), edge(X[B[1]], B[1], B[2])};
      right = {edge(X[B[0]], B[0], B[2])};
    } else {
      left = {edge(X[B[0]], B[0], B[2])};
      // The lower right edge starts one fixed-point unit past its corner, and that unit also
      // enters its step, which is computed from the start.
      right = {edge(X[B[0]], B[0], B[1]), edge(X[B[1]] + 1, B[1], B[2])};
    }
  }
  if (refused) return;

  // The flat colour, lit through the product rows whether the bright colour
  // is on or not; its pixels take the table without the bright colour.
  DrawState flatState = st;
  // The colour is lit once below, so Pixel must see the bright colour as off or it would light it
  // again. A bright byte of 255 leaves a channel unchanged in Product.
  flatState.bright = 0xFFFFFF;
  uint32_t lit = 0;
  if (!src) {
    const uint32_t b = st.bright;
    lit = wide ? (flatColor & 0xFF000000u) | (Product(Byte(b, 2), Byte(flatColor, 2)) << 16) |
                     (Product(Byte(b, 1), Byte(flatColor, 1)) << 8) | Product(Byte(b, 0), Byte(flatColor, 0))
               : Pack(Product(Byte(b, 2), R5(flatColor)), Product(Byte(b, 1), G6(flatColor)),
                      Product(Byte(b, 0), B5(flatColor)));
  }

  int64_t y = Y[B[0]] / kOne;
  size_t li = 0, ri = 0;
  Edge l = left[0], r = right[0];
  for (;;) {
    const int64_t xl = l.x / kOne, xr = r.x / kOne;
    const bool rowInArea = y >= st.area.top && y < st.area.bottom;
    // Both ends of the span are drawn, so xr belongs to the row. Rows outside the area draw
    // nothing, but the edges below still advance, which keeps clipping from moving the shape.
    for (int64_t x = std::max<int64_t>(xl, st.area.left); rowInArea && x <= xr && x < st.area.right; ++x) {
      if (!src) {
        const auto out =
            Pixel(flatState, Geometry::Turned, wide, kPlain, false, 0, lit, 0, 0, -1, ReadNow(*dest, int(x), int(y)));
        if (out) WriteDest(dest, int(x), int(y), *out);
        continue;
      }
      // Computed from the base vertex for each pixel and not accumulated along the edge, so
      // clipping cannot change the texel.
      const uint32_t u = uint32_t(Wrap(U[A[0]] + (x - xA) * ux + (y - yA) * uy));
      const uint32_t v = uint32_t(Wrap(V[A[0]] + (x - xA) * vx + (y - yA) * vy));
      if (u < uint32_t(src->width) * kOne && v < uint32_t(src->height) * kOne)
        DrawTexel(dest, *src, blend, st, transparent, u / kOne, v / kOne, x, y);
    }
    l.x = Wrap(int64_t{l.x} + l.step);
    r.x = Wrap(int64_t{r.x} + r.step);
    ++y;
    // The triangle ends when a side has no further edge. Changing to the second left edge also
    // sets y to the middle corner's row; a change on the right leaves y alone.
    if (--l.rows == 0) {
      if (++li == left.size()) break;
      l = left[li];
      y = Y[B[1]] / kOne;
    }
    if (--r.rows == 0) {
      if (++ri == right.size()) break;
      r = right[ri];
    }
  }
}

void RasterQuad(MEMIMG* dest, const MEMIMG& src, const int32_t c[8], int transparent, const MEMIMG* blend) {
  const int64_t left = std::min({c[0], c[2], c[4], c[6]}), right = std::max({c[0], c[2], c[4], c[6]});
  const int64_t top = std::min({c[1], c[3], c[5], c[7]}), bottom = std::max({c[1], c[3], c[5], c[7]});
  // The margins can push the box past 32 bits, so it is limited before being stored.
  auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  IntRect box = {clamp(left - 2), clamp(top - 2), clamp(right + 4), clamp(bottom + 4)};
  ClipRectToArea(&box, GraphicsState.drawArea);
  // The box serves this early exit only; the triangles clip by themselves.
  if (box.left == box.right || box.top == box.bottom) return;
  const TexturedVertex v[4] = {
      {c[0], c[1], 0, 0}, {c[2], c[3], src.width, 0}, {c[4], c[5], 0, src.height}, {c[6], c[7], src.width, src.height}};
  // The triangles share the edge from the second corner to the third and are drawn in this order,
  // so where both cover a pixel the second blends over the first.
  RasterTriangle(dest, &src, TexturedTriangle{{v[0], v[1], v[2]}}, transparent, blend, 0);
  RasterTriangle(dest, &src, TexturedTriangle{{v[1], v[2], v[3]}}, transparent, blend, 0);
}

}  // namespace ref
