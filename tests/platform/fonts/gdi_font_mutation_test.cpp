// Seeded mutants of a font file a game adds: each is refused, or added and
// every family it brings made at the sizes a game asks for and its glyphs
// rendered, within a bounded multiple of the cell whatever its tables
// claim (the mutation run bounds the memory of each case).
#include "platform/fonts/gdi_font_record.h"
#include "tests/support/media/added_fonts.h"
#include "tests/support/media/font_file_writer.h"
#include "tests/support/mutation_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Every glyph, and the widest character, within the font's reach.
void RenderGlyphs(const std::string& family, int height) {
  RenderSampleGlyphs(family, height, FW_NORMAL, false, [&](const TEXTMETRICA& metrics, const GLYPHMETRICS& glyph) {
    const LONG reach = kGlyphReachCells * std::max<LONG>({metrics.tmHeight, height < 0 ? -height : height, 1});
    EXPECT_LE(metrics.tmMaxCharWidth, reach);
    EXPECT_LE(glyph.gmBlackBoxX, static_cast<UINT>(2 * reach));
    EXPECT_LE(glyph.gmBlackBoxY, static_cast<UINT>(2 * reach));
  });
}

}  // namespace

TEST(GdiFontMutation, AddedFontFiles) {
  const TempFolder folder;
  const std::string path = folder.Path() + "/Mutant.ttf";
  uint32_t seed = 950;
  for (const TestFontMetrics& metrics : {TestFontMetrics{}, TestFontMetrics{.unitsPerEm = 64, .blockScale = 2}}) {
    const MutationTally tally =
        RunMutants(TrueTypeFontFile({"KaruMutantFace", "カルミュータント"}, metrics), seed++,
                   {.prepare = [&](const Mutant& mutant) { folder.Write("Mutant.ttf", mutant.bytes); },
                    .read =
                        [&](const Mutant&) {
                          if (AddFontResourceA(path.c_str()) <= 0) return MutantOutcome::kRefused;
                          for (const std::string& family : AddedFontFamilies()) {
                            for (int height : {20, -16, 48}) RenderGlyphs(family, height);
                          }
                          EXPECT_TRUE(RemoveFontResourceA(path.c_str()));
                          return MutantOutcome::kLoaded;
                        }});
    EXPECT_GT(tally.loaded, 0);
    EXPECT_GT(tally.refused, 0);
  }
}
