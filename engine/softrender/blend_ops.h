// The named per-pixel operations of the software renderer. Every geometry
// computes its pixels with these, bit for bit; the packed forms treat all
// channels of a pixel (or two 16-bit pixels) in one integer operation, with
// their approximate low bits.
#pragma once

#include <cstdint>

namespace softrender {

// d + floor((x - d) * k / 2^n), for one 8-bit channel or one 5/6-bit field.
// The true sum (x - d) * k + d * 2^n lies in 0..255 * 2^n, so wrapping 32-bit
// unsigned arithmetic gives it exactly even for k of three factors (n = 24).
inline uint32_t Mix(uint32_t d, uint32_t x, uint32_t k, int n) { return ((x - d) * k + (d << n)) >> n; }

// --- 32-bit words: bytes B, G, R, X from the lowest.

// B saturates exactly; G and R saturate on their halves, their low bit is the
// OR of the operands' low bits and the carry from below; X becomes R's carry.
inline uint32_t PackedAddSat(uint32_t d, uint32_t y) {
  const uint32_t t = (d & 0x00FEFEFFu) + (y & 0x00FEFEFFu);
  const uint32_t c = t & 0x01010100u;
  return t | (c - (c >> 8)) | ((d | y) & 0x00010100u);
}

// As PackedAddSat, the low bits of G and R only the carry from below.
inline uint32_t PackedAddSatNoMerge(uint32_t d, uint32_t y) {
  const uint32_t t = (d & 0x00FEFEFFu) + (y & 0x00FEFEFFu);
  const uint32_t c = t & 0x01010100u;
  return t | (c - (c >> 8));
}

// Guard bits stop each byte's borrow; a byte that went below zero becomes 0.
// X always becomes 0.
inline uint32_t PackedSubSat(uint32_t d, uint32_t y) {
  const uint32_t t = (d | 0x01010100u) - (y & 0xFEFEFEFFu);
  const uint32_t c = t & 0x01010100u;
  return t & (c - (c >> 8));
}

// Each byte (s >> 1) + (d >> 1) of B, G and R; X becomes 0.
inline uint32_t HalfMix(uint32_t s, uint32_t d) { return ((s >> 1) & 0x007F7F7Fu) + ((d >> 1) & 0x007F7F7Fu); }

// All four bytes, X included, saturated exactly.
inline uint32_t ByteSatAdd(uint32_t d, uint32_t s) {
  uint32_t r = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t v = ((d >> shift) & 0xFFu) + ((s >> shift) & 0xFFu);
    r |= (v > 255u ? 255u : v) << shift;
  }
  return r;
}

inline uint32_t ByteSatSub(uint32_t d, uint32_t s) {
  uint32_t r = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t dv = (d >> shift) & 0xFFu;
    const uint32_t sv = (s >> shift) & 0xFFu;
    r |= (dv > sv ? dv - sv : 0u) << shift;
  }
  return r;
}

// --- 16-bit 5:6:5 words.

// d + D[p][x - d]; deltaRow points at slot 256 of BlendDeltaTable's row p.
inline uint32_t DeltaMix(uint32_t d, uint32_t x, const int32_t* deltaRow) {
  return static_cast<uint32_t>(static_cast<int32_t>(d) + deltaRow[static_cast<int32_t>(x) - static_cast<int32_t>(d)]);
}

// L[m][s][d]; plane points at BlendLerp64Table's plane m.
inline uint32_t Lerp64Mix(uint32_t s, uint32_t d, const uint8_t* plane) { return plane[s * 64 + d]; }

inline uint32_t HalfMix16(uint32_t s, uint32_t d) { return ((s >> 1) & 0x7BEFu) + ((d >> 1) & 0x7BEFu); }

inline uint32_t PackedAddSat16(uint32_t d, uint32_t y) {
  const uint32_t t = (d & 0xF7DFu) + (y & 0xF7DFu);
  const uint32_t c = t & 0x10820u;
  return (t | (c - (c >> 5)) | ((d | y) & 0x0820u)) & 0xFFFFu;
}

inline uint32_t PackedAddSat16NoMerge(uint32_t d, uint32_t y) {
  const uint32_t t = (d & 0xF7DFu) + (y & 0xF7DFu);
  const uint32_t c = t & 0x10820u;
  return (t | (c - (c >> 5))) & 0xFFFFu;
}

inline uint32_t PackedSubSat16(uint32_t d, uint32_t y) {
  const uint32_t t = (d | 0x10820u) - (y & 0xF7DFu);
  const uint32_t c = t & 0x10820u;
  return t & (c - (c >> 5)) & 0xFFFFu;
}

// Two pixels in one word, the left one in the low half. The right pixel's low
// B bit carries the left pixel's R saturation.
inline uint32_t PackedAddSat16Pair(uint32_t d2, uint32_t y2) {
  const uint64_t sum = uint64_t{d2 & 0xF7DEF7DFu} + (y2 & 0xF7DEF7DFu);
  const uint32_t t = static_cast<uint32_t>(sum);
  const uint32_t k = static_cast<uint32_t>(sum >> 32);
  const uint32_t c = t & 0x08210820u;
  return t | (c - ((c >> 5) | (k << 27)));
}

inline uint32_t PackedSubSat16Pair(uint32_t d2, uint32_t y2) {
  const uint32_t a = d2 | 0x08210820u;
  const uint32_t b = y2 & 0xF7DEF7DFu;
  const uint32_t t = a - b;
  const uint32_t c = t & 0x08210820u;
  uint32_t mask = c - (c >> 5);
  if (a >= b) mask |= 0xF8000000u;
  return t & mask;
}

}  // namespace softrender
