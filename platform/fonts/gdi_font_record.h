// The record behind an HFONT (font stand-in files only).
#pragma once

#include "platform/fonts/font_system.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A rendered glyph in GDI's terms: black box, origin, increment and the
// bitmap rows of one format.
struct RenderedGlyph {
  UINT code = 0;
  UINT format = 0;
  GLYPHMETRICS metrics{};
  std::vector<uint8_t> bits;  // rows padded to 4 bytes
};

// How far a glyph reaches from its origin, and how wide an advance or a
// character width may be, in cells (the font's height, or its em when that
// is larger): a face that claims
// more (a damaged or hostile file) is cut there, so that a glyph, and the
// glyph cache sized by the widest character, cost a bounded multiple of the
// cell.
constexpr int kGlyphReachCells = 4;

struct GdiFont {
  FT_Face face = nullptr;  // shared by the fonts of one face file
  FT_Size size = nullptr;  // this font's size of it: activate before use
  bool italic = false;
  bool simulateBold = false;
  bool simulateOblique = false;
  TEXTMETRICA metrics{};
  int32_t emPixels = 0;
  // The last glyph asked for: the size query and the fetch that follows it
  // render once.
  RenderedGlyph last;
  bool lastValid = false;
};

// kGlyphReachCells cells of the font, in pixels.
inline int32_t GlyphReach(const GdiFont& font) {
  return kGlyphReachCells * std::max({font.metrics.tmHeight, static_cast<LONG>(font.emPixels), LONG{1}});
}

// The font a context uses: its selected font, else the stock font.
GdiFont* FontOfDC(HDC dc);
