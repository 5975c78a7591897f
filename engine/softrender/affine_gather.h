// The gather stage of the turned blit and the triangle rasteriser. Along a
// span the source position (u, v), 14.18, moves by fixed steps from pixel to
// pixel; a gather tests which positions lie inside the source (unsigned, so a
// negative position fails too), copies the source pixels (and blend bytes)
// of those positions side by side into a row, at the positions' own indices,
// and lists the runs of positions inside. The row loops then draw each run
// as an unscaled row. SSE2 tests four positions at once and copies their
// pixels one by one; AVX2 tests eight and loads them with vector gathers.
#pragma once

#include "engine/softrender/fixed_point.h"
#include "engine/softrender/pixel_rules.h"
#include "engine/softrender/simd_common.h"

#include <cstring>

namespace softrender {

// One image a draw samples: its rows, and for vector gathers its first
// pixel, pitch and width.
struct SampledImage {
  const uint8_t* const* rows = nullptr;
  const uint8_t* pixels = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
};

// Where a draw samples: the source, and the blend image (rows null without).
struct AffineSource {
  SampledImage image, blend;
  uint32_t limitU = 0, limitV = 0;  // the source's width and height, 14.18
};

// Gathers the count positions from (u, v) on: pixels of step bytes to out
// at step * i (blend bytes to outBlend at i) for the positions i inside the
// source. out and outBlend have room for 32 bytes past the count's pixels,
// which the gather may overwrite. Writes the runs of inside positions to
// runs as start, end pairs (room for count + 2 ints) and returns how many
// runs there are.
using AffineGather = int (*)(const AffineSource& s, uint32_t u, uint32_t v, uint32_t du, uint32_t dv, int count,
                             uint8_t* out, uint8_t* outBlend, int32_t* runs);

// The gather of a draw, chosen once: AVX2 when the processor has it and the
// images suit it, else SSE2; nullptr where neither is built (the walk then
// goes one pixel at a time).
AffineGather ChooseAffineGather(int step, const AffineSource& source);

// The AVX2 gather of step-byte pixels, or nullptr (no AVX2, or switched off).
AffineGather Avx2AffineGather(int step, bool blend);

// Slack the gathers may write past a row's pixels.
constexpr int kGatherSlack = 32;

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

// The source's rows and bounds held apart from the record, so that the
// stores of a gather (bytes, which may alias anything) do not make the
// compiler read them again.
struct GatherRows {
  const uint8_t* const* rows;
  const uint8_t* const* blendRows;
  uint32_t limitU, limitV;
  explicit GatherRows(const AffineSource& s)
      : rows(s.image.rows), blendRows(s.blend.rows), limitU(s.limitU), limitV(s.limitV) {}
  bool Inside(uint32_t u, uint32_t v) const { return u < limitU && v < limitV; }
};

template <int Step, bool Blend>
inline void GatherOne(const GatherRows& s, uint32_t u, uint32_t v, uint8_t* out, uint8_t* outBlend, int i) {
  const uint32_t col = u >> kFixedShift, row = v >> kFixedShift;
  std::memcpy(out + i * Step, s.rows[row] + col * Step, Step);
  if constexpr (Blend) outBlend[i] = s.blendRows[row][col];
}

// Positions i to count - 1, one at a time.
template <int Step, bool Blend>
inline void GatherEach(const GatherRows& s, uint32_t u, uint32_t v, uint32_t du, uint32_t dv, int i, int count,
                       uint8_t* out, uint8_t* outBlend, RunList* list) {
  for (; i < count; ++i, u += du, v += dv) {
    if (s.Inside(u, v)) {
      list->Inside(i);
      GatherOne<Step, Blend>(s, u, v, out, outBlend, i);
    } else {
      list->Outside(i);
    }
  }
}

#if defined(__SSE2__)

// Four positions a step: their bounds tested at once; the pixels of the
// positions inside copied one by one, from the columns and rows the vector
// worked out.
template <int Step, bool Blend>
int GatherSse2(const AffineSource& source, uint32_t u, uint32_t v, uint32_t du, uint32_t dv, int count, uint8_t* out,
               uint8_t* outBlend, int32_t* runs) {
  const GatherRows s(source);
  RunList list(runs);
  // Unsigned comparison as signed, with the top bits flipped.
  const __m128i flip = _mm_set1_epi32(INT32_MIN);
  const __m128i limitU = simd::Words(s.limitU ^ 0x80000000u);
  const __m128i limitV = simd::Words(s.limitV ^ 0x80000000u);
  const __m128i offU = _mm_setr_epi32(0, static_cast<int>(du), static_cast<int>(2 * du), static_cast<int>(3 * du));
  const __m128i offV = _mm_setr_epi32(0, static_cast<int>(dv), static_cast<int>(2 * dv), static_cast<int>(3 * dv));
  alignas(16) uint32_t col[4], row[4];
  int i = 0;
  for (; i + 4 <= count; i += 4, u += 4 * du, v += 4 * dv) {
    const __m128i pu = _mm_add_epi32(simd::Words(u), offU), pv = _mm_add_epi32(simd::Words(v), offV);
    const __m128i inside = _mm_and_si128(_mm_cmplt_epi32(_mm_xor_si128(pu, flip), limitU),
                                         _mm_cmplt_epi32(_mm_xor_si128(pv, flip), limitV));
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(inside));
    if (mask == 0) {
      list.Outside(i);
      continue;
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(col), _mm_srli_epi32(pu, kFixedShift));
    _mm_store_si128(reinterpret_cast<__m128i*>(row), _mm_srli_epi32(pv, kFixedShift));
    auto copy = [&](int k) {
      std::memcpy(out + (i + k) * Step, s.rows[row[k]] + col[k] * Step, Step);
      if constexpr (Blend) outBlend[i + k] = s.blendRows[row[k]][col[k]];
    };
    if (mask == 15) {
      list.Inside(i);
      copy(0), copy(1), copy(2), copy(3);
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      if (mask & (1 << k)) {
        list.Inside(i + k);
        copy(k);
      } else {
        list.Outside(i + k);
      }
    }
  }
  GatherEach<Step, Blend>(s, u, v, du, dv, i, count, out, outBlend, &list);
  return list.Finish(count);
}

#endif

}  // namespace softrender
