// The part of the Direct3D state that graphs read so far: whether a device
// exists, its texture size limits and the nine texture pixel formats.
#pragma once

#include "engine/graphics/color_format.h"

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

struct Direct3DStateRecord {
  int32_t deviceCreated;      // 1 while a Direct3D device (and its current record) exists
  int32_t sceneSuspended;     // 1 while the device's scene is suspended
  int32_t minTextureSize;     // smallest texture side the device takes
  int32_t maxTextureSize;     // largest texture side
  int32_t squareOnly;         // the device takes square textures only
  ColorFormat textureFormats[kTextureFormatKinds];  // TextureFormatTable
};

extern Direct3DStateRecord Direct3DState;

// Kind 0..8 of the texture format of an image with these format bytes.
int TextureFormatKind(const GraphFormatBytes& format);
const ColorFormat& GetTextureKindColorFormat(int kind);
const ColorFormat& GetTextureColorFormat(const GraphFormatBytes& format);
// The texture formats a device chooses when it has every format it asks
// for: 5:6:5 and X8R8G8B8 plain, 4:4:4:4 and A8R8G8B8 with alpha, 1:5:5:5
// and A8R8G8B8 for alpha test, 5:6:5 and X8R8G8B8 as draw targets, A8R8G8B8
// for a draw target with alpha.
void SetStandardTextureFormats();

// Pending Direct3D work reaches the surfaces before 2D code locks them: the
// batched vertices are drawn and an open scene is ended. The Direct3D device
// is not made yet, so there is never a batch or an open scene, and both do
// nothing.
inline void FlushCurrentVertexBatch() {}
inline void EndSceneCurrentDevice() {}
