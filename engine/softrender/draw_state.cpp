/*
 * Captures the global drawing settings for one draw and turns them, with the source image, into
 * the case and table rows that the pixel loops use. A draw calls ReadSoftDrawState first and stops
 * if the mode is negative. Image draws then build a Leaf and a BlendContext from that state; fills
 * and lines prepare only the context.
 */
#include "engine/softrender/draw_state.h"

#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"

namespace softrender {

// The unsigned cast lets one test catch negative modes too. Mode 4 keeps a parameter of 0.
int EffectiveBlendMode(int mode, int param) {
  if (static_cast<uint32_t>(mode) > 4u) return -1;
  if (mode >= 1 && mode <= 3 && param == 0) return -1;
  if (mode == 1 && param == 255) return 0;
  return mode;
}

SoftDrawState ReadSoftDrawState(const MEMIMG& dest) {
  SoftDrawState st;
  // The draw area always lies inside the draw target; keeping it inside the
  // destination as well makes a stray caller harmless.
  st.area = GraphicsState.drawArea;
  ClipRectToArea(&st.area, IntRect{0, 0, dest.width < 0 ? 0 : dest.width, dest.height < 0 ? 0 : dest.height});
  int p = GraphicsState.blendParam;
  // Clamped before the mode is derived: 300 in mode 1 becomes 255 and so mode 0. The result also
  // indexes tables.
  st.param = p < 0 ? 0 : (p > 255 ? 255 : p);
  st.mode = EffectiveBlendMode(GraphicsState.blendMode, st.param);
  st.bright = GraphicsState.brightColor;
  st.brightOn = IsBrightColorOn(st.bright);
  st.mmx = SoftMmxFlag != 0;
  return st;
}

// Palette wins when both flags are set.
SourceKind SourceKindOf(const MEMIMG& image) {
  if (image.paletteFlag == 1) return SourceKind::Palette;
  if (image.alphaFlag == 1) return SourceKind::Alpha;
  return SourceKind::Plain;
}

Leaf ImageDrawLeaf(const MEMIMG& src, const SoftDrawState& st, int transparent, bool blend) {
  Leaf leaf;
  leaf.wide = src.pixelType == 1;
  leaf.kind = SourceKindOf(src);
  leaf.trans = transparent != 0;
  leaf.blend = blend;
  leaf.bright = st.brightOn;
  leaf.mode = st.mode;
  return leaf;
}

BlendContext ImageDrawContext(const MEMIMG& src, const SoftDrawState& st) {
  BlendContext c;
  PrepareBlendContext(&c, st.param, st.bright);
  c.transparent = src.transparentColor;
  c.palette = src.palette;
  return c;
}

// Expects p in 0 to 255, as it indexes tables unchecked. The transparent colour and palette are
// left to ImageDrawContext.
void PrepareBlendContext(BlendContext* ctx, int p, uint32_t bright) {
  ReadyBlendRows(p, bright);
  ctx->p = static_cast<uint32_t>(p);
  ctx->productP = BlendProductTable[p];
  ctx->brightR = BlendProductTable[(bright >> 16) & 0xFFu];
  ctx->brightG = BlendProductTable[(bright >> 8) & 0xFFu];
  ctx->brightB = BlendProductTable[bright & 0xFFu];
  ctx->deltaP = BlendDeltaTable[p] + 256;
  // Four neighbouring parameters share a plane: 128 to 131 all give plane 32.
  ctx->lerpPlane = BlendLerp64Table + (p >> 2) * 4096;
  ctx->weights = BlendGraphWeights;
  for (int i = 0; i < 3; ++i) {
    // Index 0 is the low byte, the one brightB uses.
    const uint32_t b = (bright >> (8 * i)) & 0xFFu;
    ctx->brightMul[i] = ProductMultiplier(b);
    ctx->brightKeep[i] = b == 255 ? 0xFFFF : 0;
  }
  ctx->paramMul = ProductMultiplier(static_cast<uint32_t>(p));
}

}  // namespace softrender
