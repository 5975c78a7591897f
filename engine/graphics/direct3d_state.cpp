/*
 * Holds the one Direct3D state record and turns a graph's format bytes into a texture pixel
 * layout. The bytes are first reduced to a kind from 0 to 8, which then indexes the format table
 * in the record. SetStandardTextureFormats fills that table, and the colour format getters hand
 * out references into it, so a later refill changes what their holders see.
 */
#include "engine/graphics/direct3d_state.h"

Direct3DStateRecord Direct3DState{};

Device3DRecord* CurrentDevice3DRecord() {
  if (Direct3DState.object == nullptr) return nullptr;
  const int index = Direct3DState.currentDevice;
  if (index < 0 || index >= kDevice3DRecords) return nullptr;
  return &Direct3DState.devices[index];
}

// The order of the tests decides: a draw target with alpha or alpha test is kind 8 at either
// depth, and the alpha channel wins over alpha test. Any depth but 16 counts as wide, so 24-bit
// with alpha gives 2 + 1 = 3.
int TextureFormatKind(const GraphFormatBytes& f) {
  const int wide = f.colorBitDepth == 16 ? 0 : 1;
  if (f.drawValid && (f.alphaChannel || f.alphaTest)) return 8;
  if (f.drawValid) return 6 + wide;
  if (f.alphaChannel) return 2 + wide;
  if (f.alphaTest) return 4 + wide;
  return wide;
}

// A kind out of range falls back to entry 0.
const ColorFormat& GetTextureKindColorFormat(int kind) {
  return Direct3DState.textureFormats[kind >= 0 && kind < kTextureFormatKinds ? kind : 0].format;
}

const ColorFormat& GetTextureColorFormat(const GraphFormatBytes& format) {
  return GetTextureKindColorFormat(TextureFormatKind(format));
}

void SetStandardTextureFormats() {
  struct Masks {
    int bits;
    uint32_t r, g, b, a;
  };
  static constexpr Masks kKinds[kTextureFormatKinds] = {
      {16, 0xF800, 0x7E0, 0x1F, 0},
      {32, 0xFF0000, 0xFF00, 0xFF, 0},
      {16, 0xF00, 0xF0, 0xF, 0xF000},
      {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
      {16, 0x7C00, 0x3E0, 0x1F, 0x8000},
      {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
      {16, 0xF800, 0x7E0, 0x1F, 0},
      {32, 0xFF0000, 0xFF00, 0xFF, 0},
      {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
  };
  for (int kind = 0; kind < kTextureFormatKinds; ++kind) {
    const Masks& m = kKinds[kind];
    TextureFormatEntry& entry = Direct3DState.textureFormats[kind];
    entry = TextureFormatEntry{};
    MakeRgbPixelFormat(&entry.pixelFormat, m.bits, m.r, m.g, m.b, m.a);
    BuildColorFormatFromPixelFormat(entry.pixelFormat, &entry.format);
  }
}
