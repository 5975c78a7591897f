// Writing a cached glyph's pixels into a memory image. The pixel each cache
// value gives is worked out once per draw into a table of 256 values (the
// font type decides the table); the loops, one per combination of target
// depth, cache kind (bits or bytes), transparent flag and direction, only
// look values up.
//
// Written pixels, by font type (colours as packed for the target):
//   0: a set bit gives the text colour;
//   1: 1 the text colour, 2 the edge colour;
//   2: level v (1-15) the text colour with alpha 16 v;
//   3: glyph g (low nibble) and edge e (high nibble): g = 15 the text
//      colour with alpha 255; 0 < g < 15 alpha A = 16 g + (15 - g) e and
//      each channel edge + ((text - edge) x (4096 g / A) >> 8); g = 0 the
//      edge colour with alpha 16 e.
// Alpha goes to byte 2 of a 16-bit image's 4-byte cells, to byte 3 of a
// 32-bit image's pixels; antialiased types draw only into such images.
// A value 0 writes nothing with transparent 1, and 0 otherwise.
#pragma once

#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/text/font_record.h"

#include <cstdint>

// How a target image's pixels are laid out for the writers.
enum class TextTargetKind {
  Index8,       // one byte a pixel: palette images and 8-bit screens
  Rgb565,       // two bytes
  Rgb565Alpha,  // four bytes: 5:6:5 colour, alpha byte, spare byte
  Rgb888,       // four bytes: blue, green, red, alpha or spare
  None,         // no pixel type the writers know
};
TextTargetKind TextTargetKindOf(const MEMIMG& image);

// The pixel of each cache value 1-255 of a font type (value 0 is the
// uncovered pixel). Colours are packed for the target, without the
// format's constant bits.
struct GlyphPixelTable {
  uint32_t pixel[256];
};
// False when the type cannot be drawn into the kind (antialiased glyphs
// need an image with alpha).
bool BuildGlyphPixelTable(GlyphPixelTable* table, TextTargetKind kind, int fontType, uint32_t text, uint32_t edge);

// One glyph's part to write: the cell's rectangle [column0, column1) x
// [row0, row1), and where its pixel (column0, row0) lands. Horizontal
// glyphs step right along a row; vertical ones are turned clockwise, so a
// glyph row runs down a target column and the next row is one column left.
struct GlyphWrite {
  const FontRecord* font;
  int cell;
  int column0, row0, column1, row1;
  int targetX, targetY;
};
// Writes the part into the image; nothing for a kind or type it cannot draw.
void WriteGlyphPixels(MEMIMG* image, TextTargetKind kind, const GlyphPixelTable& table, const GlyphWrite& write,
                      bool transparent, bool vertical);
