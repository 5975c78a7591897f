// The specialised triangle loop: steps the edge functions and the texel
// positions along each row in exact integers (the texel position as a
// quotient and remainder of the reference's division), so every pixel gets
// what the reference walk gives it.
#include "platform/d3d_raster_internal.h"
#include "platform/d3d_raster_pixel.h"
#include "platform/d3d_raster_row.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool PlainOp(DWORD op) { return op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE; }
bool PlainArg(DWORD arg) { return arg == D3DTA_TEXTURE || arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; }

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

}  // namespace

bool FastRasterLoopApplies(const RasterState& state, DWORD fvf) {
  const RasterStage& s = state.stages[0];
  return (fvf == kRasterColorVertex || fvf == kRasterTexturedVertex) && state.shadeMode == D3DSHADE_FLAT &&
         state.stages[1].colorOp == D3DTOP_DISABLE && PlainOp(s.colorOp) && PlainOp(s.alphaOp) &&
         PlainArg(s.colorArg1) && PlainArg(s.colorArg2) && PlainArg(s.alphaArg1) && PlainArg(s.alphaArg2);
}

namespace {

int64_t FloorDivide(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The pixels of row y inside the triangle, narrowed from [*first, *last]:
// edge k covers x when its value there reaches 0 (an owned edge) or 1.
bool CoveredSpan(const RasterTriangle& t, const int64_t stepEdge[3], int64_t y, int64_t* first, int64_t* last) {
  int64_t left = *first;
  for (int k = 0; k < 3; ++k) {
    int64_t start = RasterEdge(t, k, left, y), need = t.owns[k] ? 0 : 1, step = stepEdge[k];
    // start + n x step >= need
    if (step == 0) {
      if (start < need) return false;
    } else if (step > 0) {
      *first = std::max(*first, left + std::max<int64_t>(0, -FloorDivide(start - need, step)));
    } else {
      *last = std::min(*last, left + FloorDivide(start - need, -step));
    }
  }
  return *first <= *last;
}

// The loop for one texture format (ignored without a texture) and one target
// format, which the compiler folds into the reads, widenings and writes.
template <RasterFormat kTexture, RasterFormat kTarget, bool kTextured>
void FillRows(const RasterContext& dc, const RasterTriangle& t, const RasterVertex& first) {
  const RasterState& state = dc.state;
  const RasterStage& stage = state.stages[0];
  const RasterTexture* texture = stage.texture;
  const RasterSurface& color = dc.target.color;
  uint32_t diffuse = JoinRasterColor(first.diffuse);
  bool depth = state.zEnable && dc.target.depth.pixels;
  bool useKey = kTextured && state.colorKeyEnable && texture->hasColorKey;
  bool clamp = kTextured && stage.address == D3DTADDRESS_CLAMP;
  bool linear = stage.magFilter == D3DTFG_LINEAR || stage.minFilter == D3DTFN_LINEAR;
  bool blendPair = SourceAlphaBlendPair(state);
  bool addPair = state.destBlend == D3DBLEND_ONE;

  // Per pixel to the right, edge k changes by -(dy of the edge) x 256.
  int64_t stepEdge[3];
  for (int k = 0; k < 3; ++k) stepEdge[k] = -(t.p[(k + 2) % 3].y - t.p[(k + 1) % 3].y) * 256;
  int64_t vertexPos[2][3] = {};
  int size[2] = {};
  if constexpr (kTextured) {
    int set = stage.texCoordIndex == 1 ? 1 : 0;
    size[0] = texture->surface.width;
    size[1] = texture->surface.height;
    for (int axis = 0; axis < 2; ++axis)
      for (int i = 0; i < 3; ++i) vertexPos[axis][i] = VertexTexelPosition(t.v[i]->uv[set][axis], size[axis]);
  }
  // One texel of the texture, read and widened as its format is.
  auto readTexel = [&](int tx, int ty) -> TexelSample {
    uint32_t raw =
        ReadRasterRaw<kTexture>(texture->surface.pixels + static_cast<size_t>(ty) * texture->surface.pitch, tx);
    return {WidenPixel(kTexture, raw), useKey && raw >= texture->colorKeyLow && raw <= texture->colorKeyHigh};
  };
  const double sum = static_cast<double>(t.area);
  for (int64_t y = t.top; y <= t.bottom; ++y) {
    int64_t first_ = t.left, last = t.right;
    if (!CoveredSpan(t, stepEdge, y, &first_, &last)) continue;
    int64_t e[3] = {RasterEdge(t, 0, first_, y), RasterEdge(t, 1, first_, y), RasterEdge(t, 2, first_, y)};
    SteppedPosition pos[2];
    if constexpr (kTextured) {
      for (int axis = 0; axis < 2; ++axis) {
        __int128 numerator = 0, step = 0;
        for (int i = 0; i < 3; ++i) {
          numerator += static_cast<__int128>(vertexPos[axis][i]) * e[i];
          step += static_cast<__int128>(vertexPos[axis][i]) * stepEdge[i];
        }
        // Between two covered pixels the step is at most the texture's span;
        // a one-pixel span of a sliver may have a step beyond 64 bits, which
        // its only pixel never takes.
        pos[axis].Start(numerator, first_ < last ? step : 0, t.area);
      }
    }
    uint8_t* targetRow = color.pixels + static_cast<size_t>(y) * color.pitch;
    for (int64_t x = first_; x <= last; ++x) {
      uint32_t texel = diffuse;
      bool keep = true;
      if constexpr (kTextured) {
        int64_t tu = pos[0].quotient, tv = pos[1].quotient;
        pos[0].Advance();
        pos[1].Advance();
        TexelSample sample;
        if (linear) {
          sample = SampleBilinear(stage.address, size[0], size[1], tu, tv, readTexel);
        } else {
          int64_t iu = tu >> kTexelShift, iv = tv >> kTexelShift;
          int tx = clamp ? static_cast<int>(std::clamp<int64_t>(iu, 0, size[0] - 1))
                         : AddressTexel(stage.address, iu, size[0]);
          int ty = clamp ? static_cast<int>(std::clamp<int64_t>(iv, 0, size[1] - 1))
                         : AddressTexel(stage.address, iv, size[1]);
          sample = readTexel(tx, ty);
        }
        keep = !sample.keyed;
        texel = sample.argb;
      }
      double z = depth ? (t.v[0]->z * static_cast<double>(e[0]) + t.v[1]->z * static_cast<double>(e[1]) +
                          t.v[2]->z * static_cast<double>(e[2])) /
                             sum
                       : 0.0;
      for (int k = 0; k < 3; ++k) e[k] += stepEdge[k];
      if (!keep) continue;
      uint32_t source = PlainStageResult(stage, texel, diffuse);
      int px = static_cast<int>(x), py = static_cast<int>(y);
      if (PassAlphaTest(state, source) && (!depth || PassDepth(state, dc.target, px, py, z))) {
        uint32_t out = source;
        if (state.alphaBlendEnable) {
          uint32_t dest = WidenPixel(kTarget, ReadRasterRaw<kTarget>(targetRow, px));
          out = blendPair ? BlendBySourceAlpha(source, dest, addPair) : BlendPixel(state, source, dest);
        }
        WriteRasterRaw<kTarget>(targetRow, px, PackPixel(kTarget, out));
      }
    }
  }
}

using RowFiller = void (*)(const RasterContext&, const RasterTriangle&, const RasterVertex&);

template <RasterFormat kTarget>
RowFiller ChooseForTarget(const RasterTexture* texture) {
  if (!texture) return FillRows<RasterFormat::kX8R8G8B8, kTarget, false>;
  switch (texture->surface.format) {
    case RasterFormat::kR5G6B5: return FillRows<RasterFormat::kR5G6B5, kTarget, true>;
    case RasterFormat::kX1R5G5B5: return FillRows<RasterFormat::kX1R5G5B5, kTarget, true>;
    case RasterFormat::kA1R5G5B5: return FillRows<RasterFormat::kA1R5G5B5, kTarget, true>;
    case RasterFormat::kA4R4G4B4: return FillRows<RasterFormat::kA4R4G4B4, kTarget, true>;
    case RasterFormat::kX8R8G8B8: return FillRows<RasterFormat::kX8R8G8B8, kTarget, true>;
    case RasterFormat::kA8R8G8B8: return FillRows<RasterFormat::kA8R8G8B8, kTarget, true>;
  }
  return nullptr;
}

}  // namespace

void FillRasterTriangleFast(const RasterContext& dc, const RasterTriangle& t, const RasterVertex& first) {
  const RasterTexture* texture = dc.textured ? dc.state.stages[0].texture : nullptr;
  RowFiller fill = nullptr;
  switch (dc.target.color.format) {
    case RasterFormat::kR5G6B5: fill = ChooseForTarget<RasterFormat::kR5G6B5>(texture); break;
    case RasterFormat::kX1R5G5B5: fill = ChooseForTarget<RasterFormat::kX1R5G5B5>(texture); break;
    case RasterFormat::kA1R5G5B5: fill = ChooseForTarget<RasterFormat::kA1R5G5B5>(texture); break;
    case RasterFormat::kA4R4G4B4: fill = ChooseForTarget<RasterFormat::kA4R4G4B4>(texture); break;
    case RasterFormat::kX8R8G8B8: fill = ChooseForTarget<RasterFormat::kX8R8G8B8>(texture); break;
    case RasterFormat::kA8R8G8B8: fill = ChooseForTarget<RasterFormat::kA8R8G8B8>(texture); break;
  }
  if (fill) fill(dc, t, first);
}
