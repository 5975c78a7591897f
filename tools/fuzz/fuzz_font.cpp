// Fuzzes a font file that a game adds: AddFontResourceA reads its faces and
// names; each family is made at the sizes the game asks for (cell heights
// and em heights, bold and italic), measured, and glyphs of single-byte,
// double-byte and missing characters are rendered in both bitmap formats.
// No glyph may cost more than its cell allows.
#include "tests/support/media/added_fonts.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder().Write("Added.ttf", std::string_view(reinterpret_cast<const char*>(data), size));
  // FreeType's own state for a face, and glyphs of the largest cell asked
  // for (48 pixels, 17 grey levels a byte) many times over.
  WithinCost(
      size,
      [] {
        if (AddFontResourceA("Added.ttf") <= 0) return;
        const auto any = [](const TEXTMETRICA&, const GLYPHMETRICS&) {};
        for (const std::string& family : AddedFontFamilies()) {
          RenderSampleGlyphs(family, 20, FW_NORMAL, false, any);
          RenderSampleGlyphs(family, -16, FW_BOLD, true, any);
          RenderSampleGlyphs(family, 48, FW_NORMAL, false, any);
        }
        RemoveFontResourceA("Added.ttf");
      },
      1024, size_t{8} << 20);
  return 0;
}
