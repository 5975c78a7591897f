// The Direct3D state the graphics share: the object, the chosen device
// description, the texture size limits and the nine texture pixel formats,
// the flags of the draw screen, the capture memories and the four device
// records with their state caches and vertex batches.
#pragma once

#include "engine/graphics/surfaces/color_format.h"
#include "platform/d3d/d3d.h"
#include "platform/display/ddraw.h"

#include <cstdint>

// The eight format bytes every graph and image record carries.
struct GraphFormatBytes {
  uint8_t texture;        // 1: the pieces are Direct3D textures; 0: one 2D piece
  uint8_t alphaChannel;   // AlphaChFlag: the pixels carry alpha
  uint8_t drawValid;      // DrawValid: the graph can be a draw target
  uint8_t systemMemory;   // 2D: the image is a software image (MEMIMG)
  uint8_t alphaTest;      // AlphaTestFlag
  uint8_t colorBitDepth;  // 8, 16, 24 or 32
  uint8_t blendImage;     // 2D: an 8-bit single-channel blend image
  uint8_t paletteSource;  // 2D: the source was an 8-bit palette image without alpha
};

constexpr int kTextureFormatKinds = 9;
constexpr int kDevice3DRecords = 4;
constexpr int kTextureStages = 4;

// The three vertex types of a device record's batch.
struct PlainVertex3D {  // type 0, 0x44
  float x, y, z, rhw;
  uint32_t diffuse;
};
struct TextureVertex {  // type 1, 0x144
  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v;
};
struct BlendVertex3D {  // type 2, 0x2C4: set 0 the blend graph's, set 1 the image's
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u0, v0, u1, v1;
};
static_assert(sizeof(PlainVertex3D) == 20 && sizeof(TextureVertex) == 28 && sizeof(BlendVertex3D) == 40);

constexpr int kVertexTypes = 3;
constexpr DWORD kVertexFormats[kVertexTypes] = {0x44, 0x144, 0x2C4};
constexpr int kVertexSizes[kVertexTypes] = {20, 28, 40};
constexpr int kVertexCapacities[kVertexTypes] = {3225, 2340, 1638};

// The cached render states of a record, in the order the blend step sends them.
enum CachedRenderState3D {
  kCachedAlphaTestEnable,
  kCachedAlphaRef,
  kCachedAlphaFunc,
  kCachedAlphaBlendEnable,
  kCachedTextureFactor,
  kCachedSrcBlend,
  kCachedDestBlend,
  kCachedRenderStates
};

struct StageCache3D {
  IDirectDrawSurface7* texture;
  int16_t alphaArg1, alphaArg2, alphaOp, colorArg1, colorArg2, colorOp;
};

struct Device3DRecord {
  int32_t inUse;
  IDirect3DDevice7* device;            // null between a release and the re-creation
  IDirectDrawSurface7* defaultTarget;  // the surface the device was created on
  IDirectDrawSurface7* currentTarget;  // null: the default target
  IDirectDrawSurface7* texture;        // texture of the draw being batched
  IDirectDrawSurface7* blendGraphTexture;
  int32_t vertexColorFlag, vertexAlphaFlag;
  int32_t blendMode;
  int32_t blendGraphThreshold, blendGraphBorderRange;
  int32_t textureAlphaFlag, alphaTestFlag;
  int32_t stagesDirty, textureChanged;
  int32_t skipDrawing;
  int32_t force;
  int32_t renderStates[kCachedRenderStates];
  int32_t stageCount;
  StageCache3D stages[kTextureStages];
  int32_t sceneOpen;
  int32_t filterMode;  // 0 point, 1 linear
  int32_t zEnable, zWriteEnable, zFunc;
  int32_t shadeMode;
  int32_t cullFlag;
  int32_t textureAddress;
  int32_t texturePerspective, lighting, colorKeyEnable;
  uint8_t* batchCursor;
  int32_t pendingCount;
  int32_t pendingVertexType;
  D3DPRIMITIVETYPE pendingPrimitive;
  D3DVIEWPORT7 viewport;
  uint8_t* buffers[kVertexTypes];
  PlainVertex3D plainVertices[kVertexCapacities[0]];
  TextureVertex textureVertices[kVertexCapacities[1]];
  BlendVertex3D blendVertices[kVertexCapacities[2]];
};

// A TextureFormatTable entry: the pixel format as enumerated and the
// ColorFormat built from it; empty while the format's bit depth is 0.
struct TextureFormatEntry {
  DDPIXELFORMAT pixelFormat;
  ColorFormat format;
};

struct Direct3DStateRecord {
  IDirect3D7* object;     // null before start-up and after a release
  int32_t currentDevice;  // index of the current Device3DRecord
  D3DDEVICEDESC7 deviceDescription;
  int32_t minTextureSize;                   // smallest texture side the device takes
  int32_t maxTextureSize;                   // largest texture side
  float blendGraphWidth, blendGraphHeight;  // of the blend graph's texture
  float blendGraphInverseWidth, blendGraphInverseHeight;
  uint32_t vertexColor;                                    // the diffuse word of every vertex, alpha in bits 24-31
  TextureFormatEntry textureFormats[kTextureFormatKinds];  // TextureFormatTable
  int32_t endSceneAfterDraw;                               // 1 while the draw screen is the front screen
  int32_t targetUnusable;                                  // 1 while Direct3D cannot render into the draw screen
  DDPIXELFORMAT zBufferFormat;
  int32_t captureMethods[2];  // last working capture method: [0] plain graphs, [1] alpha graphs
  int32_t ready;              // 1 from a successful start-up until the end
  int32_t squareOnly;         // the device takes square textures only
  int32_t sceneSuspended;     // 1 while the device's scene is suspended
  // Last: the start-up's reset clears the fields above in one piece and a
  // device record only while it is in use.
  Device3DRecord devices[kDevice3DRecords];
};

extern Direct3DStateRecord Direct3DState;

// The current device record, or null without the Direct3D object.
Device3DRecord* CurrentDevice3DRecord();

// Kind 0..8 of the texture format of an image with these format bytes.
int TextureFormatKind(const GraphFormatBytes& format);
const ColorFormat& GetTextureKindColorFormat(int kind);
const ColorFormat& GetTextureColorFormat(const GraphFormatBytes& format);

// Pending Direct3D work reaches the surfaces before 2D code locks them: the
// batched vertices are drawn and an open scene is ended.
int FlushCurrentVertexBatch();
int EndSceneCurrentDevice();
