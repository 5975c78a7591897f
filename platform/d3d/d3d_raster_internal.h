// What the rasteriser's primitive walk shares with its specialised loops: the
// decoded vertex, the draw context, the set-up of a triangle in fixed point,
// and the reference entry the tests compare the loops with.
#pragma once

#include "platform/d3d/d3d_raster.h"
#include "platform/d3d/d3d_raster_simd_texels.h"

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

struct RasterRowChoice;

struct RasterContext {
  const RasterState& state;
  const RasterTarget& target;
  RasterClip clip;
  bool textured;
  bool flat;
  bool fast;  // the batch's state has a specialised triangle loop
  // The straight rows chosen for the batch, kept from one rectangle to the
  // next (null: chosen for each).
  RasterRowChoice* rows = nullptr;
  // Triangles outside the specialised loop's set take the general loop
  // (false: the reference walk).
  bool general = false;
};

// Channels rounded to the nearest integer (halves up), clamped to 0..255.
uint32_t JoinRasterColor(const double* channels);

// The diffuse and specular colours at a point given by the three edge values
// e (the flat colours from first), and the depth there.
void InterpolateRasterColors(const RasterContext& dc, const RasterVertex* const v[3], const int64_t e[3],
                             const RasterVertex& first, uint32_t* diffuse, uint32_t* specular);
double InterpolateRasterDepth(const RasterVertex* const v[3], const int64_t e[3]);

struct RasterFixedPoint {
  int64_t x, y;  // in 1/256 pixel
};
// The vertex's position rounded to 1/256 pixel (inside the guard band).
RasterFixedPoint ToRasterFixed(double x, double y);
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

// A texel position along a row: value = quotient + remainder / divisor, with
// 0 <= remainder < divisor, stepped by a fixed amount per pixel.
struct SteppedPosition {
  int64_t quotient, remainder, stepQuotient, stepRemainder, divisor;
  void Start(__int128 numerator, __int128 step, int64_t sum) {
    divisor = sum;
    Split(numerator, &quotient, &remainder);
    Split(step, &stepQuotient, &stepRemainder);
  }
  void Advance() {
    quotient += stepQuotient;
    remainder += stepRemainder;
    if (remainder >= divisor) {
      remainder -= divisor;
      ++quotient;
    }
  }

private:
  void Split(__int128 value, int64_t* q, int64_t* r) const {
    // The same floor division in 64 bits where the value fits, as it does for
    // every draw of a usual size: 128-bit division is slow.
    if (value >= INT64_MIN && value <= INT64_MAX) {
      int64_t narrow = static_cast<int64_t>(value);
      *q = narrow / divisor - (narrow % divisor != 0 && narrow < 0);
      *r = narrow - *q * divisor;
      return;
    }
    __int128 whole = value / divisor;
    if (value % divisor != 0 && value < 0) --whole;
    *q = static_cast<int64_t>(whole);
    *r = static_cast<int64_t>(value - whole * divisor);
  }
};

// How each edge function changes per pixel to the right.
void RasterEdgeSteps(const RasterTriangle& t, int64_t stepEdge[3]);
// The pixels of row y inside the triangle, narrowed from [*first, *last];
// false when none is.
bool RasterCoveredSpan(const RasterTriangle& t, const int64_t stepEdge[3], int64_t y, int64_t* first, int64_t* last);
// The texel position along a row of the set's coordinate whose vertex
// positions (VertexTexelPosition) are vertexPos, from the edge values e at
// pixel first; step 0 for a row of one pixel, whose step a sliver may push
// beyond 64 bits.
SteppedPosition StartRasterPosition(const RasterTriangle& t, const int64_t vertexPos[3], const int64_t e[3],
                                    const int64_t stepEdge[3], bool onePixel);

// The general loop, for every other state: the reference walk's pixels, each row's
// covered span found at once, the edge values and the texel positions
// stepped along it.
void FillRasterTriangleGeneral(const RasterContext& dc, const RasterTriangle& t, const RasterVertex& first);

// The specialised loop: flat shading, stage 0 alone (point or bilinear
// sampling) with its arguments TEXTURE, DIFFUSE or CURRENT under SELECTARG1,
// SELECTARG2 or MODULATE, vertex format 0x44 or 0x144.
bool FastRasterLoopApplies(const RasterState& state, DWORD fvf);
void FillRasterTriangleFast(const RasterContext& dc, const RasterTriangle& t, const RasterVertex& first);

// Pixels left to right - 1 and top to bottom - 1; the texel of pixel (x, y)
// is (x + texelX, y + texelY).
struct RasterPixelRectangle {
  int64_t left, top, right, bottom;
  int64_t texelX, texelY;
};

// The straight rows' loop for a state and diffuse colour, with the plan of
// its SIMD rows (when simd); made is false until the first choice.
struct RasterRowChoice {
  using Fill = void (*)(const RasterContext&, const RasterPixelRectangle&, const RasterRowChoice&);
  bool made = false;
  uint32_t diffuse = 0;
  Fill fill = nullptr;
  bool simd = false;
  RasterTexelPlan plan{};
  RasterTexelRows texelRows = nullptr;  // the AVX2 rows; null: the SSE2 rows
  RasterRows565 rows565 = nullptr;      // likewise
};

// The plan of the texel rows for stage 0 and the flat diffuse colour: the
// colour the texel's, an alpha the plan can form (the texel's, times the
// diffuse alpha, or a constant), no blend or a source-alpha pair. False
// where the state needs the per-pixel operations.
bool PlanRasterTexelRows(const RasterState& state, const RasterRowKey& key, uint32_t diffuse, RasterTexelPlan* plan);

// What the straight rows read of two listed triangles: the six positions in
// fixed point, the texture coordinates of stage 0's set, and the flat colours
// of the two triangles (their first vertices').
struct RasterQuad {
  RasterFixedPoint p[6];
  double u[6], v[6];
  uint32_t diffuse, secondDiffuse;
};
// FillRasterRectangleFast on a quad so read.
bool FillRasterQuadFast(const RasterContext& dc, const RasterQuad& q);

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
