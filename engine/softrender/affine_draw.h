// What the turned blit and the triangle rasteriser share around their walk:
// the row tables of the source and blend image, sized per image, the scratch
// rows of the gathers, and the case tree of their leaves. Their leaves apply
// the blend rules' table in every case: none of the blits' shortcuts (no
// alpha-source copy, no half mix or 64-step mix, no paired or merge-free add,
// no packed-byte loops).
#pragma once

#include "engine/softrender/affine_walk.h"
#include "engine/softrender/draw_state.h"

namespace softrender {

// Sets a's source, gather, loop shape and scratch rows for a draw of src
// (blendImage or null) with the steps du, dv and spans of at most maxSpan
// pixels. The tables and rows are static, grown to the largest image and
// span drawn so far: not reentrant.
void PrepareAffineSource(const MEMIMG& src, const MEMIMG* blendImage, uint32_t du, uint32_t dv, int maxSpan,
                         AffineArgs* a);

// Draws the spans of a by the rule of the leaf (pixel width, source kind,
// transparency, blend image, bright colour, mode).
void DrawAffineSpans(const Leaf& leaf, const BlendContext& c, const AffineArgs& a);

}  // namespace softrender
