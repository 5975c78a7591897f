// A plain per-pixel reference of the software renderer's rules, written from
// their field-by-field definitions (no packed tricks, no tables but the blend
// graph weights), and of the unscaled, scaled and turned walks and the
// triangle rasteriser. Every specialised loop is compared with it.
#pragma once

#include "engine/graphics/graphs/memimg.h"
#include "engine/softrender/softrender.h"

#include <cstdint>
#include <optional>

namespace ref {

// --- Named operations, field by field.
uint32_t Product(uint32_t f, uint32_t c);                   // floor(f c / 255)
uint32_t Mix(int64_t d, int64_t x, int64_t k, int n);       // d + floor((x - d) k / 2^n)
uint32_t PackedAddSat(uint32_t d, uint32_t y, bool merge);  // merge false: the NoMerge form
uint32_t PackedSubSat(uint32_t d, uint32_t y);
uint32_t HalfMix(uint32_t s, uint32_t d);
uint32_t ByteSatAdd(uint32_t d, uint32_t s);
uint32_t ByteSatSub(uint32_t d, uint32_t s);
uint32_t DeltaMix(int d, int x, int p);  // d + p (x - d) / 255 truncated toward zero
uint32_t Lerp64Mix(uint32_t s, uint32_t d, int m);
uint32_t HalfMix16(uint32_t s, uint32_t d);
uint32_t PackedAddSat16(uint32_t d, uint32_t y, bool merge);
uint32_t PackedSubSat16(uint32_t d, uint32_t y);
// The right pixel of a pair; left is the pair's left pixel (d and y).
uint32_t PairAddRight16(uint32_t d, uint32_t y, uint32_t leftD, uint32_t leftY);
uint32_t PairSubRight16(uint32_t d, uint32_t y, uint32_t leftD, uint32_t leftY);

// Which of the optional rules a geometry takes.
enum class Geometry {
  UnscaledClipped,   // copy shortcut for alpha sources and the p = 128 / 255 shortcuts
  UnscaledRunTable,  // the table only
  Scaled,            // the table, and the subtract shortcut's packed-byte form
  Turned,            // the table only: the turned blit and the triangles
};

struct DrawState {
  int mode = 0;
  int param = 0;
  uint32_t bright = 0xFFFFFF;
  bool mmx = false;
  IntRect area = {0, 0, 0, 0};
};

enum class Select { ByValue, Opaque, Translucent };  // run-table kinds force the choice

// One destination pixel: the new value, or nothing when it is left alone.
// color: the source colour word (palette entry resolved); index: the palette
// index; alpha: the cell's alpha; weight: the blend-graph weight or -1.
std::optional<uint32_t> Pixel(const DrawState& st, Geometry g, bool wide, int kind, bool transparent,
                              uint32_t transparentColor, uint32_t color, uint32_t index, uint32_t alpha, int weight,
                              uint32_t d, Select select = Select::ByValue);

// Source kinds as ints, so tests can loop over them.
constexpr int kPlain = 0, kAlpha = 1, kPalette = 2;

// The reference walks. They read GraphicsState and SoftMmxFlag as the blits do.
void BlitUnscaled(MEMIMG* dest, const MEMIMG& src, int x, int y, int transparent, const MEMIMG* blend);
void BlitScaled(MEMIMG* dest, const MEMIMG& src, const int32_t corners[4], int transparent, const MEMIMG* blend);

// The turned blit: every pixel of the turned image's box mapped back from the
// start values at the box's left edge, r rows and c columns on.
void BlitRotated(MEMIMG* dest, const MEMIMG& src, int x, int y, float angle, float scale, int transparent, int turn,
                 const MEMIMG* blend);
// The triangle rasteriser: the edge walk row by row, every pixel's texel
// position evaluated from the plane. src null: the flat colour.
void RasterTriangle(MEMIMG* dest, const MEMIMG* src, const TexturedTriangle& triangle, int transparent,
                    const MEMIMG* blend, uint32_t flatColor);
void RasterQuad(MEMIMG* dest, const MEMIMG& src, const int32_t corners[8], int transparent, const MEMIMG* blend);

// Source column (row) shown by destination pixel i of an axis of size
// destination pixels over sourceSize, the first visible pixel being `first`.
int ScaledColumn(int64_t i, int64_t first, int64_t size, int64_t sourceSize, bool advanceBelowZeroOnly);

}  // namespace ref
