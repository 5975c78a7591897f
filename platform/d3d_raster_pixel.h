// The per-pixel rules of the rasteriser: widening and packing pixels,
// sampling a stage's texture, the texture-stage chain, the comparisons and
// the blend. Colours travel as 0xAARRGGBB with 8 bits per channel.
#pragma once

#include "platform/d3d_raster.h"

#include <cstdint>

int RasterBytesPerPixel(RasterFormat format);
// The raw pixel widened to 8 bits a channel by bit replication (5 bits:
// x << 3 | x >> 2, 6 bits: x << 2 | x >> 4, 4-bit alpha x 17, 1-bit alpha 0 or
// 255, no alpha 255).
uint32_t WidenPixel(RasterFormat format, uint32_t raw);
// 0xAARRGGBB packed into the format keeping each channel's top bits (the
// spare bit of X1R5G5B5 and the top byte of X8R8G8B8 stay 0).
uint32_t PackPixel(RasterFormat format, uint32_t argb);
uint32_t ReadSurfacePixel(const RasterSurface& surface, int x, int y);
void WriteSurfacePixel(const RasterSurface& surface, int x, int y, uint32_t raw);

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

bool CompareRaster(DWORD func, uint32_t value, uint32_t reference);
// The blend of source over destination: floor((s x fs + d x fd) / 255) per
// channel, clamped to 255.
uint32_t BlendPixel(const RasterState& state, uint32_t source, uint32_t dest);

// Alpha test, depth test and write, blend and colour write of one covered
// pixel; z is the interpolated depth.
void ShadePixel(const RasterState& state, const RasterTarget& target, int x, int y, double z,
                const PixelInputs& in);
