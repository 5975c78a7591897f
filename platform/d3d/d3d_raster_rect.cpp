// Straight row loops for the commonest draw: a quad of two listed triangles
// that covers an upright rectangle, untextured (a flat fill) or reading its
// texture one texel per pixel (a sprite, a tile, a glyph), with or without
// the colour key, the alpha test and a blend. The pixels and texels of the
// rectangle are found once; each row is then a plain loop without edge or
// texel stepping, the loop's shape chosen once per rectangle.
#include "platform/d3d/d3d_raster_internal.h"
#include "platform/d3d/d3d_raster_row.h"
#include "platform/d3d/d3d_raster_simd_rows.h"
#include "platform/d3d/d3d_raster_simd_texels.h"
#include "platform/d3d/d3d_raster_texel_rules.h"

#include <algorithm>
#include <cstring>

namespace {

using PixelRectangle = RasterPixelRectangle;

// ceil(v / 256): a pixel centre lies at 256 x its index.
int64_t FirstCentreFrom(int64_t v) { return (v + 255) >> 8; }

// The four positions make an upright rectangle of some size, each triangle
// three distinct corners of it, the two corners they leave out opposite: the
// triangles then share a diagonal and cover the rectangle once.
bool SplitRectangle(const RasterFixedPoint (&p)[6], int64_t* minX, int64_t* maxX, int64_t* minY, int64_t* maxY) {
  *minX = *maxX = p[0].x;
  *minY = *maxY = p[0].y;
  for (const RasterFixedPoint& point : p) {
    *minX = std::min(*minX, point.x);
    *maxX = std::max(*maxX, point.x);
    *minY = std::min(*minY, point.y);
    *maxY = std::max(*maxY, point.y);
  }
  if (*minX == *maxX || *minY == *maxY) return false;
  int corners[2] = {0, 0};  // bit 0 top left, 1 top right, 2 bottom left, 3 bottom right
  for (int i = 0; i < 6; ++i) {
    bool left = p[i].x == *minX, right = p[i].x == *maxX, top = p[i].y == *minY, bottom = p[i].y == *maxY;
    if (!(left || right) || !(top || bottom)) return false;
    int bit = 1 << ((right ? 1 : 0) | (bottom ? 2 : 0));
    if (corners[i / 3] & bit) return false;
    corners[i / 3] |= bit;
  }
  int leftOut = (15 & ~corners[0]) | (15 & ~corners[1]);
  return leftOut == 0b1001 || leftOut == 0b0110;
}

// One axis of the texture mapping: the vertices at the low edge have the same
// texture coordinate, those at the high edge too, and their texel positions
// are one texel a pixel apart; then the texel of pixel i is i + offset,
// exactly as the triangles' interpolation finds it.
bool OneTexelAPixel(const double (&coordinate)[6], const int64_t (&edge)[6], int64_t low, int64_t high, int size,
                    int64_t* offset) {
  double lowCoordinate = 0, highCoordinate = 0;
  for (int i = 5; i >= 0; --i) (edge[i] == low ? lowCoordinate : highCoordinate) = coordinate[i];
  for (int i = 0; i < 6; ++i)
    if (coordinate[i] != (edge[i] == low ? lowCoordinate : highCoordinate)) return false;
  const int64_t atLow = VertexTexelPosition(lowCoordinate, size), atHigh = VertexTexelPosition(highCoordinate, size);
  if (atHigh - atLow != (high - low) * (kTexelUnit / 256)) return false;
  // At the pixel centre 256 x i the position is atLow + 256 x (256 x i - low).
  *offset = (atLow - low * (kTexelUnit / 256)) >> kTexelShift;
  return true;
}

// What stage 0 makes of a texel, as the row loops need it.
struct StageShape {
  bool colorIsTexel;     // the colour channels are the texel's
  bool alphaIsTexel;     // the alpha is the texel's
  bool alphaIsConstant;  // the alpha does not read the texel
};

bool ReadsOnly(DWORD op, DWORD arg1, DWORD arg2, bool texture) {
  auto is = [&](DWORD arg) { return (arg == D3DTA_TEXTURE) == texture; };
  if (op == D3DTOP_SELECTARG1) return is(arg1);
  if (op == D3DTOP_SELECTARG2) return is(arg2);
  return !texture && is(arg1) && is(arg2);  // MODULATE of two colours other than the texel
}

StageShape ShapeOf(const RasterStage& s) {
  return {ReadsOnly(s.colorOp, s.colorArg1, s.colorArg2, true), ReadsOnly(s.alphaOp, s.alphaArg1, s.alphaArg2, true),
          ReadsOnly(s.alphaOp, s.alphaArg1, s.alphaArg2, false)};
}

constexpr bool HasAlpha(RasterFormat format) {
  return format == RasterFormat::kA1R5G5B5 || format == RasterFormat::kA4R4G4B4 || format == RasterFormat::kA8R8G8B8;
}

// Formats whose pixels widen and pack back to themselves.
constexpr bool PacksBackWhole(RasterFormat format) {
  return format != RasterFormat::kX1R5G5B5 && format != RasterFormat::kX8R8G8B8;
}

enum class RowKind { kCopy, kBlendPair, kGeneral };

// 5:6:5 onto 5:6:5 has its own rows of eight pixels; any texture onto the
// other screen formats the texel rows of four.
template <RasterFormat kTexture, RasterFormat kTarget>
constexpr bool kRows565 = (kTexture == RasterFormat::kR5G6B5) && (kTarget == RasterFormat::kR5G6B5);
template <RasterFormat kTarget>
constexpr bool kTexelRows = kTarget == RasterFormat::kR5G6B5 || kTarget == RasterFormat::kX8R8G8B8;

template <RasterFormat kTexture, RasterFormat kTarget, bool kKey, RowKind kKind>
void TexturedRows(const RasterContext& dc, const PixelRectangle& r, const RasterRowChoice& choice) {
  const uint32_t diffuse = choice.diffuse;
  const RasterState& state = dc.state;
  const RasterStage& stage = state.stages[0];
  const RasterTexture& texture = *stage.texture;
  const RasterSurface& color = dc.target.color;
  const uint32_t keyLow = texture.colorKeyLow, keyHigh = texture.colorKeyHigh;
  const uint32_t alpha = CombineRasterChannel(stage.alphaOp, diffuse, diffuse, 24);
  const bool add = state.destBlend == D3DBLEND_ONE;
  const bool rows565 =
      kRows565<kTexture, kTarget> && kKind != RowKind::kGeneral && !(kKind == RowKind::kBlendPair && add);
  const int64_t count = r.right - r.left;
  auto sourceRow = [&](int64_t y) {
    return texture.surface.pixels + static_cast<size_t>(y + r.texelY) * texture.surface.pitch +
           static_cast<size_t>(r.left + r.texelX) * RasterBytesPerPixel(kTexture);
  };
  auto targetRow = [&](int64_t y) {
    return color.pixels + static_cast<size_t>(y) * color.pitch +
           static_cast<size_t>(r.left) * RasterBytesPerPixel(kTarget);
  };
  const RasterRowBlock block{sourceRow(r.top), texture.surface.pitch, targetRow(r.top), color.pitch, count,
                             r.bottom - r.top};
  // The block's rows as far as the SIMD rows go, then the rest of each row
  // one pixel at a time.
  int64_t done = 0;
  if (rows565) {
    const RasterRows565 rows = choice.rows565 ? choice.rows565 : raster_texels::Rows565<RasterSse2Lanes>;
    done = rows(block, choice.plan.key, kKind == RowKind::kBlendPair, alpha);
  } else if constexpr (kTexelRows<kTarget>) {
    if (choice.simd) {
      const RasterTexelRows rows =
          choice.texelRows ? choice.texelRows : raster_texels::Rows<RasterSse2Lanes, kTexture, kTarget>;
      done = rows(block, choice.plan);
    }
  } else if constexpr (kKind == RowKind::kCopy && !kKey && kTexture == kTarget && PacksBackWhole(kTarget)) {
    for (int64_t y = r.top; y < r.bottom; ++y)
      std::memcpy(targetRow(y), sourceRow(y), static_cast<size_t>(count) * RasterBytesPerPixel(kTarget));
    return;
  }
  if (done == count) return;
  for (int64_t y = r.top; y < r.bottom; ++y) {
    const uint8_t* source = sourceRow(y);
    uint8_t* target = targetRow(y);
    for (int64_t i = done; i < count; ++i) {
      const uint32_t raw = ReadRasterRaw<kTexture>(source, i);
      const uint32_t texel = WidenPixel(kTexture, raw);
      if (kKey && raw >= keyLow && raw <= keyHigh) continue;
      if constexpr (kKind == RowKind::kCopy) {
        WriteRasterRaw<kTarget>(target, i, PackPixel(kTarget, texel));
      } else if constexpr (kKind == RowKind::kBlendPair) {
        const uint32_t dest = WidenPixel(kTarget, ReadRasterRaw<kTarget>(target, i));
        WriteRasterRaw<kTarget>(target, i,
                                PackPixel(kTarget, BlendBySourceAlpha((texel & 0xFFFFFF) | alpha << 24, dest, add)));
      } else {
        uint32_t out = PlainStageResult(stage, texel, diffuse);
        if (!PassAlphaTest(state, out)) continue;
        if (state.alphaBlendEnable) {
          uint32_t dest = WidenPixel(kTarget, ReadRasterRaw<kTarget>(target, i));
          out = SourceAlphaBlendPair(state) ? BlendBySourceAlpha(out, dest, add) : BlendPixel(state, out, dest);
        }
        WriteRasterRaw<kTarget>(target, i, PackPixel(kTarget, out));
      }
    }
  }
}

using RectangleFiller = RasterRowChoice::Fill;

// Where the texel's alpha goes into stage 0's alpha: alone, times the
// diffuse alpha, or not at all (a constant). False for MODULATE of the texel
// with itself.
bool TexelAlphaOf(const RasterStage& s, uint32_t diffuse, RasterTexelPlan* plan) {
  const bool texel1 = s.alphaArg1 == D3DTA_TEXTURE, texel2 = s.alphaArg2 == D3DTA_TEXTURE;
  const bool reads = s.alphaOp == D3DTOP_SELECTARG1   ? texel1
                     : s.alphaOp == D3DTOP_SELECTARG2 ? texel2
                                                      : texel1 || texel2;
  plan->alphaValue = diffuse >> 24;
  if (!reads) {
    plan->alpha = RasterTexelPlan::Alpha::kConstant;
    plan->alphaValue = CombineRasterChannel(s.alphaOp, diffuse, diffuse, 24);
  } else if (s.alphaOp != D3DTOP_MODULATE) {
    plan->alpha = RasterTexelPlan::Alpha::kTexel;
  } else if (texel1 != texel2) {
    plan->alpha = RasterTexelPlan::Alpha::kTexelTimes;
  } else {
    return false;
  }
  return true;
}

template <RasterFormat kTexture, RasterFormat kTarget, bool kKey>
RectangleFiller ChooseRow(const RasterState& state, uint32_t diffuse) {
  const RasterStage& stage = state.stages[0];
  StageShape shape = ShapeOf(stage);
  // A constant alpha passes the alpha test everywhere or nowhere.
  bool alphaTest = state.alphaTestEnable;
  if (alphaTest && shape.alphaIsConstant) {
    if (!PassAlphaTest(state, CombineRasterChannel(stage.alphaOp, diffuse, diffuse, 24) << 24)) return nullptr;
    alphaTest = false;
  }
  if (!alphaTest && shape.colorIsTexel) {
    if (!state.alphaBlendEnable && (!HasAlpha(kTarget) || shape.alphaIsTexel))
      return TexturedRows<kTexture, kTarget, kKey, RowKind::kCopy>;
    if (state.alphaBlendEnable && SourceAlphaBlendPair(state) && shape.alphaIsConstant)
      return TexturedRows<kTexture, kTarget, kKey, RowKind::kBlendPair>;
  }
  return TexturedRows<kTexture, kTarget, kKey, RowKind::kGeneral>;
}

template <RasterFormat kTarget>
RectangleFiller ChooseForTarget(const RasterState& state, const RasterTexture& texture, uint32_t diffuse) {
  bool key = state.colorKeyEnable && texture.hasColorKey;
  switch (texture.surface.format) {
#define KARU_TEXTURE_ROWS(format)                                               \
  case RasterFormat::format:                                                    \
    return key ? ChooseRow<RasterFormat::format, kTarget, true>(state, diffuse) \
               : ChooseRow<RasterFormat::format, kTarget, false>(state, diffuse);
    KARU_TEXTURE_ROWS(kR5G6B5)
    KARU_TEXTURE_ROWS(kX1R5G5B5)
    KARU_TEXTURE_ROWS(kA1R5G5B5)
    KARU_TEXTURE_ROWS(kA4R4G4B4)
    KARU_TEXTURE_ROWS(kX8R8G8B8)
    KARU_TEXTURE_ROWS(kA8R8G8B8)
#undef KARU_TEXTURE_ROWS
  }
  return nullptr;
}

// An untextured rectangle: one source colour for every pixel.
template <RasterFormat kTarget>
void FlatRows(const RasterContext& dc, const PixelRectangle& r, const RasterRowChoice& choice) {
  const uint32_t diffuse = choice.diffuse;
  const RasterState& state = dc.state;
  const uint32_t source = PlainStageResult(state.stages[0], diffuse, diffuse);
  if (!PassAlphaTest(state, source)) return;
  const RasterSurface& color = dc.target.color;
  const uint32_t packed = PackPixel(kTarget, source);
  const bool pair = SourceAlphaBlendPair(state), add = state.destBlend == D3DBLEND_ONE;
  for (int64_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = color.pixels + static_cast<size_t>(y) * color.pitch;
    for (int64_t x = r.left; x < r.right; ++x) {
      uint32_t out = packed;
      if (state.alphaBlendEnable) {
        uint32_t dest = WidenPixel(kTarget, ReadRasterRaw<kTarget>(row, x));
        out = PackPixel(kTarget, pair ? BlendBySourceAlpha(source, dest, add) : BlendPixel(state, source, dest));
      }
      WriteRasterRaw<kTarget>(row, x, out);
    }
  }
}

template <RasterFormat kTarget>
RectangleFiller ChooseFiller(const RasterState& state, const RasterTexture* texture, uint32_t diffuse) {
  return texture ? ChooseForTarget<kTarget>(state, *texture, diffuse) : FlatRows<kTarget>;
}

// The rows for the state and the diffuse colour.
void Choose(const RasterContext& dc, const RasterTexture* texture, uint32_t diffuse, RasterRowChoice* choice) {
  const RasterState& state = dc.state;
  RectangleFiller fill = nullptr;
  switch (dc.target.color.format) {
    case RasterFormat::kR5G6B5: fill = ChooseFiller<RasterFormat::kR5G6B5>(state, texture, diffuse); break;
    case RasterFormat::kX1R5G5B5: fill = ChooseFiller<RasterFormat::kX1R5G5B5>(state, texture, diffuse); break;
    case RasterFormat::kA1R5G5B5: fill = ChooseFiller<RasterFormat::kA1R5G5B5>(state, texture, diffuse); break;
    case RasterFormat::kA4R4G4B4: fill = ChooseFiller<RasterFormat::kA4R4G4B4>(state, texture, diffuse); break;
    case RasterFormat::kX8R8G8B8: fill = ChooseFiller<RasterFormat::kX8R8G8B8>(state, texture, diffuse); break;
    case RasterFormat::kA8R8G8B8: fill = ChooseFiller<RasterFormat::kA8R8G8B8>(state, texture, diffuse); break;
  }
  choice->made = true;
  choice->diffuse = diffuse;
  choice->fill = fill;
  choice->simd = false;
  choice->texelRows = nullptr;
  choice->rows565 = RasterAvx2Rows565();
  if (fill && texture) {
    const bool key = state.colorKeyEnable && texture->hasColorKey;
    choice->simd = PlanRasterTexelRows(state,
                                       MakeRasterRowKey(key, texture->colorKeyLow, texture->colorKeyHigh,
                                                        RasterBytesPerPixel(texture->surface.format) * 8),
                                       diffuse, &choice->plan);
    choice->texelRows = RasterAvx2TexelRows(texture->surface.format, dc.target.color.format);
  }
}

}  // namespace

bool PlanRasterTexelRows(const RasterState& state, const RasterRowKey& key, uint32_t diffuse, RasterTexelPlan* plan) {
  *plan = {};
  plan->key = key;
  const RasterStage& stage = state.stages[0];
  if (!ShapeOf(stage).colorIsTexel || !TexelAlphaOf(stage, diffuse, plan)) return false;
  if (state.alphaBlendEnable && !SourceAlphaBlendPair(state)) return false;
  plan->blend = !state.alphaBlendEnable           ? RasterTexelPlan::Blend::kNone
                : state.destBlend == D3DBLEND_ONE ? RasterTexelPlan::Blend::kAdd
                                                  : RasterTexelPlan::Blend::kOver;
  // A constant alpha that passes the test passes it everywhere (one that
  // fails draws nothing: no rows are chosen).
  plan->test = state.alphaTestEnable &&
               !(plan->alpha == RasterTexelPlan::Alpha::kConstant && PassAlphaTest(state, plan->alphaValue << 24));
  RasterAlphaTestRange(state.alphaFunc, state.alphaRef & 0xFF, plan);
  return true;
}

bool FillRasterQuadFast(const RasterContext& dc, const RasterQuad& q) {
  const RasterState& state = dc.state;
  const RasterStage& stage = state.stages[0];
  if (state.zEnable && dc.target.depth.pixels) return false;
  const RasterTexture* texture = dc.textured ? stage.texture : nullptr;
  if (texture && (stage.magFilter == D3DTFG_LINEAR || stage.minFilter == D3DTFN_LINEAR)) return false;
  if (q.diffuse != q.secondDiffuse) return false;
  const uint32_t diffuse = q.diffuse;

  int64_t minX, maxX, minY, maxY;
  if (!SplitRectangle(q.p, &minX, &maxX, &minY, &maxY)) return false;
  // The pixel centres inside, on the left and top edges included.
  PixelRectangle r{std::max<int64_t>(dc.clip.left, FirstCentreFrom(minX)),
                   std::max<int64_t>(dc.clip.top, FirstCentreFrom(minY)),
                   std::min<int64_t>(dc.clip.right, FirstCentreFrom(maxX)),
                   std::min<int64_t>(dc.clip.bottom, FirstCentreFrom(maxY)),
                   0,
                   0};
  if (texture) {
    const int width = texture->surface.width, height = texture->surface.height;
    int64_t xs[6], ys[6];
    for (int i = 0; i < 6; ++i) {
      xs[i] = q.p[i].x;
      ys[i] = q.p[i].y;
    }
    if (!OneTexelAPixel(q.u, xs, minX, maxX, width, &r.texelX) ||
        !OneTexelAPixel(q.v, ys, minY, maxY, height, &r.texelY))
      return false;
    // Inside the texture, where every address mode reads the texel itself.
    if (r.left < r.right && r.top < r.bottom &&
        (r.left + r.texelX < 0 || r.right + r.texelX > width || r.top + r.texelY < 0 || r.bottom + r.texelY > height))
      return false;
  }
  if (r.left >= r.right || r.top >= r.bottom) return true;

  RasterRowChoice own;
  RasterRowChoice& choice = dc.rows ? *dc.rows : own;
  if (!choice.made || choice.diffuse != diffuse) Choose(dc, texture, diffuse, &choice);
  if (choice.fill) choice.fill(dc, r, choice);
  return true;
}

bool FillRasterRectangleFast(const RasterContext& dc, const RasterVertex (&q)[6]) {
  if (!std::equal(q[0].diffuse, q[0].diffuse + 4, q[3].diffuse)) return false;
  RasterQuad quad;
  const int set = dc.state.stages[0].texCoordIndex == 1 ? 1 : 0;
  for (int i = 0; i < 6; ++i) {
    quad.p[i] = ToRasterFixed(q[i]);
    quad.u[i] = q[i].uv[set][0];
    quad.v[i] = q[i].uv[set][1];
  }
  quad.diffuse = quad.secondDiffuse = JoinRasterColor(q[0].diffuse);
  return FillRasterQuadFast(dc, quad);
}
