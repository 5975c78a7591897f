// AVX2 row loops for 32-bit plain sources without blend image: the add and
// subtract families (the rule with and without bright colour, and the
// shortcuts at p = 255), eight pixels per vector. A draw asks for its loop
// once, when its kernel is made; the answer is nullptr when the processor
// has no AVX2 or the leaf has no such loop, and the SSE2 loops run instead.
// The loops themselves live in avx2_rows32.cpp only, compiled per function
// for AVX2, so no code shared with the SSE2 loops is built for AVX2.
#pragma once

#include "engine/softrender/pixel_rules.h"

#include <cstdint>

namespace softrender {

// Draws a whole row of width pixels as Kernel::Visit would; returns width.
using WideRow32 = int (*)(uint8_t* d, const uint8_t* s, int width, const BlendContext& c);

WideRow32 Avx2PlainRow32(bool trans, bool bright, int mode, Shortcut op);

// Lets tests run the SSE2 loops on a processor with AVX2 (allowed = false)
// and switch back. Allowed by default.
void AllowSoftAvx2Rows(bool allowed);

// True when the processor has AVX2 and the AVX2 loops are allowed: other
// geometries choose their AVX2 loops by it, under the same switch.
bool SoftAvx2Enabled();

}  // namespace softrender
