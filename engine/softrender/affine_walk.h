// The pixel walk of the turned blit and the triangle rasteriser: spans, rows
// of destination pixels whose source position moves by the draw's steps
// from pixel to pixel. A position outside the source leaves its pixel
// alone. Three loop shapes, chosen per draw and span:
// - side by side: steps of exactly one source pixel along the row and none
//   down it (an upright unscaled mapping), where the positions inside the
//   source are neighbours in it and are drawn straight as unscaled rows (a
//   plain copy of rows that follow each other in both images as one move);
// - gathered: spans of four pixels or more with a row loop are gathered
//   (affine_gather.h) and each run of positions inside is drawn by the row
//   loops; a plain copy gathers straight into the destination;
// - one pixel at a time: test, read, draw.
// Every shape computes each pixel as Kernel::Visit does, bit for bit.
#pragma once

#include "engine/softrender/affine_gather.h"
#include "engine/softrender/dispatch.h"

#include <algorithm>

namespace softrender {

// count destination pixels from (x, y) rightwards; the first shows the
// source position (u, v), 14.18.
struct AffineSpan {
  int32_t x, y;
  int32_t count;
  uint32_t u, v;
};

struct AffineArgs {
  uint8_t* dst = nullptr;  // destination pixel (0, 0)
  intptr_t dstPitch = 0;
  const AffineSpan* spans = nullptr;
  int spanCount = 0;
  uint32_t du = 0, dv = 0;  // position steps per pixel to the right
  AffineSource source;
  AffineGather gather = nullptr;  // nullptr: one pixel at a time
  bool sideBySide = false;        // du one source pixel, dv 0
  uint8_t* gathered = nullptr;    // room for the longest span's pixels
  uint8_t* gatheredBlend = nullptr;
  int32_t* runs = nullptr;  // room for the longest span's count + 2
};

// Spans shorter than this go one pixel at a time.
constexpr int kGatherMinimum = 4;

// A plain copy of the same pixel size: the source bytes are the new pixels.
template <class K>
constexpr bool kStraightCopy = K::kPureCopy&& K::kSourceStep == K::kDestStep;

// count pixels from source row position s (and blend bytes m) side by side.
template <class K>
inline void DrawUnscaledRow(const K& k, uint8_t* d, const uint8_t* s, const uint8_t* m, int count) {
  if constexpr (kStraightCopy<K>) {
    std::memmove(d, s, static_cast<size_t>(count) * K::kDestStep);
  } else {
    for (int i = k.RowPrefix(d, s, m, count); i < count; ++i)
      k.Visit(d + i * K::kDestStep, s + i * K::kSourceStep, K::kBlend ? m + i : nullptr);
  }
}

// The block moves of plain copies, joined while each continues the last in
// both images (rows that follow each other in memory become one move).
class BlockCopy {
public:
  void Add(uint8_t* d, const uint8_t* s, size_t bytes) {
    if (bytes_ > 0 && d == d_ + bytes_ && s == s_ + bytes_) {
      bytes_ += bytes;
      return;
    }
    Flush();
    d_ = d, s_ = s, bytes_ = bytes;
  }
  void Flush() {
    if (bytes_ > 0) std::memmove(d_, s_, bytes_);
    bytes_ = 0;
  }

private:
  uint8_t* d_ = nullptr;
  const uint8_t* s_ = nullptr;
  size_t bytes_ = 0;
};

template <class K>
void DrawSpanOneByOne(const K& k, const AffineArgs& a, uint8_t* d, const AffineSpan& span) {
  const GatherRows s(a.source);
  const uint32_t du = a.du, dv = a.dv;
  uint32_t u = span.u, v = span.v;
  for (int i = 0; i < span.count; ++i, d += K::kDestStep, u += du, v += dv) {
    if (!s.Inside(u, v)) continue;
    const uint32_t col = u >> kFixedShift, row = v >> kFixedShift;
    k.Visit(d, s.rows[row] + col * K::kSourceStep, K::kBlend ? s.blendRows[row] + col : nullptr);
  }
}

template <class K>
void DrawSpanSideBySide(const K& k, const AffineArgs& a, uint8_t* d, const AffineSpan& span, BlockCopy* block) {
  const GatherRows s(a.source);
  if (span.v >= s.limitV) return;
  const uint32_t row = span.v >> kFixedShift;
  uint32_t u = span.u;
  int i = 0;
  while (i < span.count) {
    const int left = span.count - i;
    if (u < s.limitU) {
      const int run = static_cast<int>(std::min<uint32_t>(left, (s.limitU - u + kFixedOne - 1) >> kFixedShift));
      const uint32_t col = u >> kFixedShift;
      if constexpr (kStraightCopy<K>) {
        block->Add(d + i * K::kDestStep, s.rows[row] + col * K::kSourceStep, static_cast<size_t>(run) * K::kDestStep);
      } else {
        DrawUnscaledRow(k, d + i * K::kDestStep, s.rows[row] + col * K::kSourceStep,
                        K::kBlend ? s.blendRows[row] + col : nullptr, run);
      }
      i += run;
      u += static_cast<uint32_t>(run) << kFixedShift;
    } else {
      // Further on the position wraps round to the source's first column.
      const uint64_t toWrap = ((uint64_t{1} << 32) - u + kFixedOne - 1) >> kFixedShift;
      if (toWrap >= static_cast<uint64_t>(left)) return;
      i += static_cast<int>(toWrap);
      u += static_cast<uint32_t>(toWrap) << kFixedShift;
    }
  }
}

template <class K>
void DrawSpanGathered(const K& k, const AffineArgs& a, uint8_t* d, const AffineSpan& span) {
  uint8_t* out = kStraightCopy<K> ? d : a.gathered;
  const int runs = a.gather(a.source, span.u, span.v, a.du, a.dv, span.count, out, a.gatheredBlend, a.runs);
  if constexpr (!kStraightCopy<K>) {
    for (int r = 0; r < runs; ++r) {
      const int first = a.runs[2 * r], end = a.runs[2 * r + 1];
      DrawUnscaledRow(k, d + first * K::kDestStep, a.gathered + first * K::kSourceStep,
                      K::kBlend ? a.gatheredBlend + first : nullptr, end - first);
    }
  }
}

struct AffineWalk {
  static constexpr bool kUsesTrans = true;
  template <class K>
  static void Run(const K& k, const AffineArgs& a) {
    BlockCopy block;
    for (int i = 0; i < a.spanCount; ++i) {
      const AffineSpan& span = a.spans[i];
      uint8_t* d = a.dst + span.y * a.dstPitch + intptr_t{span.x} * K::kDestStep;
      if (a.sideBySide)
        DrawSpanSideBySide(k, a, d, span, &block);
      else if (K::kHasRowLoop && a.gather != nullptr && span.count >= kGatherMinimum)
        DrawSpanGathered(k, a, d, span);
      else
        DrawSpanOneByOne(k, a, d, span);
    }
    block.Flush();
  }
};

}  // namespace softrender
