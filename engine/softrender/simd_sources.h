// Where the SSE2 loops read their source: a vector of colours from pixel i
// on, and which of those pixels are transparent. Plain sources load their
// pixels (simd_generic.h); palette sources look four (32-bit) or eight
// (16-bit) entries up and compare the indices with the transparent colour.
#pragma once

#include "engine/softrender/simd_generic.h"

#if defined(__SSE2__)

namespace softrender::simd {

// --- 32-bit pixels, four per vector. The transparent colour is compared as
// a whole 32-bit value (an index above 255 matches no palette pixel).
struct PaletteSource32 {
  const uint8_t* s;
  const uint8_t* palette;
  __m128i key;
  PaletteSource32(const uint8_t* source, const BlendContext& c)
      : s(source), palette(c.palette), key(Words(c.transparent)) {}
  static bool Keyed(uint32_t) { return true; }
  __m128i Colors(int i) const {
    const uint8_t* x = s + i;
    return _mm_setr_epi32(static_cast<int>(Load32(palette + x[0] * 4)), static_cast<int>(Load32(palette + x[1] * 4)),
                          static_cast<int>(Load32(palette + x[2] * 4)), static_cast<int>(Load32(palette + x[3] * 4)));
  }
  __m128i Skip(int i, __m128i) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(Load32(s + i)));
    return _mm_cmpeq_epi32(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero), key);
  }
};

// --- 16-bit pixels, eight per vector. The comparison is made in 16-bit
// lanes, so a loop with transparency runs only when the transparent colour
// can match (Keyed); otherwise no pixel is transparent.
struct PaletteSource16 {
  const uint8_t* s;
  const uint8_t* palette;
  __m128i key;
  PaletteSource16(const uint8_t* source, const BlendContext& c)
      : s(source), palette(c.palette), key(Halves(c.transparent)) {}
  static bool Keyed(uint32_t transparent) { return transparent <= 0xFFu; }
  __m128i Colors(int i) const {
    const uint8_t* x = s + i;
    auto entry = [&](int k) { return static_cast<short>(Load16(palette + x[k] * 2)); };
    return _mm_setr_epi16(entry(0), entry(1), entry(2), entry(3), entry(4), entry(5), entry(6), entry(7));
  }
  __m128i Skip(int i, __m128i) const {
    return _mm_cmpeq_epi16(_mm_unpacklo_epi8(Load64(s + i), _mm_setzero_si128()), key);
  }
};

// A 16-bit alpha source: 32-bit cells, the colour in bits 0-15 and the alpha
// in bits 16-23. Its transparent colour is never compared.
struct AlphaSource16 {
  const uint8_t* s;
  AlphaSource16(const uint8_t* source, const BlendContext&) : s(source) {}
  static bool Keyed(uint32_t) { return false; }
  // The low halves of eight cells, sign-extended so that packing keeps them.
  __m128i Colors(int i) const {
    const __m128i a = Load(s + i * 4), b = Load(s + i * 4 + 16);
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
  }
  __m128i Alphas(int i) const {
    const __m128i byte = Words(0xFFu);
    return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(Load(s + i * 4), 16), byte),
                           _mm_and_si128(_mm_srli_epi32(Load(s + i * 4 + 16), 16), byte));
  }
  __m128i Skip(int, __m128i) const { return _mm_setzero_si128(); }
};

template <bool Wide, SourceKind Kind>
struct SourceOf;
template <>
struct SourceOf<true, SourceKind::Plain> {
  using Type = PlainSource<Sse2, 4>;
};
template <>
struct SourceOf<true, SourceKind::Palette> {
  using Type = PaletteSource32;
};
template <>
struct SourceOf<false, SourceKind::Plain> {
  using Type = PlainSource<Sse2, 2>;
};
template <>
struct SourceOf<false, SourceKind::Palette> {
  using Type = PaletteSource16;
};
// The colours of alpha cells, read as a plain source (the rule without the factor).
template <>
struct SourceOf<true, SourceKind::Alpha> {
  using Type = PlainSource<Sse2, 4>;
};
template <>
struct SourceOf<false, SourceKind::Alpha> {
  using Type = AlphaSource16;
};

}  // namespace softrender::simd
#endif
