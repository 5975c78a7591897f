// The set-up of one triangle for the rasteriser, in 14.18 fixed point: the
// corners with half a pixel added, the two vertex orders, the texel plane,
// the edges and the scanline walk, which yields the spans in the draw area.
#pragma once

#include "engine/softrender/affine_walk.h"
#include "engine/softrender/softrender.h"

#include <vector>

namespace softrender {

// The texel position of destination pixel (x, y): (uA, vA) at (xA, yA),
// moving by (ux, vx) per column and (uy, vy) per row; 14.18, wrapping.
struct TexelPlane {
  int32_t xA = 0, yA = 0;
  int32_t uA = 0, vA = 0;
  int32_t ux = 0, uy = 0, vx = 0, vy = 0;
  uint32_t U(int32_t x, int32_t y) const;
  uint32_t V(int32_t x, int32_t y) const;
};

// Every screen and texel coordinate lies between -8192 and 8191.
bool TriangleInFixedRange(const TexturedTriangle& t);

// False when the triangle is refused (collinear or coincident corners, a
// texel step of 8192 or more per pixel, an edge without whole rows). Otherwise the plane, and in walk order the spans
// of the walked rows that lie in area, each cut to it (a row can come
// twice). Takes a triangle in the fixed-point range.
bool SetUpTriangle(const TexturedTriangle& t, const IntRect& area, TexelPlane* plane, std::vector<AffineSpan>* spans);

// The quad's quick test: the box of its four corners, widened by 2 to the
// left and top and by 4 to the right and bottom, meets area.
bool QuadBoxMeetsArea(const int32_t corners[8], const IntRect& area);

}  // namespace softrender
