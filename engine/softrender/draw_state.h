// The draw state of one software draw, read once from GraphicsState: the
// draw area (kept inside the destination), the effective blend mode and the
// table rows of the parameter and the bright colour.
#pragma once

#include "engine/graphics/graphs/memimg.h"
#include "engine/softrender/dispatch.h"

namespace softrender {

struct SoftDrawState {
  IntRect area;   // the draw area, intersected with the destination
  int mode = -1;  // 0..4 (mode 1 at p = 255 is 0); -1 draws nothing
  int param = 0;  // 0..255
  uint32_t bright = 0xFFFFFFu;
  bool brightOn = false;
  bool mmx = false;  // SoftMmxFlag: the packed-byte loops may run
};

// Mode above 4 (also negative) or p = 0 in modes 1-3: -1. Mode 1 at p = 255: 0.
int EffectiveBlendMode(int mode, int param);

SoftDrawState ReadSoftDrawState(const MEMIMG& dest);

// The source kind of an image: palette, alpha, or plain.
SourceKind SourceKindOf(const MEMIMG& image);

// The case of an image draw before any shortcut is chosen.
Leaf ImageDrawLeaf(const MEMIMG& src, const SoftDrawState& st, int transparent, bool blend);

// The table rows of the draw state and the source's transparent colour and palette.
BlendContext ImageDrawContext(const MEMIMG& src, const SoftDrawState& st);

}  // namespace softrender
