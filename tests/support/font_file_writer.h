// A small TrueType font file for the font tests: two glyphs, the missing
// glyph (a hollow box) and a solid block mapped to 'A', 'a' and 漢, with
// an English and a Japanese family name.
#pragma once

#include <string>

struct TestFontNames {
  std::string english;        // ASCII
  std::string japaneseUtf8;   // the family's Japanese name
};

// The vertical metrics, in font units of 1000 to the em: the cell GDI
// measures is ascent + descent.
struct TestFontMetrics {
  int ascent = 800;
  int descent = 200;
};

std::string TrueTypeFontFile(const TestFontNames& names, const TestFontMetrics& metrics = {});
