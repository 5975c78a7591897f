// The font files a game adds, as the font tests and the font fuzzer read
// them: the families they bring, and a sample of glyphs rendered from one.
#pragma once

#include "platform/fonts/gdi_font.h"

#include <functional>
#include <string>
#include <vector>

// The family names (Shift-JIS) of every font file added to the process.
std::vector<std::string> AddedFontFamilies();

// Makes a font of the family at the height (a cell, or an em when
// negative), measures it and renders single-byte and double-byte characters
// and a lone lead byte in both bitmap formats, handing each glyph that
// renders to check with the font's metrics. False when no font is made.
bool RenderSampleGlyphs(const std::string& family, int height, int weight, bool italic,
                        const std::function<void(const TEXTMETRICA&, const GLYPHMETRICS&)>& check);
