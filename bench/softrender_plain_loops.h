// The benchmark's draws and their plain loops: each draw's per-pixel formula
// written one pixel a step as straightforward C++ (products computed, not
// looked up in the blend tables) and left to the compiler at -O3. They are
// the anchors the software renderer's loops are measured against; for the
// benchmark's images they give the renderer's pixels bit for bit, which the
// benchmark checks before it times anything.
#pragma once

#include <cstdint>

namespace softbench {

constexpr int kWidth = 640, kHeight = 480;

enum Op { kCopy, kBlend128, kBlend100, kAdd, kSubtract, kMultiply, kScaled2x };
enum Variant { kPlainDraw = 0, kBright = 1, kTransparent = 2, kBrightTransparent = 3 };

// Mode and parameter of each Op, and the bright colour of the bright variants.
inline constexpr int kOpModes[] = {0, 1, 1, 2, 3, 4, 0};
inline constexpr int kOpParams[] = {255, 128, 100, 255, 255, 255, 255};
inline constexpr uint32_t kBrightColor = 0x80C0FF;

struct PlainDraw {
  bool wide;  // 32-bit pixels, else 16-bit 5:6:5
  Op op;
  Variant variant;
  uint32_t param;   // the blend parameter
  uint32_t bright;  // the bright colour (bright variants)
  uint32_t key;     // the transparent colour (transparent variants)
};

// Draws src over dst, kWidth x kHeight pixels in rows without padding; the
// scaled op reads a (kWidth / 2) x (kHeight / 2) source and doubles it.
// avx2: the loops built for AVX2 (only where HasAvx2PlainLoops), else those
// built for the x86-64 baseline.
void DrawPlainLoop(const PlainDraw& draw, bool avx2, uint8_t* dst, const uint8_t* src);
bool HasAvx2PlainLoops();

}  // namespace softbench
