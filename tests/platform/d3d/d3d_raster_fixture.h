// Small targets, textures and vertex lists for the rasteriser's tests.
#pragma once

#include "platform/d3d/d3d_raster.h"
#include "platform/d3d/d3d_raster_internal.h"
#include "platform/d3d/d3d_raster_pixel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// A block of pixels that owns its memory.
struct RasterImage {
  RasterImage(int width, int height, RasterFormat format, uint32_t fill = 0)
      : bytes(static_cast<size_t>(width) * height * RasterBytesPerPixel(format)) {
    surface = {nullptr, width, height, width * RasterBytesPerPixel(format), format};
    surface.pixels = bytes.data();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Set(x, y, fill);
  }
  RasterImage(const RasterImage&) = delete;
  uint32_t At(int x, int y) const { return ReadSurfacePixel(surface, x, y); }
  void Set(int x, int y, uint32_t raw) { WriteSurfacePixel(surface, x, y, raw); }
  std::vector<uint8_t> bytes;
  RasterSurface surface;
};

// 16-bit depth values.
struct RasterDepth {
  RasterDepth(int width, int height, uint16_t fill) : values(static_cast<size_t>(width) * height, fill) {
    surface = {reinterpret_cast<uint8_t*>(values.data()), width, height, width * 2, RasterFormat::kR5G6B5};
  }
  uint16_t At(int x, int y) const { return values[static_cast<size_t>(y) * surface.width + x]; }
  std::vector<uint16_t> values;
  RasterSurface surface;
};

// A state that draws the diffuse colour, or the texture of stage 0 as it is,
// into the whole of a width x height target.
inline RasterState PlainRasterState(int width, int height, const RasterTexture* texture = nullptr) {
  RasterState state;
  state.cullMode = D3DCULL_NONE;
  state.shadeMode = D3DSHADE_FLAT;
  state.stages[0].colorOp = D3DTOP_SELECTARG1;
  state.stages[0].colorArg1 = D3DTA_TEXTURE;
  state.stages[0].alphaOp = D3DTOP_SELECTARG1;
  state.stages[0].alphaArg1 = D3DTA_TEXTURE;
  state.stages[0].address = D3DTADDRESS_CLAMP;
  state.stages[0].texture = texture;
  state.viewportWidth = width;
  state.viewportHeight = height;
  return state;
}

// Vertices written in the byte layout of the three formats.
class RasterVertices {
public:
  explicit RasterVertices(DWORD fvf) : fvf_(fvf) {}
  RasterVertices& Add(float x, float y, uint32_t diffuse, float u = 0, float v = 0, float z = 0, float u1 = 0,
                      float v1 = 0) {
    float head[4] = {x, y, z, 1.0f};
    Put(head, 16);
    Put(&diffuse, 4);
    if (fvf_ == kRasterTwoTextureVertex) {
      uint32_t specular = 0xFFFFFFFF;
      float sets[4] = {u, v, u1, v1};
      Put(&specular, 4);
      Put(sets, 16);
    } else if (fvf_ == kRasterTexturedVertex) {
      float set[2] = {u, v};
      Put(set, 8);
    }
    ++count_;
    return *this;
  }
  // A quad of two listed triangles in the order top-left, top-right,
  // bottom-left, bottom-right, bottom-left, top-right; the texture covers it
  // whole.
  RasterVertices& Quad(float left, float top, float right, float bottom, uint32_t diffuse, float z = 0) {
    Add(left, top, diffuse, 0, 0, z, 0, 0).Add(right, top, 0, 1, 0, z, 1, 0).Add(left, bottom, 0, 0, 1, z, 0, 1);
    Add(right, bottom, diffuse, 1, 1, z, 1, 1).Add(left, bottom, 0, 0, 1, z, 0, 1).Add(right, top, 0, 1, 0, z, 1, 0);
    return *this;
  }
  const void* data() const { return bytes_.data(); }
  DWORD count() const { return count_; }
  DWORD fvf() const { return fvf_; }

private:
  void Put(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  DWORD fvf_;
  DWORD count_ = 0;
  std::vector<uint8_t> bytes_;
};

inline HRESULT DrawRasterList(const RasterState& state, RasterImage& target, const RasterVertices& vertices,
                              D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST, RasterDepth* depth = nullptr) {
  RasterTarget t{target.surface, depth ? depth->surface : RasterSurface{}};
  return RasterDrawPrimitive(state, t, type, vertices.fvf(), vertices.data(), vertices.count());
}

// Draws the list through the specialised loops and through the reference
// walk into width x height targets and depth buffers filled alike, and
// compares every pixel and depth value. Gives the pixels the reference drew
// (those that differ from the fill), or -1 after the first difference, which
// is reported with the label.
inline int CompareLoopsWithReference(const RasterState& state, const RasterVertices& vertices, RasterFormat format,
                                     int width, int height, uint32_t fill, uint16_t depthFill,
                                     const std::string& label) {
  auto draw = [&](bool reference, RasterImage& target, RasterDepth& depth) {
    RasterTarget t{target.surface, depth.surface};
    return reference
               ? RasterDrawPrimitiveReference(state, t, D3DPT_TRIANGLELIST, vertices.fvf(), vertices.data(),
                                              vertices.count())
               : RasterDrawPrimitive(state, t, D3DPT_TRIANGLELIST, vertices.fvf(), vertices.data(), vertices.count());
  };
  RasterImage fast(width, height, format, PackPixel(format, fill));
  RasterImage reference(width, height, format, PackPixel(format, fill));
  RasterDepth fastDepth(width, height, depthFill), referenceDepth(width, height, depthFill);
  EXPECT_EQ(draw(false, fast, fastDepth), DD_OK) << label;
  EXPECT_EQ(draw(true, reference, referenceDepth), DD_OK) << label;
  int drawn = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (fast.At(x, y) != reference.At(x, y) || fastDepth.At(x, y) != referenceDepth.At(x, y)) {
        ADD_FAILURE() << label << " pixel " << x << "," << y << ": " << std::hex << fast.At(x, y) << " depth "
                      << fastDepth.At(x, y) << ", the reference " << reference.At(x, y) << " depth "
                      << referenceDepth.At(x, y);
        return -1;
      }
      drawn += reference.At(x, y) != PackPixel(format, fill);
    }
  return drawn;
}

template <typename T, size_t N>
T Pick(std::mt19937& rng, const T (&options)[N]) {
  return options[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

inline int Between(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// A random state that the specialised loops take, for a width x height
// target: stage 0 alone, flat, operations SELECTARG1, SELECTARG2 or MODULATE
// of TEXTURE, DIFFUSE or CURRENT; random address mode, filter, colour key,
// blend factors, alpha test, depth test, culling and viewport.
inline RasterState RandomPlainRasterState(std::mt19937& rng, int width, int height, const RasterTexture* texture) {
  const DWORD ops[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE};
  const DWORD args[] = {D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT};
  const D3DBLEND blends[] = {D3DBLEND_ZERO,        D3DBLEND_ONE,          D3DBLEND_SRCCOLOR, D3DBLEND_SRCALPHA,
                             D3DBLEND_INVSRCALPHA, D3DBLEND_INVDESTCOLOR, D3DBLEND_DESTALPHA};
  const DWORD addresses[] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP};
  RasterState state = PlainRasterState(width, height, texture);
  RasterStage& stage = state.stages[0];
  stage.colorOp = Pick(rng, ops);
  stage.alphaOp = Pick(rng, ops);
  stage.colorArg1 = Pick(rng, args);
  stage.colorArg2 = Pick(rng, args);
  stage.alphaArg1 = Pick(rng, args);
  stage.alphaArg2 = Pick(rng, args);
  stage.address = Pick(rng, addresses);
  if (rng() % 3 == 0) {
    stage.magFilter = D3DTFG_LINEAR;
    stage.minFilter = D3DTFN_LINEAR;
  }
  state.colorKeyEnable = rng() % 2 == 0;
  state.alphaBlendEnable = rng() % 2 == 0;
  state.srcBlend = Pick(rng, blends);
  state.destBlend = Pick(rng, blends);
  state.alphaTestEnable = rng() % 3 == 0;
  state.alphaRef = rng() % 256;
  state.alphaFunc = static_cast<DWORD>(Between(rng, 1, 8));
  state.zEnable = rng() % 3 == 0;
  state.zFunc = static_cast<DWORD>(Between(rng, 1, 8));
  state.cullMode = rng() % 2 ? D3DCULL_NONE : static_cast<DWORD>(Between(rng, 2, 3));
  state.viewportX = Between(rng, -2, 2);
  state.viewportY = Between(rng, -2, 2);
  state.viewportWidth = Between(rng, 0, width + 2);
  state.viewportHeight = Between(rng, 0, height + 2);
  return state;
}

// The comparison that ends a seeded case: the target and depth fills drawn
// from rng (in that order), the label naming the seed. The pixels the
// reference drew, or -1.
inline int CompareSeededCaseWithReference(std::mt19937& rng, uint32_t seed, const RasterState& state,
                                          const RasterVertices& vertices, RasterFormat format, int width, int height) {
  const uint32_t fill = static_cast<uint32_t>(rng());
  const uint16_t depthFill = static_cast<uint16_t>(rng());
  return CompareLoopsWithReference(state, vertices, format, width, height, fill, depthFill,
                                   "seed " + std::to_string(seed));
}
