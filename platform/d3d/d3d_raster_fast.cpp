// The specialised triangle loop: steps the edge functions and the texel
// positions along each row in exact integers (the texel position as a
// quotient and remainder of the reference's division), so every pixel gets
// what the reference walk gives it. Rows of a clamped bilinear texture whose
// position along v stays the same along the row (an upright stretch) take
// the bilinear samples several pixels at a time.
#include "platform/d3d/d3d_raster_bilinear_rules.h"
#include "platform/d3d/d3d_raster_internal.h"
#include "platform/d3d/d3d_raster_pixel.h"
#include "platform/d3d/d3d_raster_row.h"
#include "platform/d3d/d3d_raster_simd_texels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool PlainOp(DWORD op) { return op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE; }
bool PlainArg(DWORD arg) { return arg == D3DTA_TEXTURE || arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; }
// The arguments the operation reads are plain: SELECTARG1 reads only its
// first, SELECTARG2 only its second (a stage set up for another draw may
// leave any argument in the slot it does not read).
bool PlainArgs(DWORD op, DWORD arg1, DWORD arg2) {
  return (op == D3DTOP_SELECTARG2 || PlainArg(arg1)) && (op == D3DTOP_SELECTARG1 || PlainArg(arg2));
}

int64_t FloorDivide(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

bool FastRasterLoopApplies(const RasterState& state, DWORD fvf) {
  const RasterStage& s = state.stages[0];
  return (fvf == kRasterColorVertex || fvf == kRasterTexturedVertex) && state.shadeMode == D3DSHADE_FLAT &&
         state.stages[1].colorOp == D3DTOP_DISABLE && PlainOp(s.colorOp) && PlainOp(s.alphaOp) &&
         PlainArgs(s.colorOp, s.colorArg1, s.colorArg2) && PlainArgs(s.alphaOp, s.alphaArg1, s.alphaArg2);
}

void RasterEdgeSteps(const RasterTriangle& t, int64_t stepEdge[3]) {
  // Per pixel to the right, edge k changes by -(dy of the edge) x 256.
  for (int k = 0; k < 3; ++k) stepEdge[k] = -(t.p[(k + 2) % 3].y - t.p[(k + 1) % 3].y) * 256;
}

// Edge k covers x when its value there reaches 0 (an owned edge) or 1.
bool RasterCoveredSpan(const RasterTriangle& t, const int64_t stepEdge[3], int64_t y, int64_t* first, int64_t* last) {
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

SteppedPosition StartRasterPosition(const RasterTriangle& t, const int64_t vertexPos[3], const int64_t e[3],
                                    const int64_t stepEdge[3], bool onePixel) {
  __int128 numerator = 0, step = 0;
  for (int i = 0; i < 3; ++i) {
    numerator += static_cast<__int128>(vertexPos[i]) * e[i];
    step += static_cast<__int128>(vertexPos[i]) * stepEdge[i];
  }
  // Between two covered pixels the step is at most the texture's span; a
  // one-pixel span of a sliver may have a step beyond 64 bits, which its only
  // pixel never takes.
  SteppedPosition position;
  position.Start(numerator, onePixel ? 0 : step, t.area);
  return position;
}

namespace {

// Pixels a pass of the bilinear rows takes (a multiple of the lanes').
constexpr int64_t kBilinearChunk = 256;

// What a triangle's bilinear rows use: the samples of its texture format,
// and the rows that write them by the plan (null: each pixel goes through
// the per-pixel operations).
struct BilinearTools {
  RasterBilinearSamples samples = nullptr;
  RasterSampleRows rows = nullptr;
  RasterTexelPlan plan{};
};

template <RasterFormat kTexture, RasterFormat kTarget>
BilinearTools ChooseBilinear(const RasterState& state, uint32_t diffuse, bool depth) {
  BilinearTools tools;
  tools.samples = RasterAvx2BilinearSamples(kTexture);
  if (!tools.samples) tools.samples = raster_texels::BilinearSamples<RasterSse2Lanes, kTexture>;
  if constexpr (kTarget == RasterFormat::kR5G6B5 || kTarget == RasterFormat::kX8R8G8B8) {
    if (!depth && PlanRasterTexelRows(state, RasterRowKey{}, diffuse, &tools.plan)) {
      tools.rows = RasterAvx2SampleRows(kTarget);
      if (!tools.rows) tools.rows = raster_texels::SampleRows<RasterSse2Lanes, kTarget>;
    }
  }
  return tools;
}

// The covered pixels first..last of a row of a clamped texture whose
// bilinear taps lie on two texture rows (tv, the texel position along v, is
// the same for all): the positions along u stepped from u, the samples
// filtered several pixels an instruction, then written by the tools' rows
// where they apply and by shade(x, sample) otherwise. Pixels whose four taps
// are keyed are left alone.
template <typename Shade>
void BilinearRow(const BilinearTools& tools, const RasterSurface& s, const RasterRowKey& key, SteppedPosition u,
                 int64_t tv, uint8_t* targetRow, int bytesPerPixel, int64_t first, int64_t last, const Shade& shade) {
  alignas(32) int32_t positions[kBilinearChunk];
  alignas(32) uint32_t samples[kBilinearChunk], removed[kBilinearChunk];
  tv -= kTexelUnit / 2;
  const int64_t iv = tv >> kTexelShift;
  RasterBilinearRow row{s.pixels + static_cast<size_t>(std::clamp<int64_t>(iv, 0, s.height - 1)) * s.pitch,
                        s.pixels + static_cast<size_t>(std::clamp<int64_t>(iv + 1, 0, s.height - 1)) * s.pitch,
                        static_cast<uint32_t>(tv >> (kTexelShift - 8)) & 255,
                        positions,
                        s.width,
                        0,
                        key};
  // The taps sit half a texel before the position.
  u.quotient -= kTexelUnit / 2;
  const int64_t lowest = -kTexelUnit, highest = s.width * kTexelUnit;
  for (int64_t x = first; x <= last; x += kBilinearChunk) {
    const int64_t n = std::min(kBilinearChunk, last - x + 1);
    const int64_t end = u.quotient + (n - 1) * u.stepQuotient;
    if (u.stepRemainder == 0 && std::min(u.quotient, end) >= lowest && std::max(u.quotient, end) <= highest) {
      // A whole step: the positions are a progression within the range.
      const int32_t start = static_cast<int32_t>(u.quotient), step = static_cast<int32_t>(u.stepQuotient);
      for (int32_t i = 0; i < n; ++i) positions[i] = start + i * step;
      u.quotient += n * u.stepQuotient;
    } else {
      for (int64_t i = 0; i < n; ++i) {
        positions[i] = static_cast<int32_t>(std::clamp(u.quotient, lowest, highest));
        u.Advance();
      }
    }
    // The last pass rounded up to whole groups of lanes.
    row.count = (n + 7) / 8 * 8;
    for (int64_t i = n; i < row.count; ++i) positions[i] = positions[n - 1];
    tools.samples(row, samples, removed);
    const int64_t done = tools.rows ? tools.rows(samples, removed, targetRow + x * bytesPerPixel, n, tools.plan) : 0;
    for (int64_t i = done; i < n; ++i)
      if (!removed[i]) shade(x + i, samples[i]);
  }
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

  int64_t stepEdge[3];
  RasterEdgeSteps(t, stepEdge);
  int64_t vertexPos[2][3] = {};
  int size[2] = {};
  // Rows of a clamped bilinear texture (its positions within 32 bits, two
  // texels to a pair at least) take the bilinear samples.
  const bool bilinearRows =
      kTextured && linear && clamp && texture->surface.width >= 2 && texture->surface.width < 32768;
  BilinearTools bilinear;
  RasterRowKey key{};
  if constexpr (kTextured) {
    int set = stage.texCoordIndex == 1 ? 1 : 0;
    size[0] = texture->surface.width;
    size[1] = texture->surface.height;
    for (int axis = 0; axis < 2; ++axis)
      for (int i = 0; i < 3; ++i) vertexPos[axis][i] = VertexTexelPosition(t.v[i]->uv[set][axis], size[axis]);
    if (bilinearRows) {
      bilinear = ChooseBilinear<kTexture, kTarget>(state, diffuse, depth);
      key = MakeRasterRowKey(useKey, texture->colorKeyLow, texture->colorKeyHigh, RasterBytesPerPixel(kTexture) * 8);
    }
  }
  // One texel of the texture, read and widened as its format is.
  auto readTexel = [&](int tx, int ty) -> TexelSample {
    uint32_t raw =
        ReadRasterRaw<kTexture>(texture->surface.pixels + static_cast<size_t>(ty) * texture->surface.pitch, tx);
    return {WidenPixel(kTexture, raw), useKey && raw >= texture->colorKeyLow && raw <= texture->colorKeyHigh};
  };
  const double sum = static_cast<double>(t.area);
  // Stage 0, the alpha test, depth, the blend and the write of one pixel
  // whose texel (or diffuse colour) is known; e holds the edge functions
  // there.
  auto shade = [&](uint8_t* targetRow, int64_t x, int64_t y, uint32_t texel, const int64_t(&e)[3]) {
    double z = depth ? (t.v[0]->z * static_cast<double>(e[0]) + t.v[1]->z * static_cast<double>(e[1]) +
                        t.v[2]->z * static_cast<double>(e[2])) /
                           sum
                     : 0.0;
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
  };
  for (int64_t y = t.top; y <= t.bottom; ++y) {
    int64_t first_ = t.left, last = t.right;
    if (!RasterCoveredSpan(t, stepEdge, y, &first_, &last)) continue;
    int64_t e[3] = {RasterEdge(t, 0, first_, y), RasterEdge(t, 1, first_, y), RasterEdge(t, 2, first_, y)};
    SteppedPosition pos[2];
    if constexpr (kTextured) {
      for (int axis = 0; axis < 2; ++axis)
        pos[axis] = StartRasterPosition(t, vertexPos[axis], e, stepEdge, first_ == last);
    }
    uint8_t* targetRow = color.pixels + static_cast<size_t>(y) * color.pitch;
    if constexpr (kTextured) {
      if (bilinearRows && pos[1].stepQuotient == 0 && pos[1].stepRemainder == 0) {
        BilinearRow(bilinear, texture->surface, key, pos[0], pos[1].quotient, targetRow, RasterBytesPerPixel(kTarget),
                    first_, last, [&](int64_t x, uint32_t sample) {
                      const int64_t n = x - first_;
                      const int64_t at[3] = {e[0] + n * stepEdge[0], e[1] + n * stepEdge[1], e[2] + n * stepEdge[2]};
                      shade(targetRow, x, y, sample, at);
                    });
        continue;
      }
    }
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
      if (keep) shade(targetRow, x, y, texel, e);
      for (int k = 0; k < 3; ++k) e[k] += stepEdge[k];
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
