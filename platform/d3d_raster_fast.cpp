// The specialised triangle loop: steps the edge functions and the texel
// positions along each row in exact integers (the texel position as a
// quotient and remainder of the reference's division), so every pixel gets
// what the reference walk gives it.
#include "platform/d3d_raster_internal.h"
#include "platform/d3d_raster_pixel.h"

namespace {

bool PlainOp(DWORD op) { return op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE; }
bool PlainArg(DWORD arg) { return arg == D3DTA_TEXTURE || arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; }

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

uint32_t Combine(DWORD op, uint32_t a, uint32_t b, int shift) {
  if (op == D3DTOP_SELECTARG1) return Channel(a, shift);
  if (op == D3DTOP_SELECTARG2) return Channel(b, shift);
  return Channel(a, shift) * Channel(b, shift) / 255;
}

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
    __int128 whole = value / divisor;
    if (value % divisor != 0 && value < 0) --whole;
    *q = static_cast<int64_t>(whole);
    *r = static_cast<int64_t>(value - whole * divisor);
  }
};

}  // namespace

bool FastRasterLoopApplies(const RasterState& state, DWORD fvf) {
  const RasterStage& s = state.stages[0];
  return (fvf == kRasterColorVertex || fvf == kRasterTexturedVertex) && state.shadeMode == D3DSHADE_FLAT &&
         state.stages[1].colorOp == D3DTOP_DISABLE && PlainOp(s.colorOp) && PlainOp(s.alphaOp) &&
         PlainArg(s.colorArg1) && PlainArg(s.colorArg2) && PlainArg(s.alphaArg1) && PlainArg(s.alphaArg2) &&
         s.magFilter != D3DTFG_LINEAR && s.minFilter != D3DTFN_LINEAR;
}

void FillRasterTriangleFast(const RasterContext& dc, const RasterTriangle& t, const RasterVertex& first) {
  const RasterState& state = dc.state;
  const RasterStage& stage = state.stages[0];
  const RasterTexture* texture = dc.textured ? stage.texture : nullptr;
  uint32_t diffuse = JoinRasterColor(first.diffuse);
  bool depth = state.zEnable && dc.target.depth.pixels;
  auto pick = [&](DWORD arg, uint32_t texel) { return arg == D3DTA_TEXTURE ? texel : diffuse; };

  // Per pixel to the right, edge k changes by -(dy of the edge) x 256.
  int64_t stepEdge[3];
  for (int k = 0; k < 3; ++k) stepEdge[k] = -(t.p[(k + 2) % 3].y - t.p[(k + 1) % 3].y) * 256;
  int64_t vertexPos[2][3] = {};
  int set = stage.texCoordIndex == 1 ? 1 : 0;
  if (texture) {
    const int size[2] = {texture->surface.width, texture->surface.height};
    for (int axis = 0; axis < 2; ++axis)
      for (int i = 0; i < 3; ++i) vertexPos[axis][i] = VertexTexelPosition(t.v[i]->uv[set][axis], size[axis]);
  }
  const double sum = static_cast<double>(t.area);
  for (int64_t y = t.top; y <= t.bottom; ++y) {
    int64_t e[3] = {RasterEdge(t, 0, t.left, y), RasterEdge(t, 1, t.left, y), RasterEdge(t, 2, t.left, y)};
    SteppedPosition pos[2];
    if (texture) {
      for (int axis = 0; axis < 2; ++axis) {
        __int128 numerator = 0, step = 0;
        for (int i = 0; i < 3; ++i) {
          numerator += static_cast<__int128>(vertexPos[axis][i]) * e[i];
          step += static_cast<__int128>(vertexPos[axis][i]) * stepEdge[i];
        }
        pos[axis].Start(numerator, step, t.area);
      }
    }
    for (int64_t x = t.left; x <= t.right; ++x) {
      bool inside = (e[0] > 0 || (e[0] == 0 && t.owns[0])) && (e[1] > 0 || (e[1] == 0 && t.owns[1])) &&
                    (e[2] > 0 || (e[2] == 0 && t.owns[2]));
      if (inside) {
        uint32_t texel = diffuse;
        bool keep = true;
        if (texture) {
          TexelSample sample = SampleTexture(stage, state.colorKeyEnable, pos[0].quotient, pos[1].quotient);
          keep = !sample.keyed;
          texel = sample.argb;
        }
        if (keep) {
          uint32_t c1 = pick(stage.colorArg1, texel), c2 = pick(stage.colorArg2, texel);
          uint32_t a1 = pick(stage.alphaArg1, texel), a2 = pick(stage.alphaArg2, texel);
          uint32_t source = Combine(stage.alphaOp, a1, a2, 24) << 24 | Combine(stage.colorOp, c1, c2, 16) << 16 |
                            Combine(stage.colorOp, c1, c2, 8) << 8 | Combine(stage.colorOp, c1, c2, 0);
          double z = 0;
          if (depth) {
            double w[3] = {static_cast<double>(e[0]), static_cast<double>(e[1]), static_cast<double>(e[2])};
            z = (t.v[0]->z * w[0] + t.v[1]->z * w[1] + t.v[2]->z * w[2]) / sum;
          }
          WritePixel(state, dc.target, static_cast<int>(x), static_cast<int>(y), z, source);
        }
      }
      for (int k = 0; k < 3; ++k) e[k] += stepEdge[k];
      if (texture) {
        pos[0].Advance();
        pos[1].Advance();
      }
    }
  }
}
