// Small generated images and draw-state set-up for the renderer tests.
#pragma once

#include "engine/graphics/graphs/memimg.h"
#include "engine/softrender/avx2_rows.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace softtest {

constexpr int kPlain = 0, kAlpha = 1, kPalette = 2;

// A MEMIMG released when it goes out of scope.
struct Image {
  MEMIMG m{};
  Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image() { ReleaseMemImg(&m); }
};

// pitch -1: rows rounded up to 16 bytes; packed: rows without a gap.
std::unique_ptr<Image> MakeImage(int width, int height, int type, int kind = kPlain, bool runTable = false,
                                 uint32_t transparent = 0, bool packed = false);

// A transparent colour for a source of that type and kind: mostly one its
// pixels can hold (an index, a 16-bit or 32-bit colour), now and then one
// they cannot.
uint32_t RandomTransparentColor(int type, int kind, std::mt19937* rng);

// Random pixels; about a quarter equal the transparent colour (or index), and
// alphas favour 0 and 255, in single pixels and in runs. A palette gets
// random entries.
void FillRandom(MEMIMG* image, std::mt19937* rng);

// The blend tables, a cleared draw state with the given area, blend graph
// weights from a random border and range.
void ResetDrawState(int areaWidth, int areaHeight);
void SetBlend(int mode, int param, uint32_t bright = 0xFFFFFF, int mmx = 0);

// Calls draw() with the AVX2 row loops allowed (where the processor has
// AVX2) and, when sse2Too, once more with the SSE2 loops only. Plain sources
// without blend image have both.
template <class F>
void WithEachRowLoopSet(bool sse2Too, F&& draw) {
  struct AllowAgain {
    ~AllowAgain() { softrender::AllowSoftAvx2Rows(true); }
  } allowAgain;
  draw();
  if (!sse2Too) return;
  softrender::AllowSoftAvx2Rows(false);
  draw();
}

uint32_t GetPixel(const MEMIMG& image, int x, int y);
void SetPixel(MEMIMG* image, int x, int y, uint32_t value);
void CopyPixels(const MEMIMG& from, MEMIMG* to);

// Empty when both images hold the same pixels, else the first difference.
std::string FirstDifference(const MEMIMG& a, const MEMIMG& b);

}  // namespace softtest
