// The gather stage of the turned blit and the triangle rasteriser. Along a
// span the source position (u, v), 14.18, moves by fixed steps from pixel to
// pixel; a gather tests which positions lie inside the source (unsigned, so a
// negative position fails too), copies the source pixels (and blend bytes)
// of those positions side by side into a row, at the positions' own indices,
// and lists the runs of positions inside. The row loops then draw each run
// as an unscaled row. SSE2 tests four positions at once; AVX2 tests eight
// and loads the pixels of a 4-byte source with one vector gather.
#pragma once

#include "engine/softrender/fixed_point.h"
#include "engine/softrender/pixel_rules.h"
#include "engine/softrender/simd_common.h"

#include <cstring>

namespace softrender {

// Where a draw samples.
struct AffineSource {
  const uint8_t* const* rows = nullptr;       // row r of the source
  const uint8_t* const* blendRows = nullptr;  // row r of the blend image
  uint32_t limitU = 0, limitV = 0;            // the source's width and height, 14.18
  // For vector gathers: 32-bit byte offsets from the first pixel.
  const uint8_t* pixels = nullptr;
  int32_t pitch = 0;
};

// Gathers the count positions from (u, v) on: pixels of step bytes to out
// at step * i (blend bytes to outBlend at i) for the positions i inside the
// source. Writes the runs of such positions to runs as start, end pairs
// (room for count + 2 ints) and returns how many runs there are.
using AffineGather = int (*)(const AffineSource& s, uint32_t u, uint32_t v, uint32_t du,
                             uint32_t dv, int count, uint8_t* out, uint8_t* outBlend, int32_t* runs);

// The gather of a draw, chosen once: AVX2 when the processor has it and the
// source's pixels are 4 bytes within 32-bit offsets, else SSE2; nullptr
// where neither is built (the walk then goes one pixel at a time).
AffineGather ChooseAffineGather(int step, bool blend, const AffineSource& source);

// The AVX2 gather of 4-byte pixels, or nullptr (no AVX2, or switched off).
AffineGather Avx2AffineGather(bool blend);

// The runs of positions inside the source, as start, end pairs.
class RunList {
 public:
  explicit RunList(int32_t* runs) : runs_(runs) {}
  void Inside(int i) {
    if (open_ < 0) open_ = i;
  }
  void Outside(int i) {
    if (open_ < 0) return;
    runs_[count_++] = open_;
    runs_[count_++] = i;
    open_ = -1;
  }
  int Finish(int count) {
    Outside(count);
    return count_ / 2;
  }

 private:
  int32_t* runs_;
  int count_ = 0;
  int open_ = -1;
};

template <int Step, bool Blend>
inline void GatherOne(const AffineSource& s, uint32_t u, uint32_t v, uint8_t* out, uint8_t* outBlend,
                      int i) {
  const uint32_t col = u >> kFixedShift, row = v >> kFixedShift;
  std::memcpy(out + i * Step, s.rows[row] + col * Step, Step);
  if constexpr (Blend) outBlend[i] = s.blendRows[row][col];
}

// Positions i to count - 1, one at a time.
template <int Step, bool Blend>
inline void GatherEach(const AffineSource& s, uint32_t u, uint32_t v, uint32_t du, uint32_t dv, int i,
                       int count, uint8_t* out, uint8_t* outBlend, RunList* list) {
  for (; i < count; ++i, u += du, v += dv) {
    if (u < s.limitU && v < s.limitV) {
      list->Inside(i);
      GatherOne<Step, Blend>(s, u, v, out, outBlend, i);
    } else {
      list->Outside(i);
    }
  }
}

#if defined(__SSE2__)

// Four positions a step: their bounds tested at once, then the pixels of the
// positions inside copied (four 4-byte pixels as one store).
template <int Step, bool Blend>
int GatherSse2(const AffineSource& s, uint32_t u, uint32_t v, uint32_t du, uint32_t dv, int count,
               uint8_t* out, uint8_t* outBlend, int32_t* runs) {
  RunList list(runs);
  // Unsigned comparison as signed, with the top bits flipped.
  const __m128i flip = _mm_set1_epi32(INT32_MIN);
  const __m128i limitU = simd::Words(s.limitU ^ 0x80000000u);
  const __m128i limitV = simd::Words(s.limitV ^ 0x80000000u);
  const uint32_t laneU[4] = {0, du, 2 * du, 3 * du}, laneV[4] = {0, dv, 2 * dv, 3 * dv};
  const __m128i offU = _mm_loadu_si128(reinterpret_cast<const __m128i*>(laneU));
  const __m128i offV = _mm_loadu_si128(reinterpret_cast<const __m128i*>(laneV));
  int i = 0;
  for (; i + 4 <= count; i += 4, u += 4 * du, v += 4 * dv) {
    const __m128i pu = _mm_xor_si128(_mm_add_epi32(simd::Words(u), offU), flip);
    const __m128i pv = _mm_xor_si128(_mm_add_epi32(simd::Words(v), offV), flip);
    const __m128i inside = _mm_and_si128(_mm_cmplt_epi32(pu, limitU), _mm_cmplt_epi32(pv, limitV));
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(inside));
    if (mask == 0) {
      list.Outside(i);
    } else if (mask == 15) {
      list.Inside(i);
      if constexpr (Step == 4 && !Blend) {
        auto at = [&](int k) {
          const uint32_t uk = u + laneU[k], vk = v + laneV[k];
          return static_cast<int>(Load32(s.rows[vk >> kFixedShift] + (uk >> kFixedShift) * 4));
        };
        simd::Store(out + i * 4, _mm_setr_epi32(at(0), at(1), at(2), at(3)));
      } else {
        for (int k = 0; k < 4; ++k) GatherOne<Step, Blend>(s, u + laneU[k], v + laneV[k], out, outBlend, i + k);
      }
    } else {
      for (int k = 0; k < 4; ++k) {
        if (mask & (1 << k)) {
          list.Inside(i + k);
          GatherOne<Step, Blend>(s, u + laneU[k], v + laneV[k], out, outBlend, i + k);
        } else {
          list.Outside(i + k);
        }
      }
    }
  }
  GatherEach<Step, Blend>(s, u, v, du, dv, i, count, out, outBlend, &list);
  return list.Finish(count);
}

#endif

}  // namespace softrender
