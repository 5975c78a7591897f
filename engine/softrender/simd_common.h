// SSE2 helpers shared by the wide pixel loops. SSE2 is part of every x86-64
// processor; a build without it runs the one-pixel loops alone.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace softrender::simd {

inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load64(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Words(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
inline __m128i Halves(uint32_t v) { return _mm_set1_epi16(static_cast<short>(v)); }

// Lanes of mask set: a; clear: b.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// floor(v * f / 255) for 16-bit lanes v <= 255: the high half of v times the
// lane's multiplier (ProductMultiplier), or v itself where keep is set (f = 255).
inline __m128i Product(__m128i v, __m128i mul, __m128i keep) {
  return _mm_or_si128(_mm_mulhi_epu16(v, mul), _mm_and_si128(v, keep));
}

// Mix(d, x, a p, 16) = d + floor((x - d) a p / 65536) for 16-bit lanes d, x
// <= 255 and a, p <= 255: the step up is a floored high product, the step
// down a high product rounded up (one more where its low half is not 0).
inline __m128i MixByProduct(__m128i d, __m128i x, __m128i a, __m128i p) {
  const __m128i up = _mm_mullo_epi16(_mm_subs_epu16(x, d), a);
  const __m128i down = _mm_mullo_epi16(_mm_subs_epu16(d, x), a);
  const __m128i exact = _mm_cmpeq_epi16(_mm_mullo_epi16(down, p), _mm_setzero_si128());
  const __m128i r = _mm_sub_epi16(_mm_add_epi16(d, _mm_mulhi_epu16(up, p)), _mm_mulhi_epu16(down, p));
  return _mm_sub_epi16(r, _mm_add_epi16(exact, _mm_set1_epi16(1)));
}

// Mix(d, x, a, 8) = (x a + d (256 - a)) >> 8 for 16-bit lanes d, x, a <= 255.
inline __m128i MixBy(__m128i d, __m128i x, __m128i a) {
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, a), _mm_mullo_epi16(d, rest)), 8);
}

}  // namespace softrender::simd
#endif
