// AVX2 row loops for plain sources without blend image, 16-bit and 32-bit:
// every mode, shortcut, bright colour and transparency, and the 16-bit
// paired add and subtract. A draw asks for its loop once, when its kernel
// (or pair walk) is made; the answer is nullptr when the processor has no
// AVX2 or the leaf has no such loop, and the SSE2 loops run instead.
// The loops live in avx2_rows.cpp only, which builds the generic rules of
// simd_rules.h for AVX2 on lane sets of its own.
#pragma once

#include "engine/softrender/pixel_rules.h"

#include <cstdint>

namespace softrender {

// Draws the first pixels of a row as Kernel::Visit would (for the pairs: as
// the pair walk would, from the row's left end); returns their count: the
// whole row of 32-bit pixels, all 16-bit pixels but an odd last one.
using WideRow = int (*)(uint8_t* d, const uint8_t* s, int width, const BlendContext& c);

// The row of a plain-source leaf: wide for 32-bit pixels, the draw's
// transparency, bright colour, mode and shortcut.
WideRow Avx2PlainRow(bool wide, bool trans, bool bright, int mode, Shortcut op);

// The 16-bit paired add (add) or subtract of a plain source.
WideRow Avx2PlainPairs16(bool add, bool trans);

// Lets tests run the SSE2 loops on a processor with AVX2 (allowed = false)
// and switch back. Allowed by default.
void AllowSoftAvx2Rows(bool allowed);

// True when the processor has AVX2 and the AVX2 loops are allowed: the turned
// blit and the rasteriser choose their AVX2 gathers by it, under the same switch.
bool SoftAvx2Enabled();

}  // namespace softrender
