// Pixel pieces the specialised loops share: raw reads and writes of one
// pixel of a format known at compile time, the stage operations of the plain
// set, and the blend of the two factor pairs most draws use.
#pragma once

#include "platform/d3d/d3d_raster_pixel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

inline uint32_t RasterChannel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// SELECTARG1, SELECTARG2 or MODULATE of one channel.
inline uint32_t CombineRasterChannel(DWORD op, uint32_t a, uint32_t b, int shift) {
  if (op == D3DTOP_SELECTARG1) return RasterChannel(a, shift);
  if (op == D3DTOP_SELECTARG2) return RasterChannel(b, shift);
  return RasterChannel(a, shift) * RasterChannel(b, shift) / 255;
}

template <RasterFormat kFormat>
uint32_t ReadRasterRaw(const uint8_t* row, int64_t x) {
  if constexpr (RasterBytesPerPixel(kFormat) == 4) {
    uint32_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
    return v;
  } else {
    uint16_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 2, 2);
    return v;
  }
}

template <RasterFormat kFormat>
void WriteRasterRaw(uint8_t* row, int64_t x, uint32_t raw) {
  if constexpr (RasterBytesPerPixel(kFormat) == 4) {
    std::memcpy(row + static_cast<size_t>(x) * 4, &raw, 4);
  } else {
    uint16_t v = static_cast<uint16_t>(raw);
    std::memcpy(row + static_cast<size_t>(x) * 2, &v, 2);
  }
}

// Stage 0 of the plain set at a pixel: TEXTURE reads the texel, DIFFUSE and
// CURRENT the flat diffuse colour.
inline uint32_t PlainStageResult(const RasterStage& stage, uint32_t texel, uint32_t diffuse) {
  auto pick = [&](DWORD arg) { return arg == D3DTA_TEXTURE ? texel : diffuse; };
  uint32_t c1 = pick(stage.colorArg1), c2 = pick(stage.colorArg2);
  uint32_t a1 = pick(stage.alphaArg1), a2 = pick(stage.alphaArg2);
  return CombineRasterChannel(stage.alphaOp, a1, a2, 24) << 24 | CombineRasterChannel(stage.colorOp, c1, c2, 16) << 16 |
         CombineRasterChannel(stage.colorOp, c1, c2, 8) << 8 | CombineRasterChannel(stage.colorOp, c1, c2, 0);
}

// SRCALPHA with INVSRCALPHA or with ONE, which BlendBySourceAlpha serves.
inline bool SourceAlphaBlendPair(const RasterState& state) {
  return state.srcBlend == D3DBLEND_SRCALPHA &&
         (state.destBlend == D3DBLEND_INVSRCALPHA || state.destBlend == D3DBLEND_ONE);
}

// The blend of SRCALPHA with INVSRCALPHA (alpha blend) or with ONE (add):
// BlendPixel's arithmetic without its per-channel choice of factors.
inline uint32_t BlendBySourceAlpha(uint32_t source, uint32_t dest, bool add) {
  uint32_t a = source >> 24, inverse = add ? 255 : 255 - a, out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min<uint32_t>((RasterChannel(source, shift) * a + RasterChannel(dest, shift) * inverse) / 255, 255)
           << shift;
  return out;
}
