// The pixel walks of the image blits: the unscaled blit's clipped walk and
// run-table walk, the 16-bit paired add and subtract walk, and the scaled
// blit's walk over precomputed source columns and rows.
#pragma once

#include "engine/softrender/dispatch.h"
#include "engine/softrender/draw_state.h"
#include "engine/softrender/scaled_gather.h"

#include <cstddef>
#include <cstring>

namespace softrender {

// a + b with 32-bit wrapping, as the designed int arithmetic gives it.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A blend image must hold a byte for every source pixel.
inline bool BlendImageCovers(const MEMIMG& blend, const MEMIMG& src) {
  return blend.pixels != nullptr && blend.width >= src.width && blend.height >= src.height;
}

struct UnscaledArgs {
  uint8_t* dst = nullptr;  // first destination pixel of the clipped rectangle
  intptr_t dstPitch = 0;
  const uint8_t* src = nullptr;  // the source pixel drawn there
  intptr_t srcPitch = 0;
  const uint8_t* blend = nullptr;  // its blend-image byte
  intptr_t blendPitch = 0;
  int width = 0;
  int height = 0;
  const uint8_t* runTable = nullptr;
  size_t runTableSize = 0;
};

// H rows of W pixels, each selected by its value.
struct ClippedWalk {
  static constexpr bool kUsesTrans = true;
  template <class K>
  static void Run(const K& k, const UnscaledArgs& a) {
    for (int row = 0; row < a.height; ++row) {
      uint8_t* d = a.dst + row * a.dstPitch;
      const uint8_t* s = a.src + row * a.srcPitch;
      const uint8_t* m = nullptr;
      if constexpr (K::kBlend) m = a.blend + row * a.blendPitch;
      const int first = k.RowPrefix(d, s, m, a.width);
      d += first * K::kDestStep;
      s += first * K::kSourceStep;
      if constexpr (K::kBlend) m += first;
      for (int i = first; i < a.width; ++i) {
        k.Visit(d, s, m);
        d += K::kDestStep;
        s += K::kSourceStep;
        if constexpr (K::kBlend) ++m;
      }
    }
  }
};

// The whole source, its pixels selected by the run table: skip, opaque and
// translucent runs. A run never reaches past its row, and reading stops at
// the table's end, whatever the table holds.
struct RunTableWalk {
  static constexpr bool kUsesTrans = false;
  template <class K>
  static void Run(const K& k, const UnscaledArgs& a) {
    static_assert(!K::kTrans);
    const uint8_t* code = a.runTable;
    const uint8_t* const end = a.runTable + a.runTableSize;
    for (int row = 0; row < a.height; ++row) {
      uint8_t* d = a.dst + row * a.dstPitch;
      const uint8_t* s = a.src + row * a.srcPitch;
      const uint8_t* m = nullptr;
      if constexpr (K::kBlend) m = a.blend + row * a.blendPitch;
      int left = a.width;
      while (code < end) {
        const uint8_t b = *code++;
        const int kind = b >> 6;
        if (kind == 3) break;
        int n = (b & 63) + 1;
        if (n > left) n = left;
        left -= n;
        if (kind == kRunOpaque || (kind == kRunTranslucent && !K::kHasAlpha)) {
          // Without alpha a translucent run draws as an opaque one.
          for (int i = k.OpaqueRowPrefix(d, s, m, n); i < n; ++i)
            k.Opaque(d + i * K::kDestStep, s + i * K::kSourceStep, m + (K::kBlend ? i : 0));
        } else if (kind == kRunTranslucent) {
          // This walk's kernels have no transparency: Visit is Translucent.
          for (int i = k.RowPrefix(d, s, m, n); i < n; ++i)
            k.Translucent(d + i * K::kDestStep, s + i * K::kSourceStep, m + (K::kBlend ? i : 0));
        }
        d += n * K::kDestStep;
        s += n * K::kSourceStep;
        if constexpr (K::kBlend) m += n;
      }
    }
  }
};

// 16-bit add or subtract at p = 255 without factors or bright colour: pixels
// taken in pairs from the left edge of the clipped rectangle.
void PairWalk16(const Leaf& leaf, const BlendContext& c, const UnscaledArgs& a);

struct ScaledArgs {
  uint8_t* dst = nullptr;  // destination pixel (cl, ct)
  intptr_t dstPitch = 0;
  const uint8_t* src = nullptr;  // source pixel (0, 0)
  intptr_t srcPitch = 0;
  const uint8_t* blend = nullptr;  // blend-image byte (0, 0)
  intptr_t blendPitch = 0;
  int width = 0;                     // visible destination columns
  int height = 0;                    // visible destination rows
  const int32_t* columns = nullptr;  // source column of each visible column
  const int32_t* rows = nullptr;     // source row of each visible row
  uint8_t* gathered = nullptr;       // room for one row of width source pixels
  uint8_t* gatheredBlend = nullptr;  // and for their blend bytes
};

struct ScaledWalk {
  static constexpr bool kUsesTrans = true;
  template <class K>
  static void Run(const K& k, const ScaledArgs& a) {
    for (int row = 0; row < a.height; ++row) {
      uint8_t* d = a.dst + row * a.dstPitch;
      const bool sameSourceRow = row > 0 && a.rows[row] == a.rows[row - 1];
      if constexpr (K::kPureCopy) {
        // A row that shows the same source row as the one above is the same.
        if (sameSourceRow) {
          std::memcpy(d, d - a.dstPitch, static_cast<size_t>(a.width) * K::kDestStep);
          continue;
        }
      }
      const uint8_t* s = a.src + a.rows[row] * a.srcPitch;
      const uint8_t* m = K::kBlend ? a.blend + a.rows[row] * a.blendPitch : nullptr;
      if constexpr (K::kPureCopy && K::kSourceStep == K::kDestStep) {
        // A plain copy: the gathered pixels are the row.
        GatherColumns(d, s, a.columns, a.width, K::kSourceStep);
      } else if constexpr (K::kHasRowLoop) {
        // The row's source pixels (and blend bytes) side by side, then drawn
        // as an unscaled row.
        if (!sameSourceRow) {
          GatherColumns(a.gathered, s, a.columns, a.width, K::kSourceStep);
          if constexpr (K::kBlend) GatherColumns(a.gatheredBlend, m, a.columns, a.width, 1);
        }
        const uint8_t* gm = K::kBlend ? a.gatheredBlend : nullptr;
        for (int i = k.RowPrefix(d, a.gathered, gm, a.width); i < a.width; ++i)
          k.Visit(d + i * K::kDestStep, a.gathered + i * K::kSourceStep, K::kBlend ? gm + i : nullptr);
      } else {
        for (int i = 0; i < a.width; ++i) {
          const int32_t col = a.columns[i];
          k.Visit(d + i * K::kDestStep, s + col * K::kSourceStep, K::kBlend ? m + col : nullptr);
        }
      }
    }
  }
};

}  // namespace softrender
