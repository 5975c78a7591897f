// The per-pixel rules of the rasteriser: widening and packing pixels,
// sampling a stage's texture, the texture-stage chain, the comparisons and
// the blend. Colours travel as 0xAARRGGBB with 8 bits per channel.
#pragma once

#include "platform/d3d/d3d_raster.h"

#include <algorithm>
#include <cstdint>

constexpr uint32_t WidenFive(uint32_t x) { return (x << 3) | (x >> 2); }
constexpr uint32_t WidenSix(uint32_t x) { return (x << 2) | (x >> 4); }

constexpr int RasterBytesPerPixel(RasterFormat format) {
  return format == RasterFormat::kX8R8G8B8 || format == RasterFormat::kA8R8G8B8 ? 4 : 2;
}

// The raw pixel widened to 8 bits a channel by bit replication (5 bits:
// x << 3 | x >> 2, 6 bits: x << 2 | x >> 4, 4-bit alpha x 17, 1-bit alpha 0 or
// 255, no alpha 255).
constexpr uint32_t WidenPixel(RasterFormat format, uint32_t raw) {
  switch (format) {
    case RasterFormat::kR5G6B5:
      return 0xFF000000u | WidenFive((raw >> 11) & 31) << 16 | WidenSix((raw >> 5) & 63) << 8 | WidenFive(raw & 31);
    case RasterFormat::kX1R5G5B5:
    case RasterFormat::kA1R5G5B5: {
      uint32_t a = format == RasterFormat::kX1R5G5B5 || (raw & 0x8000) ? 255 : 0;
      return a << 24 | WidenFive((raw >> 10) & 31) << 16 | WidenFive((raw >> 5) & 31) << 8 | WidenFive(raw & 31);
    }
    case RasterFormat::kA4R4G4B4:
      return ((raw >> 12) & 15) * 17 << 24 | ((raw >> 8) & 15) * 17 << 16 | ((raw >> 4) & 15) * 17 << 8 |
             (raw & 15) * 17;
    case RasterFormat::kX8R8G8B8: return 0xFF000000u | (raw & 0xFFFFFF);
    case RasterFormat::kA8R8G8B8: return raw;
  }
  return 0;
}

// 0xAARRGGBB packed into the format keeping each channel's top bits (the
// spare bit of X1R5G5B5 and the top byte of X8R8G8B8 stay 0).
constexpr uint32_t PackPixel(RasterFormat format, uint32_t argb) {
  uint32_t a = (argb >> 24 & 0xFF), r = (argb >> 16 & 0xFF), g = (argb >> 8 & 0xFF), b = (argb & 0xFF);
  switch (format) {
    case RasterFormat::kR5G6B5: return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    case RasterFormat::kX1R5G5B5: return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case RasterFormat::kA1R5G5B5: return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case RasterFormat::kA4R4G4B4: return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
    case RasterFormat::kX8R8G8B8: return argb & 0xFFFFFF;
    case RasterFormat::kA8R8G8B8: return argb;
  }
  return 0;
}

uint32_t ReadSurfacePixel(const RasterSurface& surface, int x, int y);
void WriteSurfacePixel(const RasterSurface& surface, int x, int y, uint32_t raw);

// One coordinate of a texel address under the stage's address mode.
inline int AddressTexel(DWORD mode, int64_t i, int size) {
  if (mode == D3DTADDRESS_WRAP) return static_cast<int>(((i % size) + size) % size);
  if (mode == D3DTADDRESS_MIRROR) {
    int64_t period = int64_t{2} * size;
    int64_t m = ((i % period) + period) % period;
    return static_cast<int>(m < size ? m : period - 1 - m);
  }
  return static_cast<int>(std::clamp<int64_t>(i, 0, size - 1));
}

// Texel positions are counted in 1/65536 texel (kTexelUnit per texel).
constexpr int kTexelShift = 16;
constexpr int64_t kTexelUnit = int64_t{1} << kTexelShift;

// What a stage's texture gives at the texel position (tu, tv): the widened
// colour, or nothing when the colour key removes the sample.
struct TexelSample {
  uint32_t argb;
  bool keyed;
};
TexelSample SampleTexture(const RasterStage& stage, bool colorKeyEnable, int64_t tu, int64_t tv);

// The bilinear sample at (tu, tv) of a width x height texture: taps half a
// texel before the position, weights the fractions in 1/256; a keyed tap
// counts as transparent black, four keyed taps remove the sample.
// readTexel(x, y) gives one texel as a TexelSample. Inline, so a loop per
// texture format folds its reads into the taps.
template <typename ReadTexel>
inline TexelSample SampleBilinear(DWORD address, int width, int height, int64_t tu, int64_t tv,
                                  const ReadTexel& readTexel) {
  tu -= kTexelUnit / 2;
  tv -= kTexelUnit / 2;
  int64_t iu = tu >> kTexelShift, iv = tv >> kTexelShift;
  uint32_t wu = static_cast<uint32_t>(tu >> (kTexelShift - 8)) & 255;
  uint32_t wv = static_cast<uint32_t>(tv >> (kTexelShift - 8)) & 255;
  int xs[2] = {AddressTexel(address, iu, width), AddressTexel(address, iu + 1, width)};
  int ys[2] = {AddressTexel(address, iv, height), AddressTexel(address, iv + 1, height)};
  uint32_t weights[4] = {(256 - wu) * (256 - wv), wu * (256 - wv), (256 - wu) * wv, wu * wv};
  uint32_t sums[4] = {};
  int keyedTaps = 0;
  for (int tap = 0; tap < 4; ++tap) {
    TexelSample texel = readTexel(xs[tap & 1], ys[tap >> 1]);
    keyedTaps += texel.keyed;
    uint32_t argb = texel.keyed ? 0 : texel.argb;
    for (int c = 0; c < 4; ++c) sums[c] += ((argb >> (c * 8)) & 0xFF) * weights[tap];
  }
  if (keyedTaps == 4) return {0, true};
  uint32_t argb = 0;
  for (int c = 0; c < 4; ++c) argb |= (sums[c] >> 16) << (c * 8);
  return {argb, false};
}

// The inputs of the stage chain at one pixel. The texture coordinates are
// those of the primitive's (up to) three vertices with their integer weights
// at the pixel; the weights sum to a positive value.
struct PixelInputs {
  uint32_t diffuse, specular;
  bool hasTexCoords;
  double uv[3][2][2];  // per vertex the two sets; a format with one set repeats it
  int64_t weight[3];
  int64_t sum;
};
// u x size of one vertex as a texel position: round(u x size x 65536), the
// product bounded to +-2^30 texels.
int64_t VertexTexelPosition(double u, int size);
// The texel position of a set's coordinate (axis 0 u, 1 v) at the pixel:
// floor(sum of vertex positions x weights / sum of weights), exact.
int64_t TexelPosition(const PixelInputs& in, int set, int axis, int size);
// Runs the stages from stage 0 until the first whose colour operation is
// DISABLE. Returns false when a colour key removes the pixel.
bool CombineStages(const RasterState& state, const PixelInputs& in, uint32_t* argb);
// The same chain where the colours and each textured stage's texel position
// (positions[stage] = {tu, tv}) are known; null positions: no coordinates.
bool CombineStagesAt(const RasterState& state, uint32_t diffuse, uint32_t specular, const int64_t (*positions)[2],
                     uint32_t* argb);

bool CompareRaster(DWORD func, uint32_t value, uint32_t reference);
inline bool PassAlphaTest(const RasterState& state, uint32_t argb) {
  return !state.alphaTestEnable || CompareRaster(state.alphaFunc, argb >> 24, state.alphaRef & 0xFF);
}
// The depth test of a pixel at depth z, and its depth write when it passes;
// true without depth.
bool PassDepth(const RasterState& state, const RasterTarget& target, int x, int y, double z);

// The blend of source over destination: floor((s x fs + d x fd) / 255) per
// channel, clamped to 255.
uint32_t BlendPixel(const RasterState& state, uint32_t source, uint32_t dest);

// Alpha test, depth test and write, blend and colour write of one covered
// pixel whose stages gave source; z is the interpolated depth.
void WritePixel(const RasterState& state, const RasterTarget& target, int x, int y, double z, uint32_t source);
// The same with the blend of source over the target's pixel given:
// blend(source, dest) gives what BlendPixel gives.
template <typename Blend>
void WritePixelBlendedBy(const RasterState& state, const RasterTarget& target, int x, int y, double z, uint32_t source,
                         const Blend& blend) {
  if (!PassAlphaTest(state, source) || !PassDepth(state, target, x, y, z)) return;
  const RasterSurface& color = target.color;
  uint32_t out = source;
  if (state.alphaBlendEnable) out = blend(source, WidenPixel(color.format, ReadSurfacePixel(color, x, y)));
  WriteSurfacePixel(color, x, y, PackPixel(color.format, out));
}
// The stage chain, then WritePixel.
void ShadePixel(const RasterState& state, const RasterTarget& target, int x, int y, double z, const PixelInputs& in);
