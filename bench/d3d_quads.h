// Textured quads as the 3D device draws graphs: six pre-transformed
// vertices of format 0x144 per quad and the states of an untinted draw.
#pragma once

#include "platform/d3d/d3d_raster.h"

#include <cstdint>
#include <vector>

namespace d3dbench {

struct Vertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(Vertex) == 28);

// The quad over (l, t)-(r, b) showing the whole texture, in the order
// top-left, top-right, bottom-left, bottom-right, bottom-left, top-right; the
// colour goes into the first vertex of each triangle (flat shading).
inline void AddQuad(std::vector<Vertex>& v, float l, float t, float r, float b, uint32_t diffuse) {
  const Vertex tl{l, t, 0.2f, 1, diffuse, 0, 0}, tr{r, t, 0.2f, 1, 0, 1, 0}, bl{l, b, 0.2f, 1, 0, 0, 1},
      br{r, b, 0.2f, 1, diffuse, 1, 1};
  for (const Vertex& corner : {tl, tr, bl, br, bl, tr}) v.push_back(corner);
}

// Stage 0 selects the texture colour and the diffuse alpha, clamped
// addressing, flat shading, no culling, the viewport the whole target.
inline RasterState TexturedQuadState(const RasterTexture* texture, int width, int height) {
  RasterState s;
  s.stages[0] = {.colorOp = D3DTOP_SELECTARG1,
                 .colorArg1 = D3DTA_TEXTURE,
                 .alphaOp = D3DTOP_SELECTARG2,
                 .alphaArg2 = D3DTA_DIFFUSE,
                 .address = D3DTADDRESS_CLAMP,
                 .texture = texture};
  s.shadeMode = D3DSHADE_FLAT;
  s.cullMode = D3DCULL_NONE;
  s.viewportWidth = width;
  s.viewportHeight = height;
  return s;
}

}  // namespace d3dbench
