/*
 * Holds the one shared Direct3D state record and finds two things in it: the current device
 * record, null without the object or with an index out of range, and the texture format for an
 * image's format bytes.
 */
#include "engine/graphics/direct3d/direct3d_state.h"

Direct3DStateRecord Direct3DState{};

Device3DRecord* CurrentDevice3DRecord() {
  if (Direct3DState.object == nullptr) return nullptr;
  const int index = Direct3DState.currentDevice;
  if (index < 0 || index >= kDevice3DRecords) return nullptr;
  return &Direct3DState.devices[index];
}

// Earlier tests win: a draw-valid image with alpha is kind 8 at any depth, and a 32-bit one with
// only alphaTest is 4 + 1 = 5.
int TextureFormatKind(const GraphFormatBytes& f) {
  const int wide = f.colorBitDepth == 16 ? 0 : 1;
  if (f.drawValid && (f.alphaChannel || f.alphaTest)) return 8;
  if (f.drawValid) return 6 + wide;
  if (f.alphaChannel) return 2 + wide;
  if (f.alphaTest) return 4 + wide;
  return wide;
}

const ColorFormat& GetTextureKindColorFormat(int kind) {
  // An out-of-range kind falls back to entry 0, so the reference stays valid.
  return Direct3DState.textureFormats[kind >= 0 && kind < kTextureFormatKinds ? kind : 0].format;
}

const ColorFormat& GetTextureColorFormat(const GraphFormatBytes& format) {
  return GetTextureKindColorFormat(TextureFormatKind(format));
}
