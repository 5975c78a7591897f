// What the rasteriser's primitive walk shares with its specialised loops: the
// decoded vertex, the draw context, the set-up of a triangle in fixed point,
// and the reference entry the tests compare the loops with.
#pragma once

#include "platform/d3d_raster.h"

#include <cstdint>

struct RasterVertex {
  double x, y, z;
  double diffuse[4], specular[4];  // channels b, g, r, a
  double uv[2][2];
};

// Pixels that may be written: the viewport within the target.
struct RasterClip {
  int left, top, right, bottom;  // right and bottom excluded
};

struct RasterContext {
  const RasterState& state;
  const RasterTarget& target;
  RasterClip clip;
  bool textured;
  bool flat;
  bool fast;  // the batch's state has a specialised triangle loop
};

// Channels rounded to the nearest integer (halves up), clamped to 0..255.
uint32_t JoinRasterColor(const double* channels);

struct RasterFixedPoint {
  int64_t x, y;  // in 1/256 pixel
};
// The vertex's position rounded to 1/256 pixel.
RasterFixedPoint ToRasterFixed(const RasterVertex& v);

// A triangle ready to fill: its vertices in clockwise order on the screen,
// their positions in fixed point, twice its area, which edges own the centres
// on them (edge k runs between the two vertices other than k), and the pixel
// rectangle to walk.
struct RasterTriangle {
  const RasterVertex* v[3];
  RasterFixedPoint p[3];
  int64_t area;
  bool owns[3];
  int64_t left, right, top, bottom;
};
// False when the triangle has no area or no pixel of the clip to walk.
bool SetUpRasterTriangle(const RasterContext& dc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                         RasterTriangle* t);
// The edge function of edge k at a pixel centre (x, y): positive inside.
int64_t RasterEdge(const RasterTriangle& t, int k, int64_t x, int64_t y);

// The specialised loop: flat shading, stage 0 alone (point or bilinear
// sampling) with its arguments TEXTURE, DIFFUSE or CURRENT under SELECTARG1,
// SELECTARG2 or MODULATE, vertex format 0x44 or 0x144.
bool FastRasterLoopApplies(const RasterState& state, DWORD fvf);
void FillRasterTriangleFast(const RasterContext& dc, const RasterTriangle& t, const RasterVertex& first);

// Two listed triangles (a, b, c and d, e, f, each drawn whole and not culled)
// of a batch that takes the specialised loop, when they make an upright
// rectangle, split along a diagonal, of one flat colour, untextured or
// point-sampled one texel per pixel inside the texture, without depth: drawn
// row by row with straight loops, as the triangles would draw. False (nothing
// drawn) otherwise.
bool FillRasterRectangleFast(const RasterContext& dc, const RasterVertex (&q)[6]);

// The draw entries with every triangle drawn by the reference walk.
HRESULT RasterDrawPrimitiveReference(const RasterState& state, const RasterTarget& target, D3DPRIMITIVETYPE type,
                                     DWORD fvf, const void* vertices, DWORD count);
