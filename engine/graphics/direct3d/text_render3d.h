// Text on the Direct3D path: a texture-cache font's glyphs drawn from the
// cells of its cache graphs.
#pragma once

#include "engine/graphics/text/font_record.h"

#include <cstdint>

// Where and how one glyph is drawn: the text's origin, the pen before the
// glyph, the scales (used when scaled is set), the direction, and the two
// colours as 0xRRGGBB bright colours.
struct GlyphPlacement3D {
  const FontRecord& font;
  const GlyphCacheEntry& entry;
  int x, y;
  double pen;
  int scaled;
  double scaleX, scaleY;
  int vertical;
  uint32_t textRgb, edgeRgb;
};

// Draws the edge (edged fonts) and then the glyph with transparency, the
// blend graph cleared for the draw; blend graph and bright colour are put
// back afterwards.
void DrawGlyphFromTextureCache(const GlyphPlacement3D& at);
