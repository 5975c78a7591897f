// Seeded mutants of a font file a game adds: each is refused, or added and
// every family it brings made at the sizes a game asks for and its glyphs
// rendered, within a bounded multiple of the cell whatever its tables
// claim (the mutation run bounds the memory of each case).
#include "platform/gdi_font.h"
#include "platform/gdi_font_record.h"
#include "tests/support/font_file_writer.h"
#include "tests/support/mutation_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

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

void RenderGlyphs(const std::string& family, int height) {
  HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH, family.c_str());
  if (font == nullptr) return;  // a face that cannot be sized is refused
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  EXPECT_TRUE(GetTextMetricsA(dc, &metrics));
  const LONG reach = kGlyphReachCells * std::max<LONG>({metrics.tmHeight, height < 0 ? -height : height, 1});
  EXPECT_LE(metrics.tmMaxCharWidth, reach);
  for (UINT code : {UINT('A'), UINT('a'), 0x8ABFu, UINT('W')}) {
    for (UINT format : {UINT(GGO_BITMAP), UINT(GGO_GRAY4_BITMAP)}) {
      GLYPHMETRICS glyph{};
      const DWORD size = GetGlyphOutlineA(dc, code, format, &glyph, 0, nullptr, &kIdentity);
      if (size == GDI_ERROR || size == 0) continue;
      std::vector<uint8_t> bits(size);
      EXPECT_EQ(GetGlyphOutlineA(dc, code, format, &glyph, size, bits.data(), &kIdentity), size);
      EXPECT_LE(glyph.gmBlackBoxX, static_cast<UINT>(2 * reach));
      EXPECT_LE(glyph.gmBlackBoxY, static_cast<UINT>(2 * reach));
    }
  }
  SelectObject(dc, before);
  DeleteDC(dc);
  DeleteObject(font);
}

}  // namespace

TEST(GdiFontMutation, AddedFontFiles) {
  const TempFolder folder;
  const std::string path = folder.Path() + "/Mutant.ttf";
  uint32_t seed = 950;
  for (const TestFontMetrics& metrics : {TestFontMetrics{}, TestFontMetrics{.unitsPerEm = 64, .blockScale = 2}}) {
    const MutationTally tally = RunMutants(
        TrueTypeFontFile({"KaruMutantFace", "カルミュータント"}, metrics), seed++,
        {.prepare = [&](const Mutant& mutant) { folder.Write("Mutant.ttf", mutant.bytes); },
         .read =
             [&](const Mutant&) {
               if (AddFontResourceA(path.c_str()) <= 0) return MutantOutcome::kRefused;
               for (const std::string& family : AddedFamilies()) {
                 for (int height : {20, -16, 48}) RenderGlyphs(family, height);
               }
               EXPECT_TRUE(RemoveFontResourceA(path.c_str()));
               return MutantOutcome::kLoaded;
             }});
    EXPECT_GT(tally.loaded, 0);
    EXPECT_GT(tally.refused, 0);
  }
}
