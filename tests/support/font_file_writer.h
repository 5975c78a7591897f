// A small TrueType font file for the font tests: two glyphs, the missing
// glyph (a hollow box) and a solid block mapped to 'A', 'a' and 漢, with
// an English and a Japanese family name.
#pragma once

#include <string>

struct TestFontNames {
  std::string english;        // ASCII
  std::string japaneseUtf8;   // the family's Japanese name
};

std::string TrueTypeFontFile(const TestFontNames& names);
