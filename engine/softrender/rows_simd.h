// Four 32-bit pixels at a time with SSE2, for the commonest leaves: a plain
// source without blend image, every mode, shortcut, bright colour and
// transparency. Results are those of the one-pixel rules bit for bit: the
// products are exact in 16-bit lanes (x p + d (256 - p) <= 255 * 256) and
// floor(v / 255) is (v + 1 + (v >> 8)) >> 8 for every v up to 255 * 255.
#pragma once

#include "engine/softrender/pixel_rules.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace softrender::simd {

// Blends one row of pixels in place: Row32 and Row16 load a vector of source and destination, pass
// both to Four or Eight16 for the new colours, and store the result over the destination. Template
// parameters pick the formula at compile time, and values fixed for the row are built from the
// BlendContext before the loop. Transparency comes last, putting the old destination back where
// the source equals the key. Each returns how many pixels it drew, and the caller must draw the
// rest.
inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Words(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }

inline __m128i Div255(__m128i v) {
  // The sum peaks at 65025 + 1 + 254 = 65280, so the lane does not wrap, and 65280 >> 8 = 255. At
  // the first step, v = 254 gives 0 and v = 255 gives 1.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
}

// Applies f to the channels of two pixels at a time, widened to 16-bit lanes.
template <class F>
inline __m128i Channels(__m128i a, __m128i b, F f) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = f(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
  const __m128i hi = f(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
  // Packing low before high restores the pixel order. f must return lanes of at most 255, since
  // larger ones would be clamped here.
  return _mm_packus_epi16(lo, hi);
}

// Applies f to the channels of two pixels at a time against fixed 16-bit lanes.
template <class F>
inline __m128i ChannelsWith(__m128i a, __m128i lanes, F f) {
  const __m128i zero = _mm_setzero_si128();
  // Both halves use the same lanes, so these must repeat one pixel's B, G, R, X pattern twice.
  return _mm_packus_epi16(f(_mm_unpacklo_epi8(a, zero), lanes), f(_mm_unpackhi_epi8(a, zero), lanes));
}

// The result of four pixels of a leaf, before transparency.
template <int Mode, bool Bright, Shortcut Op>
inline __m128i Four(__m128i s, __m128i d, const BlendContext& c, __m128i brightLanes) {
  const __m128i keepX = Words(0xFF000000u), colour = Words(0x00FFFFFFu);
  if constexpr (Op == Shortcut::HalfMix) {
    // The shift moves each byte's low bit into the byte below; the mask removes it. Two halves of
    // at most 127 cannot carry, and X becomes 0.
    const __m128i m = Words(0x007F7F7Fu);
    return _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(s, 1), m), _mm_and_si128(_mm_srli_epi32(d, 1), m));
  } else if constexpr (Op == Shortcut::AddNoMerge) {
    // Clearing the low bit of G and R leaves room for the carry out of the byte below. For blue
    // 200 + 100 = 0x12C, the carry k = 0x100 gives k - (k >> 8) = 0xFF, which fills blue to 255.
    const __m128i m = Words(0x00FEFEFFu);
    const __m128i t = _mm_add_epi32(_mm_and_si128(d, m), _mm_and_si128(s, m));
    const __m128i k = _mm_and_si128(t, Words(0x01010100u));
    return _mm_or_si128(t, _mm_sub_epi32(k, _mm_srli_epi32(k, 8)));
  } else if constexpr (Op == Shortcut::SubSat) {
    // The set bits are guards that a borrow from the byte below uses up. Blue 10 - 20 clears its
    // guard, so its mask is 0 and blue ends at 0; a surviving guard gives the mask 0xFF. The
    // mask's top byte is 0, so X is cleared.
    const __m128i t = _mm_sub_epi32(_mm_or_si128(d, Words(0x01010100u)), _mm_and_si128(s, Words(0xFEFEFEFFu)));
    const __m128i k = _mm_and_si128(t, Words(0x01010100u));
    return _mm_and_si128(t, _mm_sub_epi32(k, _mm_srli_epi32(k, 8)));
  } else if constexpr (Op == Shortcut::ByteAdd) {
    // Saturates all four bytes, X included.
    return _mm_adds_epu8(d, s);
  } else if constexpr (Op == Shortcut::ByteSub) {
    return _mm_subs_epu8(d, s);
  } else {
    __m128i x = s;
    // The X lane's factor is 255, so X passes through unchanged.
    if constexpr (Bright)
      x = ChannelsWith(s, brightLanes, [](__m128i a, __m128i b) { return Div255(_mm_mullo_epi16(a, b)); });
    if constexpr (Mode == 0) {
      // The plain copy takes X from the source too, while the lit copy below keeps the
      // destination's X.
      if constexpr (!Bright) return s;
      return _mm_or_si128(_mm_and_si128(x, colour), _mm_and_si128(d, keepX));
    } else if constexpr (Mode == 1) {
      const __m128i p = _mm_set1_epi16(static_cast<short>(c.p));
      // The weights add up to 256, so p = 255 still leaves 1/256 of the destination: x = 255 over
      // d = 0 gives 65025 >> 8 = 254.
      const __m128i q = _mm_set1_epi16(static_cast<short>(256 - c.p));
      const __m128i mixed = Channels(x, d, [&](__m128i a, __m128i b) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, p), _mm_mullo_epi16(b, q)), 8);
      });
      return _mm_or_si128(_mm_and_si128(mixed, colour), _mm_and_si128(d, keepX));
    } else if constexpr (Mode == 2 || Mode == 3) {
      const __m128i p = _mm_set1_epi16(static_cast<short>(c.p));
      // p = 255 leaves x as it is, because floor(255 x / 255) = x.
      const __m128i y = ChannelsWith(x, p, [](__m128i a, __m128i b) { return Div255(_mm_mullo_epi16(a, b)); });
      if constexpr (Mode == 2) {
        const __m128i m = Words(0x00FEFEFFu);
        const __m128i t = _mm_add_epi32(_mm_and_si128(d, m), _mm_and_si128(y, m));
        const __m128i k = _mm_and_si128(t, Words(0x01010100u));
        // The low bits of G and R are merged by OR, not added: green 3 + 5 becomes (2 + 4) | 1 =
        // 7.
        return _mm_or_si128(_mm_or_si128(t, _mm_sub_epi32(k, _mm_srli_epi32(k, 8))),
                            _mm_and_si128(_mm_or_si128(d, y), Words(0x00010100u)));
      } else {
        // Same guard bits as SubSat, with the weighted y in place of s.
        const __m128i t = _mm_sub_epi32(_mm_or_si128(d, Words(0x01010100u)), _mm_and_si128(y, Words(0xFEFEFEFFu)));
        const __m128i k = _mm_and_si128(t, Words(0x01010100u));
        return _mm_and_si128(t, _mm_sub_epi32(k, _mm_srli_epi32(k, 8)));
      }
    } else {
      const __m128i product = Channels(x, d, [](__m128i a, __m128i b) {
        // Dividing by 256 darkens slightly even at full values: 255 * 255 >> 8 = 254.
        return _mm_srli_epi16(_mm_mullo_epi16(a, b), 8);
      });
      return _mm_or_si128(_mm_and_si128(product, colour), _mm_and_si128(d, keepX));
    }
  }
}

// Draws the first width - width % 4 pixels of a row; returns their count.
template <bool Trans, bool Bright, int Mode, Shortcut Op>
inline int Row32(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  __m128i brightLanes = _mm_setzero_si128();
  if constexpr (Bright) {
    // The bright bytes, recovered from their product-table rows (P[b][255] = b).
    const short bb = static_cast<short>(c.brightB[255]), bg = static_cast<short>(c.brightG[255]);
    const short br = static_cast<short>(c.brightR[255]);
    // Lanes run from the lowest byte up, B, G, R, X.
    brightLanes = _mm_setr_epi16(bb, bg, br, 255, bb, bg, br, 255);
  }
  const __m128i key = Words(c.transparent);
  const int blocks = width & ~3;
  for (int i = 0; i < blocks; i += 4) {
    const __m128i sv = Load(s + i * 4);
    const __m128i dv = Load(d + i * 4);
    __m128i r = Four<Mode, Bright, Op>(sv, dv, c, brightLanes);
    if constexpr (Trans) {
      // The whole word is compared, so a pixel that differs from the key in X alone is drawn.
      const __m128i skip = _mm_cmpeq_epi32(sv, key);
      r = _mm_or_si128(_mm_and_si128(skip, dv), _mm_andnot_si128(skip, r));
    }
    Store(d + i * 4, r);
  }
  return blocks;
}

// --- 16-bit pixels, eight at a time: copy and multiply with and without the
// bright colour, HalfMix16 and Lerp64Mix. Other leaves have no wide loop (0 pixels).
template <bool Bright, int Mode, Shortcut Op>
constexpr bool kHasRow16 = Op == Shortcut::HalfMix16 || Op == Shortcut::Lerp64 ||
                           (Op == Shortcut::None && (Mode == 0 || Mode == 4));

// floor(v / 63) for v up to 63 * 63.
inline __m128i Div63(__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(2081)), 1); }

// The bright lanes are read just when Bright is set, and m and q just by Lerp64. Modes other than
// 0 and 4 have no formula in the last branch, so kHasRow16 must keep them out.
template <bool Bright, int Mode, Shortcut Op>
inline __m128i Eight16(__m128i s, __m128i d, __m128i br, __m128i bg, __m128i bb, __m128i m,
                       __m128i q) {
  if constexpr (Op == Shortcut::Lerp64) {
    // L[m][s][d] = floor((s m + d (63 - m)) / 63) per field.
    const __m128i six = _mm_set1_epi16(63), five = _mm_set1_epi16(31);
    auto lerp = [&](__m128i sf, __m128i df) {
      // The weights add up to 63, so the sum stays within Div63's range. With m = 32, s = 63 over
      // d = 0 gives 2016 / 63 = 32.
      return Div63(_mm_add_epi16(_mm_mullo_epi16(sf, m), _mm_mullo_epi16(df, q)));
    };
    const __m128i r = lerp(_mm_srli_epi16(s, 11), _mm_srli_epi16(d, 11));
    const __m128i g = lerp(_mm_and_si128(_mm_srli_epi16(s, 5), six), _mm_and_si128(_mm_srli_epi16(d, 5), six));
    const __m128i b = lerp(_mm_and_si128(s, five), _mm_and_si128(d, five));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
  } else if constexpr (Op == Shortcut::HalfMix16) {
    // The mask clears bits 15, 10 and 4, the top bit of each field, where the shift brings in a
    // neighbour's low bit. White over white gives 0x7BEF * 2 = 0xF7DE.
    const __m128i m = _mm_set1_epi16(0x7BEF);
    return _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(s, 1), m), _mm_and_si128(_mm_srli_epi16(d, 1), m));
  } else {
    const __m128i six = _mm_set1_epi16(63), five = _mm_set1_epi16(31);
    __m128i xr = _mm_srli_epi16(s, 11), xg = _mm_and_si128(_mm_srli_epi16(s, 5), six), xb = _mm_and_si128(s, five);
    if constexpr (Bright) {
      xr = Div255(_mm_mullo_epi16(xr, br));
      xg = Div255(_mm_mullo_epi16(xg, bg));
      xb = Div255(_mm_mullo_epi16(xb, bb));
    }
    if constexpr (Mode == 4) {
      // Each product is shifted by its field's width, 5 or 6 bits, so full red times full red is
      // 961 >> 5 = 30.
      xr = _mm_srli_epi16(_mm_mullo_epi16(xr, _mm_srli_epi16(d, 11)), 5);
      xg = _mm_srli_epi16(_mm_mullo_epi16(xg, _mm_and_si128(_mm_srli_epi16(d, 5), six)), 6);
      xb = _mm_srli_epi16(_mm_mullo_epi16(xb, _mm_and_si128(d, five)), 5);
    } else if constexpr (!Bright) {
      return s;
    }
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(xr, 11), _mm_slli_epi16(xg, 5)), xb);
  }
}

template <bool Trans, bool Bright, int Mode, Shortcut Op>
inline int Row16(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  if constexpr (!kHasRow16<Bright, Mode, Op>) {
    // Zero tells the caller that the whole row is still to be drawn.
    return 0;
  } else {
    __m128i br = _mm_setzero_si128(), bg = br, bb = br;
    if constexpr (Bright) {
      br = _mm_set1_epi16(static_cast<short>(c.brightR[255]));
      bg = _mm_set1_epi16(static_cast<short>(c.brightG[255]));
      bb = _mm_set1_epi16(static_cast<short>(c.brightB[255]));
    }
    // Reduces p from 0..255 to 0..63: 128 gives m = 32 and q = 31, while 252 to 255 all give m =
    // 63 and q = 0, the pure source.
    const __m128i m = _mm_set1_epi16(static_cast<short>(c.p >> 2));
    const __m128i q = _mm_set1_epi16(static_cast<short>(63 - (c.p >> 2)));
    // A transparent colour above 0xFFFF matches no 16-bit pixel.
    const bool keyed = c.transparent <= 0xFFFFu;
    // The cut to 16 bits could make a wider key equal a real pixel, which is why keyed is tested
    // before this is used.
    const __m128i key = _mm_set1_epi16(static_cast<short>(c.transparent & 0xFFFFu));
    const int blocks = width & ~7;
    for (int i = 0; i < blocks; i += 8) {
      const __m128i sv = Load(s + i * 2);
      const __m128i dv = Load(d + i * 2);
      __m128i r = Eight16<Bright, Mode, Op>(sv, dv, br, bg, bb, m, q);
      if constexpr (Trans) {
        // Without a usable key the mask is all zero and every pixel takes the blended result.
        const __m128i skip = keyed ? _mm_cmpeq_epi16(sv, key) : _mm_setzero_si128();
        r = _mm_or_si128(_mm_and_si128(skip, dv), _mm_andnot_si128(skip, r));
      }
      Store(d + i * 2, r);
    }
    return blocks;
  }
}

}  // namespace softrender::simd
#endif
