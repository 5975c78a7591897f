// The AVX2 gather of 4-byte source pixels (32-bit pixels and 16-bit alpha
// cells): eight positions a step, their bounds tested at once and the pixels
// inside loaded with one masked vector gather at byte offsets row * pitch +
// column * 4; a span's last positions take a lane mask. Blend bytes are
// read one by one. As in avx2_rows32.cpp, every function that uses AVX2
// carries the target attribute and the file is built with the baseline
// flags.
#include "engine/softrender/affine_gather.h"
#include "engine/softrender/avx2_rows32.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KARU_SOFT_AVX2 1
#include <immintrin.h>
#endif

namespace softrender {

#if defined(KARU_SOFT_AVX2)

namespace {

#define KARU_AVX2 __attribute__((target("avx2")))

template <bool Blend>
KARU_AVX2 int Gather4(const AffineSource& s, uint32_t u, uint32_t v, uint32_t du, uint32_t dv, int count,
                      uint8_t* out, uint8_t* outBlend, int32_t* runs) {
  RunList list(runs);
  const __m256i flip = _mm256_set1_epi32(INT32_MIN);
  const __m256i limitU = _mm256_set1_epi32(static_cast<int>(s.limitU ^ 0x80000000u));
  const __m256i limitV = _mm256_set1_epi32(static_cast<int>(s.limitV ^ 0x80000000u));
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i offU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(du)));
  const __m256i offV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(dv)));
  const __m256i pitch = _mm256_set1_epi32(s.pitch);
  const int* base = reinterpret_cast<const int*>(s.pixels);
  for (int i = 0; i < count; i += 8, u += 8 * du, v += 8 * dv) {
    const __m256i pu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)), offU);
    const __m256i pv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)), offV);
    __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(limitU, _mm256_xor_si256(pu, flip)),
                                      _mm256_cmpgt_epi32(limitV, _mm256_xor_si256(pv, flip)));
    const int lanes = count - i < 8 ? count - i : 8;
    if (lanes < 8) inside = _mm256_and_si256(inside, _mm256_cmpgt_epi32(_mm256_set1_epi32(lanes), lane));
    const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(inside));
    if (mask == 0) {
      list.Outside(i);
      continue;
    }
    const __m256i rows = _mm256_srli_epi32(pv, kFixedShift), cols = _mm256_srli_epi32(pu, kFixedShift);
    const __m256i offsets = _mm256_add_epi32(_mm256_mullo_epi32(rows, pitch), _mm256_slli_epi32(cols, 2));
    const __m256i pixels = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, offsets, inside, 1);
    __m256i* to = reinterpret_cast<__m256i*>(out + i * 4);
    if (mask == 0xFF) {
      _mm256_storeu_si256(to, pixels);
      list.Inside(i);
    } else {
      _mm256_maskstore_epi32(reinterpret_cast<int*>(to), inside, pixels);
      for (int k = 0; k < lanes; ++k) {
        if (mask & (1 << k)) list.Inside(i + k);
        else list.Outside(i + k);
      }
    }
    if constexpr (Blend) {
      alignas(32) uint32_t row[8], col[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(row), rows);
      _mm256_store_si256(reinterpret_cast<__m256i*>(col), cols);
      for (int k = 0; k < lanes; ++k)
        if (mask & (1 << k)) outBlend[i + k] = s.blendRows[row[k]][col[k]];
    }
  }
  return list.Finish(count);
}

}  // namespace

AffineGather Avx2AffineGather(bool blend) {
  if (!SoftAvx2Enabled()) return nullptr;
  return blend ? &Gather4<true> : &Gather4<false>;
}

#else

AffineGather Avx2AffineGather(bool) { return nullptr; }

#endif

}  // namespace softrender
