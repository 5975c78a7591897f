// The triangle walk of the states the specialised loop leaves out (several
// stages, Gouraud shading, two coordinate sets, any operation or argument):
// each pixel goes through the same stage chain and write as in the reference
// walk, but each row's covered pixels are found at once, and the edge values
// and every textured stage's texel position are stepped along the row in
// exact integers instead of being worked out again at each pixel.
#include "platform/d3d/d3d_raster_internal.h"
#include "platform/d3d/d3d_raster_pixel.h"
#include "platform/d3d/d3d_raster_row.h"

#include <cstdint>

void FillRasterTriangleGeneral(const RasterContext& dc, const RasterTriangle& t, const RasterVertex& first) {
  const RasterState& state = dc.state;
  int64_t stepEdge[3];
  RasterEdgeSteps(t, stepEdge);
  // The stages up to the first disabled one; for each textured one its
  // vertices' texel positions by axis.
  int stages = 0;
  bool textured[4] = {};
  int64_t vertexPos[4][2][3] = {};
  for (; stages < 4 && state.stages[stages].colorOp != D3DTOP_DISABLE; ++stages) {
    const RasterStage& stage = state.stages[stages];
    textured[stages] = dc.textured && stage.texture;
    if (!textured[stages]) continue;
    const int set = stage.texCoordIndex == 1 ? 1 : 0;
    const int size[2] = {stage.texture->surface.width, stage.texture->surface.height};
    for (int axis = 0; axis < 2; ++axis)
      for (int i = 0; i < 3; ++i) vertexPos[stages][axis][i] = VertexTexelPosition(t.v[i]->uv[set][axis], size[axis]);
  }
  const bool depth = state.zEnable && dc.target.depth.pixels;
  // The two factor pairs most draws use blend without the choice of factors
  // per channel.
  const bool blendPair = SourceAlphaBlendPair(state), addPair = state.destBlend == D3DBLEND_ONE;
  auto blend = [&](uint32_t source, uint32_t dest) {
    return blendPair ? BlendBySourceAlpha(source, dest, addPair) : BlendPixel(state, source, dest);
  };
  uint32_t diffuse = 0, specular = 0;
  if (dc.flat) {
    diffuse = JoinRasterColor(first.diffuse);
    specular = JoinRasterColor(first.specular);
  }

  for (int64_t y = t.top; y <= t.bottom; ++y) {
    int64_t left = t.left, right = t.right;
    if (!RasterCoveredSpan(t, stepEdge, y, &left, &right)) continue;
    int64_t e[3] = {RasterEdge(t, 0, left, y), RasterEdge(t, 1, left, y), RasterEdge(t, 2, left, y)};
    SteppedPosition position[4][2];
    for (int s = 0; s < stages; ++s)
      if (textured[s])
        for (int axis = 0; axis < 2; ++axis)
          position[s][axis] = StartRasterPosition(t, vertexPos[s][axis], e, stepEdge, left == right);
    for (int64_t x = left; x <= right; ++x) {
      int64_t at[4][2] = {};
      for (int s = 0; s < stages; ++s) {
        if (!textured[s]) continue;
        for (int axis = 0; axis < 2; ++axis) {
          at[s][axis] = position[s][axis].quotient;
          position[s][axis].Advance();
        }
      }
      if (!dc.flat) InterpolateRasterColors(dc, t.v, e, first, &diffuse, &specular);
      uint32_t source;
      if (CombineStagesAt(state, diffuse, specular, dc.textured ? at : nullptr, &source))
        WritePixelBlendedBy(state, dc.target, static_cast<int>(x), static_cast<int>(y),
                            depth ? InterpolateRasterDepth(t.v, e) : 0.0, source, blend);
      for (int k = 0; k < 3; ++k) e[k] += stepEdge[k];
    }
  }
}
