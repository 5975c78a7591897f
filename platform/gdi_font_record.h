// The record behind an HFONT (font stand-in files only).
#pragma once

#include "platform/font_system.h"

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

struct GdiFont {
  FT_Face face = nullptr;
  bool italic = false;
  bool simulateBold = false;
  bool simulateOblique = false;
  TEXTMETRICA metrics{};
  // The last glyph asked for: the size query and the fetch that follows it
  // render once.
  RenderedGlyph last;
  bool lastValid = false;
};

// The font a context uses: its selected font, else the stock font.
GdiFont* FontOfDC(HDC dc);
