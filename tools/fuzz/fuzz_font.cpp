// Fuzzes a font file that a game adds: AddFontResourceA reads its faces and
// names; each family is made at the sizes the game asks for (cell heights
// and em heights, bold and italic), measured, and glyphs of single-byte,
// double-byte and missing characters are rendered in both bitmap formats.
// No glyph may cost more than its cell allows.
#include "platform/font_system.h"
#include "platform/gdi_font.h"
#include "tools/fuzz/fuzz_support.h"

#include <string>
#include <vector>

namespace {

const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

std::vector<std::string> AddedFamilies() {
  std::vector<std::string> names;
  std::lock_guard lock(FontSystem::Get().Lock());
  for (const AddedFontFile& file : FontSystem::Get().AddedFiles()) {
    for (const AddedFace& face : file.faces) {
      for (const FamilyName& name : face.names) names.push_back(name.sjis);
    }
  }
  return names;
}

void DrawGlyphs(const std::string& family, int height, int weight, bool italic) {
  HFONT font = CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH, family.c_str());
  if (font == nullptr) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  (void)GetTextMetricsA(dc, &metrics);
  for (UINT code : {UINT('A'), UINT('a'), UINT('W'), 0x8ABFu, 0x82A0u, 0xB1u, 0x8140u, 0x81u}) {
    for (UINT format : {UINT(GGO_BITMAP), UINT(GGO_GRAY4_BITMAP)}) {
      GLYPHMETRICS glyph{};
      const DWORD needed = GetGlyphOutlineA(dc, code, format, &glyph, 0, nullptr, &kIdentity);
      if (needed == GDI_ERROR || needed == 0) continue;
      std::vector<uint8_t> bits(needed);
      (void)GetGlyphOutlineA(dc, code, format, &glyph, needed, bits.data(), &kIdentity);
    }
  }
  SelectObject(dc, before);
  DeleteDC(dc);
  DeleteObject(font);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder().Write("Added.ttf", std::string_view(reinterpret_cast<const char*>(data), size));
  // FreeType's own state for a face, and glyphs of the largest cell asked
  // for (48 pixels, 17 grey levels a byte) many times over.
  WithinCost(size, [] {
    if (AddFontResourceA("Added.ttf") <= 0) return;
    for (const std::string& family : AddedFamilies()) {
      DrawGlyphs(family, 20, FW_NORMAL, false);
      DrawGlyphs(family, -16, FW_BOLD, true);
      DrawGlyphs(family, 48, FW_NORMAL, false);
    }
    RemoveFontResourceA("Added.ttf");
  }, 1024, size_t{8} << 20);
  return 0;
}
