/*
 * Works out one pixel from interpolated inputs to stored bits. Texture coordinates become
 * fixed-point texel positions, the texture stages turn these and the vertex colours into one ARGB
 * colour, and that colour passes the alpha and depth tests before it is blended and stored.
 * ShadePixel runs the whole path, while a caller that already holds the texel positions or the
 * final colour can enter at CombineStagesAt or WritePixel. Nothing is kept between calls: the
 * state comes in as arguments, and only the target's colour and depth memory changes. Coordinates
 * are not checked against the surface, so callers must clip first.
 */
#include "platform/d3d/d3d_raster_pixel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// Truncates, yet 255 stays neutral: 128 x 255 / 255 = 128, while 128 x 128 / 255 = 64.
uint32_t Product(uint32_t a, uint32_t b) { return a * b / 255; }

// Applies the argument's modifiers to a colour.
uint32_t Modify(uint32_t argb, DWORD arg) {
  // The complement comes first, so with both flags the inverted alpha is replicated: 0x40FFFFFF
  // becomes 0xBF000000, then 0xBFBFBFBF.
  if (arg & D3DTA_COMPLEMENT) argb = ~argb;
  if (arg & D3DTA_ALPHAREPLICATE) {
    uint32_t a = argb >> 24;
    argb = (a << 24) | (a << 16) | (a << 8) | a;
  }
  return argb;
}

uint32_t ApplyOp(DWORD op, uint32_t a, uint32_t b) {
  switch (op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return Product(a, b);
    // Doubling before the division keeps precision: 10 x 20 x 2 / 255 gives 1, where doubling the
    // truncated product would give 0.
    case D3DTOP_MODULATE2X: return std::min<uint32_t>(255, a * b * 2 / 255);
    case D3DTOP_MODULATE4X: return std::min<uint32_t>(255, a * b * 4 / 255);
    case D3DTOP_ADD: return std::min<uint32_t>(255, a + b);
    // The operands are unsigned, so without the comparison a smaller a would wrap to a huge value
    // and spill into the other channels.
    case D3DTOP_SUBTRACT: return a > b ? a - b : 0;
    default: return a;
  }
}

bool KeyedTexel(const RasterTexture& texture, uint32_t raw) {
  // Both ends are included, and the comparison is on the surface's own bits, before any widening.
  return raw >= texture.colorKeyLow && raw <= texture.colorKeyHigh;
}

}  // namespace

uint32_t ReadSurfacePixel(const RasterSurface& surface, int x, int y) {
  const uint8_t* p = surface.pixels + static_cast<size_t>(y) * surface.pitch;
  if (RasterBytesPerPixel(surface.format) == 4) {
    uint32_t v;
    std::memcpy(&v, p + static_cast<size_t>(x) * 4, 4);
    return v;
  }
  uint16_t v;
  // memcpy puts no alignment demand on the row start or pitch.
  std::memcpy(&v, p + static_cast<size_t>(x) * 2, 2);
  return v;
}

void WriteSurfacePixel(const RasterSurface& surface, int x, int y, uint32_t raw) {
  uint8_t* p = surface.pixels + static_cast<size_t>(y) * surface.pitch;
  if (RasterBytesPerPixel(surface.format) == 4) {
    std::memcpy(p + static_cast<size_t>(x) * 4, &raw, 4);
  } else {
    uint16_t v = static_cast<uint16_t>(raw);
    std::memcpy(p + static_cast<size_t>(x) * 2, &v, 2);
  }
}

int64_t VertexTexelPosition(double u, int size) {
  constexpr double kLimit = 1073741824.0;  // 2^30 texels
  // Rounded to the nearest integer, halves away from 0 (llround): the
  // position stays below 2^46, where the fraction after truncation is exact.
  const double position = std::clamp(u * size, -kLimit, kLimit) * static_cast<double>(kTexelUnit);
  // The fraction is tested after truncation because adding 0.5 first could itself round up. A
  // position of 2.5 gives 2 and 0.5, hence 3; -2.5 gives -2 and -0.5, hence -3.
  const int64_t whole = static_cast<int64_t>(position);
  const double fraction = position - static_cast<double>(whole);
  return fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole;
}

int64_t TexelPosition(const PixelInputs& in, int set, int axis, int size) {
  // A position of up to 2^46 times an edge weight can exceed 64 bits. The sum of weights must be
  // positive, as it is the divisor below.
  __int128 total = 0;
  for (int i = 0; i < 3; ++i)
    if (in.weight[i]) total += static_cast<__int128>(VertexTexelPosition(in.uv[i][set][axis], size)) * in.weight[i];
  __int128 quotient = total / in.sum;
  // Division truncates towards zero, so a negative inexact result is lowered by one: -7 / 2 gives
  // -3, then -4. SteppedPosition floors the same way, which keeps stepped and direct positions
  // equal.
  if (total % in.sum != 0 && total < 0) --quotient;
  return static_cast<int64_t>(quotient);
}

TexelSample SampleTexture(const RasterStage& stage, bool colorKeyEnable, int64_t tu, int64_t tv) {
  const RasterTexture& texture = *stage.texture;
  const RasterSurface& s = texture.surface;
  bool useKey = colorKeyEnable && texture.hasColorKey;
  // Either filter being linear selects bilinear sampling; minification and magnification are not
  // told apart.
  bool linear = stage.magFilter == D3DTFG_LINEAR || stage.minFilter == D3DTFN_LINEAR;
  auto readTexel = [&](int x, int y) -> TexelSample {
    uint32_t raw = ReadSurfacePixel(s, x, y);
    if (useKey && KeyedTexel(texture, raw)) return {0, true};
    return {WidenPixel(s.format, raw), false};
  };
  if (linear) return SampleBilinear(stage.address, s.width, s.height, tu, tv, readTexel);
  // The shift floors negative positions, so -1 becomes texel -1, which WRAP maps to the last texel
  // rather than the first.
  return readTexel(AddressTexel(stage.address, tu >> kTexelShift, s.width),
                   AddressTexel(stage.address, tv >> kTexelShift, s.height));
}

bool CombineStages(const RasterState& state, const PixelInputs& in, uint32_t* argb) {
  if (!in.hasTexCoords) return CombineStagesAt(state, in.diffuse, in.specular, nullptr, argb);
  int64_t positions[4][2] = {};
  for (int i = 0; i < 4; ++i) {
    const RasterStage& stage = state.stages[i];
    // Stops where CombineStagesAt stops, so the positions left at 0 are never read.
    if (stage.colorOp == D3DTOP_DISABLE) break;
    if (!stage.texture) continue;
    const int set = stage.texCoordIndex == 1 ? 1 : 0;
    positions[i][0] = TexelPosition(in, set, 0, stage.texture->surface.width);
    positions[i][1] = TexelPosition(in, set, 1, stage.texture->surface.height);
  }
  return CombineStagesAt(state, in.diffuse, in.specular, positions, argb);
}

bool CombineStagesAt(const RasterState& state, uint32_t diffuse, uint32_t specular, const int64_t (*positions)[2],
                     uint32_t* argb) {
  // CURRENT in stage 0 therefore means the diffuse colour, which is also the result when stage 0
  // is disabled.
  uint32_t current = diffuse;
  for (int i = 0; i < 4; ++i) {
    const RasterStage& stage = state.stages[i];
    if (stage.colorOp == D3DTOP_DISABLE) break;
    // Without a texture, or without coordinates to read it by, TEXTURE reads
    // the diffuse colour.
    uint32_t texel = diffuse;
    if (stage.texture && positions) {
      TexelSample sample = SampleTexture(stage, state.colorKeyEnable, positions[i][0], positions[i][1]);
      // Leaves *argb unwritten, so the caller must drop the pixel.
      if (sample.keyed) return false;
      texel = sample.argb;
    }
    auto source = [&](DWORD arg) {
      switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: return Modify(diffuse, arg);
        case D3DTA_CURRENT: return Modify(current, arg);
        case D3DTA_TEXTURE: return Modify(texel, arg);
        case D3DTA_TFACTOR: return Modify(state.textureFactor, arg);
        case D3DTA_SPECULAR: return Modify(specular, arg);
        default: return Modify(current, arg);
      }
    };
    uint32_t c1 = source(stage.colorArg1), c2 = source(stage.colorArg2);
    uint32_t result = 0;
    // Only blue, green and red are combined here; alpha has its own operation and arguments below.
    for (int shift = 0; shift < 24; shift += 8)
      result |= ApplyOp(stage.colorOp, Channel(c1, shift), Channel(c2, shift)) << shift;
    uint32_t alpha = current >> 24;  // a disabled alpha operation passes the current alpha on
    if (stage.alphaOp != D3DTOP_DISABLE)
      alpha = ApplyOp(stage.alphaOp, source(stage.alphaArg1) >> 24, source(stage.alphaArg2) >> 24);
    current = alpha << 24 | result;
  }
  *argb = current;
  return true;
}

// A depth of 0.5 is stored as 32768, from 32767.5 rounded up. A NaN fails z > 0.0 and counts as 0.
bool PassDepth(const RasterState& state, const RasterTarget& target, int x, int y, double z) {
  if (!state.zEnable || !target.depth.pixels) return true;
  // Z = round(z x 65535), z clamped to 0..1.
  uint16_t depth = static_cast<uint16_t>(std::lround((z > 0.0 ? std::min(z, 1.0) : 0.0) * 65535.0));
  uint8_t* cell = target.depth.pixels + static_cast<size_t>(y) * target.depth.pitch + static_cast<size_t>(x) * 2;
  uint16_t stored;
  std::memcpy(&stored, cell, 2);
  // The new depth is the left operand, so LESS passes nearer pixels.
  if (!CompareRaster(state.zFunc, depth, stored)) return false;
  if (state.zWriteEnable) std::memcpy(cell, &depth, 2);
  return true;
}

bool CompareRaster(DWORD func, uint32_t value, uint32_t reference) {
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return value < reference;
    case D3DCMP_EQUAL: return value == reference;
    case D3DCMP_LESSEQUAL: return value <= reference;
    case D3DCMP_GREATER: return value > reference;
    case D3DCMP_NOTEQUAL: return value != reference;
    case D3DCMP_GREATEREQUAL: return value >= reference;
    // D3DCMP_ALWAYS and unknown values pass.
    default: return true;
  }
}

namespace {

// The factor of one channel (shift 24 is alpha).
uint32_t BlendFactor(D3DBLEND factor, uint32_t source, uint32_t dest, int shift) {
  switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 255;
    case D3DBLEND_SRCCOLOR: return Channel(source, shift);
    case D3DBLEND_INVSRCCOLOR: return 255 - Channel(source, shift);
    case D3DBLEND_SRCALPHA: return source >> 24;
    case D3DBLEND_INVSRCALPHA: return 255 - (source >> 24);
    // Formats without alpha are widened to alpha 255, so there this factor is full.
    case D3DBLEND_DESTALPHA: return dest >> 24;
    case D3DBLEND_INVDESTALPHA: return 255 - (dest >> 24);
    case D3DBLEND_DESTCOLOR: return Channel(dest, shift);
    case D3DBLEND_INVDESTCOLOR: return 255 - Channel(dest, shift);
    default: return factor == 0 ? 0 : 255;
  }
}

}  // namespace

uint32_t BlendPixel(const RasterState& state, uint32_t source, uint32_t dest) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t fs = BlendFactor(state.srcBlend, source, dest, shift);
    uint32_t fd = BlendFactor(state.destBlend, source, dest, shift);
    // Both products are summed before the one division: source 200 at alpha 128 over 100 gives
    // (25600 + 12700) / 255 = 150, where separate divisions would give 149. ONE with ONE can
    // exceed 255, hence the clamp.
    uint32_t value = (Channel(source, shift) * fs + Channel(dest, shift) * fd) / 255;
    out |= std::min<uint32_t>(value, 255) << shift;
  }
  return out;
}

void ShadePixel(const RasterState& state, const RasterTarget& target, int x, int y, double z, const PixelInputs& in) {
  uint32_t source;
  // A colour-keyed pixel leaves both depth and colour untouched.
  if (CombineStages(state, in, &source)) WritePixel(state, target, x, y, z, source);
}

void WritePixel(const RasterState& state, const RasterTarget& target, int x, int y, double z, uint32_t source) {
  WritePixelBlendedBy(state, target, x, y, z, source,
                      [&](uint32_t s, uint32_t dest) { return BlendPixel(state, s, dest); });
}
