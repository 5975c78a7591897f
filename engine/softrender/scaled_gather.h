// The scaled blit's source pixels for one destination row, side by side, so
// that the row is then drawn by the unscaled row loops.
#pragma once

#include "engine/softrender/pixel_rules.h"
#include "engine/softrender/simd_common.h"

namespace softrender {

// out[i] = the source pixel at columns[i] of the row, for count pixels of
// step bytes (4, 2, or 1 for palette indices).
inline void GatherColumns(uint8_t* out, const uint8_t* row, const int32_t* columns, int count, int step) {
  int i = 0;
  if (step == 4) {
#if defined(__SSE2__)
    // Whole vectors: one store per four pixels.
    for (; i + 4 <= count; i += 4) {
      const int32_t* c = columns + i;
      simd::Store(out + i * 4,
                  _mm_setr_epi32(static_cast<int>(Load32(row + c[0] * 4)), static_cast<int>(Load32(row + c[1] * 4)),
                                 static_cast<int>(Load32(row + c[2] * 4)), static_cast<int>(Load32(row + c[3] * 4))));
    }
#endif
    for (; i < count; ++i) Store32(out + i * 4, Load32(row + columns[i] * 4));
  } else if (step == 2) {
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
      const int32_t* c = columns + i;
      auto at = [&](int k) { return static_cast<short>(Load16(row + c[k] * 2)); };
      simd::Store(out + i * 2, _mm_setr_epi16(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)));
    }
#endif
    for (; i < count; ++i) Store16(out + i * 2, Load16(row + columns[i] * 2));
  } else {
    for (; i < count; ++i) out[i] = row[columns[i]];
  }
}

}  // namespace softrender
