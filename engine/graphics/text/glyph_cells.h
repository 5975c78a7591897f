// The cells of a font's strip cache: what a glyph and its edge leave in
// the cell, by font type.
//   type 0: 1 bit a pixel, set for glyph pixels;
//   type 1: 1 glyph, 2 edge, 0 empty;
//   type 2: the glyph's grey level - 1 (levels 1-16 as 0-15);
//   type 3: low nibble the glyph's level - 1, high nibble the edge level
//           (the highest glyph level - 1 among the glyph pixels whose
//           neighbourhood reaches the pixel).
// Edged glyphs lie at (edge size, edge size) inside the cell.
#pragma once

#include "engine/graphics/text/font_record.h"

#include <cstdint>

// The first byte of a row of a cell.
inline uint8_t* GlyphCellRow(const FontRecord& font, int cell, int row) {
  return font.cachePixels + (static_cast<int64_t>(cell) * font.cellWidth + row) * font.cacheRowBytes;
}

void ClearGlyphCell(FontRecord& font, int cell);

// A glyph bitmap as GDI gives it: 1 bit a pixel (high bit first) for
// GGO_BITMAP, or a byte of level 0-16 a pixel for GGO_GRAY4_BITMAP.
struct GlyphBitmap {
  const uint8_t* bits;
  int pitch;
  int width, height;
};

// The largest glyph a cell of the font takes (its side less the edge on
// both sides).
int GlyphCellRoom(const FontRecord& font);
// Writes the glyph (already cut to GlyphCellRoom) and its edge into the
// cleared cell.
void WriteGlyphCell(FontRecord& font, int cell, const GlyphBitmap& glyph);

// Whether the neighbourhood of an edge size reaches (dx, dy) from a glyph
// pixel: the patterns of sizes 1 to 4, the full square from 5 on.
bool EdgeReaches(int size, int dx, int dy);
