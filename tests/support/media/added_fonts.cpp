/*
 * Lists the names of added fonts from the font system, and tries out one family through the GDI
 * calls a game would use.
 */
#include "tests/support/media/added_fonts.h"

#include "platform/fonts/font_system.h"

#include <cstdint>
#include <mutex>

std::vector<std::string> AddedFontFamilies() {
  std::vector<std::string> names;
  // Held for the whole walk, since the list is shared; the names returned are copies.
  std::lock_guard lock(FontSystem::Get().Lock());
  for (const AddedFontFile& file : FontSystem::Get().AddedFiles()) {
    for (const AddedFace& face : file.faces) {
      for (const FamilyName& name : face.names) names.push_back(name.sjis);
    }
  }
  return names;
}

bool RenderSampleGlyphs(const std::string& family, int height, int weight, bool italic,
                        const std::function<void(const TEXTMETRICA&, const GLYPHMETRICS&)>& check) {
  // Each pair is a fraction and a whole part, so {0, 1} is 1.0 and the glyph keeps its shape.
  static const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  HFONT font = CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH, family.c_str());
  if (font == nullptr) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  // 'A', 'a', 'W', 漢, あ, ｱ, the full-width space, a lone lead byte.
  for (UINT code : {UINT('A'), UINT('a'), UINT('W'), 0x8ABFu, 0x82A0u, 0xB1u, 0x8140u, 0x81u}) {
    for (UINT format : {UINT(GGO_BITMAP), UINT(GGO_GRAY4_BITMAP)}) {
      GLYPHMETRICS glyph{};
      // The first call, without a buffer, asks for the size and the second fills it. Glyphs that
      // fail or have no bitmap are skipped, so check may never be called although the result is
      // true.
      const DWORD size = GetGlyphOutlineA(dc, code, format, &glyph, 0, nullptr, &kIdentity);
      if (size == GDI_ERROR || size == 0) continue;
      std::vector<uint8_t> bits(size);
      if (GetGlyphOutlineA(dc, code, format, &glyph, size, bits.data(), &kIdentity) != size) continue;
      check(metrics, glyph);
    }
  }
  // The font has to leave the context first, as a selected one cannot be deleted.
  SelectObject(dc, before);
  DeleteDC(dc);
  DeleteObject(font);
  return true;
}
