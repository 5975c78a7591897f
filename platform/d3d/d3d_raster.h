// The rasteriser behind the Direct3D 7 stand-in: pre-transformed triangles
// (lists and strips, indexed too) and line lists of the three vertex formats
// the library uses, drawn into a 16- or 32-bit target in CPU memory under up
// to four texture stages, the blend factors, alpha test, colour key and a
// 16-bit depth buffer. The device keeps the states; the rasteriser only reads
// them. docs/architecture/direct3d.md gives the rules with worked cases.
#pragma once

#include "platform/d3d/d3d_types.h"
#include "platform/display/ddraw.h"

#include <cstdint>

// Pixel formats of targets and textures.
enum class RasterFormat : uint8_t {
  kR5G6B5,    // 16-bit, no alpha
  kX1R5G5B5,  // 16-bit, no alpha
  kA1R5G5B5,  // 16-bit, 1-bit alpha
  kA4R4G4B4,  // 16-bit, 4-bit alpha
  kX8R8G8B8,  // 32-bit, no alpha
  kA8R8G8B8,  // 32-bit with alpha
};

// A block of pixel rows: a render target or a texture's top mip level.
struct RasterSurface {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;  // pitch in bytes
  RasterFormat format = RasterFormat::kX8R8G8B8;
};

// A texture as a stage reads it. The colour key, when set, is the range of raw
// texel values (low to high, both included) that the key removes.
struct RasterTexture {
  RasterSurface surface;
  bool hasColorKey = false;
  uint32_t colorKeyLow = 0, colorKeyHigh = 0;
};

// One texture stage: the six operations and arguments, the coordinate set it
// reads (1 reads the second set of a two-set vertex; any other index, or a
// vertex with one set, reads the first), its filters and address mode, and its
// texture (null: none set).
struct RasterStage {
  DWORD colorOp = D3DTOP_DISABLE, colorArg1 = D3DTA_TEXTURE, colorArg2 = D3DTA_CURRENT;
  DWORD alphaOp = D3DTOP_DISABLE, alphaArg1 = D3DTA_TEXTURE, alphaArg2 = D3DTA_CURRENT;
  DWORD texCoordIndex = 0;
  DWORD magFilter = D3DTFG_POINT, minFilter = D3DTFN_POINT;
  DWORD address = D3DTADDRESS_WRAP;
  const RasterTexture* texture = nullptr;
};

// Every state the rasteriser reads, with Direct3D 7's defaults: stage 0
// modulates, the others are off, stage i reads coordinate set i.
struct RasterState {
  RasterStage stages[4] = {{.colorOp = D3DTOP_MODULATE, .alphaOp = D3DTOP_SELECTARG1},
                           {.texCoordIndex = 1},
                           {.texCoordIndex = 2},
                           {.texCoordIndex = 3}};
  bool zEnable = false, zWriteEnable = true;
  DWORD zFunc = D3DCMP_LESSEQUAL;
  bool alphaTestEnable = false;
  DWORD alphaRef = 0, alphaFunc = D3DCMP_ALWAYS;
  bool alphaBlendEnable = false;
  DWORD srcBlend = D3DBLEND_ONE, destBlend = D3DBLEND_ZERO;
  DWORD textureFactor = 0xFFFFFFFF;
  DWORD shadeMode = D3DSHADE_GOURAUD;
  DWORD cullMode = D3DCULL_CCW;
  bool colorKeyEnable = false;
  // Viewport: pixels outside it are never written.
  int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
};

// Where a batch is drawn: the target and its depth buffer (null pixels: no
// depth buffer; its format is ignored, one 16-bit value per pixel).
struct RasterTarget {
  RasterSurface color;
  RasterSurface depth;
};

// The three vertex formats of the library.
constexpr DWORD kRasterColorVertex = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;                                       // 20 bytes
constexpr DWORD kRasterTexturedVertex = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;                      // 28 bytes
constexpr DWORD kRasterTwoTextureVertex = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;  // 40 bytes

// Bytes per vertex of one of the three formats, 0 for any other.
int RasterVertexSize(DWORD fvf);

// Draws count vertices (DrawPrimitive) or the vertices the indices name
// (DrawIndexedPrimitive) as a triangle list, triangle strip or line list;
// vertices must hold count (vertexCount) vertices of the format.
// Returns DD_OK, or DDERR_INVALIDPARAMS (nothing drawn) for another vertex
// format or primitive type, a missing vertex pointer, an index beyond
// vertexCount or a target the state cannot draw into.
HRESULT RasterDrawPrimitive(const RasterState& state, const RasterTarget& target, D3DPRIMITIVETYPE type, DWORD fvf,
                            const void* vertices, DWORD count);
HRESULT RasterDrawIndexedPrimitive(const RasterState& state, const RasterTarget& target, D3DPRIMITIVETYPE type,
                                   DWORD fvf, const void* vertices, DWORD vertexCount, const WORD* indices,
                                   DWORD indexCount);
