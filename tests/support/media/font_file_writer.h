// A small TrueType font file for the font tests: two glyphs, the missing
// glyph (a hollow box) and a solid block mapped to 'A', 'a' and 漢, with
// an English and a Japanese family name.
#pragma once

#include <string>

struct TestFontNames {
  std::string english;         // ASCII
  std::string japaneseUtf8{};  // the family's Japanese name
};

// The metrics in font units: the cell GDI measures is ascent + descent;
// the solid block's outline (800 units square) and advance (1000) are
// multiplied by blockScale (at most 36, so that they fit 16 bits).
struct TestFontMetrics {
  int ascent = 800;
  int descent = 200;
  int unitsPerEm = 1000;
  int blockScale = 1;
};

std::string TrueTypeFontFile(const TestFontNames& names, const TestFontMetrics& metrics = {});
