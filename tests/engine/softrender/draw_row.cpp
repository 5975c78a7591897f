/*
 * Draws a one-row example through the engine and reads the result back. The source, optional
 * weights and destination are built from the given lists, one of the blit routes draws them, and
 * the first destination row is returned. The source list sets the row length, so the destination
 * list needs at least as many entries.
 */
#include "tests/engine/softrender/draw_row.h"

#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "engine/softrender/softrender.h"

#include <cstring>

namespace softtest {

std::vector<uint32_t> DrawRow(const RowDraw& draw) {
  const int n = static_cast<int>(draw.src.size());
  const bool runTable = draw.geometry == Geometry::RunTable;
  const int destHeight = draw.geometry == Geometry::Scaled ? 2 : 1;
  ResetDrawState(n, destHeight);
  SetBlend(draw.mode, draw.param, draw.bright, draw.mmx);

  auto src = MakeImage(n, 1, draw.type, draw.kind, runTable, draw.transparent);
  for (int i = 0; i < n; ++i) {
    if (draw.kind == kPalette) {
      // Pixel i gets index i and entry i gets the colour, so a palette source shows the same list
      // as a plain one.
      std::memcpy(src->m.palette + i * (draw.type == 1 ? 4 : 2), &draw.src[i], draw.type == 1 ? 4 : 2);
      SetPixel(&src->m, i, 0, static_cast<uint32_t>(i));
    } else {
      SetPixel(&src->m, i, 0, draw.src[i]);
    }
  }
  // The table describes the pixels, so it is built after they are set.
  if (runTable) BuildMemImgRunTable(&src->m);
  auto blend = MakeImage(n, 1, 2);
  if (draw.weight >= 0) {
    // Every blend pixel is 7, so this one global table entry gives the whole row its weight.
    BlendGraphWeights[7] = static_cast<uint8_t>(draw.weight);
    std::memset(blend->m.pixels, 7, static_cast<size_t>(n));
  }
  const MEMIMG* blendImage = draw.weight >= 0 ? &blend->m : nullptr;

  auto dest = MakeImage(n, destHeight, draw.type);
  for (int i = 0; i < n; ++i)
    for (int y = 0; y < destHeight; ++y) SetPixel(&dest->m, i, y, draw.dst[i]);
  const int trans = runTable ? 1 : draw.trans;
  if (draw.geometry == Geometry::Scaled) {
    const int32_t corners[4] = {0, 0, n, 2};
    BlitSoftImageScaled(&dest->m, &src->m, corners, trans, blendImage);
  } else {
    BlitSoftImage(&dest->m, &src->m, 0, 0, trans, blendImage);
  }
  std::vector<uint32_t> out(n);
  for (int i = 0; i < n; ++i) out[i] = GetPixel(dest->m, i, 0);
  return out;
}

}  // namespace softtest
