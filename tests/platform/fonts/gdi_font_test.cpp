// The GDI font stand-in, headless: faces found by Windows names, added
// files and fontconfig; GDI's metrics and bitmap formats; the missing
// glyph for codes without one; the family enumeration.
#include "platform/fonts/gdi_font.h"
#include "platform/files/files.h"
#include "platform/files/path_resolver.h"
#include "platform/fonts/gdi_font_record.h"
#include "platform/sjis.h"
#include "tests/support/media/font_file_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shift-JIS spellings.
const std::string kMsGothic =
    "\x82l\x82r \x83S\x83V\x83"
    "b\x83N";                                                 // ＭＳ ゴシック
const std::string kMsMincho = "\x82l\x82r \x96\xBE\x92\xA9";  // ＭＳ 明朝
const std::string kMsPGothic =
    "\x82l\x82r \x82o\x83S\x83V\x83"
    "b\x83N";                                                       // ＭＳ Ｐゴシック
const std::string kMsPMincho = "\x82l\x82r \x82o\x96\xBE\x92\xA9";  // ＭＳ Ｐ明朝
constexpr UINT kKanji = 0x8ABF;                                     // 漢
constexpr UINT kHalfWidthKatakana = 0xB1;                           // ｱ
constexpr UINT kFullWidthSpace = 0x8140;
constexpr UINT kLoneLead = 0x81;
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// A font selected into a memory context for one test.
class SelectedFont {
public:
  SelectedFont(int height, const std::string& face, int weight = FW_NORMAL, bool italic = false)
      : font_(CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH, face.c_str())),
        dc_(CreateCompatibleDC(nullptr)) {
    before_ = SelectObject(dc_, font_);
  }
  ~SelectedFont() {
    SelectObject(dc_, before_);
    DeleteDC(dc_);
    DeleteObject(font_);
  }
  HFONT Font() const { return font_; }
  HDC Dc() const { return dc_; }
  std::string Family() const { return font_->face->family_name; }

  struct Glyph {
    DWORD size = 0;
    GLYPHMETRICS metrics{};
    std::vector<uint8_t> bits;
  };
  Glyph Get(UINT code, UINT format) const {
    Glyph g;
    g.size = GetGlyphOutlineA(dc_, code, format, &g.metrics, 0, nullptr, &kIdentity);
    EXPECT_NE(g.size, GDI_ERROR) << std::hex << code;
    if (g.size == GDI_ERROR) return g;
    g.bits.assign(g.size, 0xCD);
    EXPECT_EQ(GetGlyphOutlineA(dc_, code, format, &g.metrics, g.size, g.bits.data(), &kIdentity), g.size);
    return g;
  }

private:
  HFONT font_;
  HDC dc_;
  HGDIOBJ before_ = nullptr;
};

int SetBits(const std::vector<uint8_t>& bits) {
  int n = 0;
  for (uint8_t b : bits) n += __builtin_popcount(b);
  return n;
}

std::vector<std::string> ListedFamilies(const std::string& only = "") {
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  only.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  std::vector<std::string> names;
  EnumFontFamiliesExA(
      nullptr, &wanted,
      [](const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
        const auto* e = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
        EXPECT_EQ(type, TRUETYPE_FONTTYPE);
        reinterpret_cast<std::vector<std::string>*>(data)->push_back(reinterpret_cast<const char*>(e->elfFullName));
        return 1;
      },
      reinterpret_cast<LPARAM>(&names), 0);
  return names;
}

bool Listed(const std::string& name) {
  const auto all = ListedFamilies();
  return std::find(all.begin(), all.end(), name) != all.end();
}

}  // namespace

TEST(GdiFonts, DefaultFaceDrawsJapaneseNotTheMissingBox) {
  for (const std::string& face : {std::string(), kMsGothic}) {
    SelectedFont f(16, face);
    EXPECT_EQ(f.Family(), "IPAGothic");
    const auto kanji = f.Get(kKanji, GGO_BITMAP);
    const auto missing = f.Get(kLoneLead, GGO_BITMAP);
    EXPECT_GT(SetBits(kanji.bits), 30);
    EXPECT_NE(kanji.bits, missing.bits);
    EXPECT_NE(f.Get(0x82A0, GGO_BITMAP).bits, missing.bits);  // あ
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(f.Dc(), &tm));
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
  }
}

TEST(GdiFonts, WindowsJapaneseNamesResolveToTheIpaFaces) {
  // clang-format off
  const std::pair<std::string, const char*> table[] = {
      {kMsGothic, "IPAGothic"},   {"MS Gothic", "IPAGothic"},   {kMsMincho, "IPAMincho"},   {"ms mincho", "IPAMincho"},
      {kMsPGothic, "IPAPGothic"}, {"MS PGothic", "IPAPGothic"}, {kMsPMincho, "IPAPMincho"}, {"MS PMincho", "IPAPMincho"},
      // fontconfig by family, and a substitute that covers Japanese for a name it lacks
      {"IPAMincho", "IPAMincho"}, {"No Such Face", "IPAGothic"},
  };
  // clang-format on
  for (const auto& [name, family] : table) {
    SelectedFont f(20, name);
    EXPECT_EQ(f.Family(), family) << SjisToUtf8(name);
  }
  // Mincho and Gothic draw differently.
  SelectedFont mincho(24, kMsMincho), gothic(24, kMsGothic);
  EXPECT_NE(mincho.Get(kKanji, GGO_BITMAP).bits, gothic.Get(kKanji, GGO_BITMAP).bits);
}

TEST(GdiFonts, AddedFileIsListedAndChosenUntilRemoved) {
  TempFolder folder;
  const std::string japaneseUtf8 = "カルテスト明朝";
  const std::string japanese = Utf8ToSjis(japaneseUtf8);
  folder.Write("フォント.ttf", TrueTypeFontFile({"KaruTestFace", japaneseUtf8}));
  const std::string windowsPath = DiskPathToSjis(folder.Path() + "/フォント.ttf");

  EXPECT_FALSE(Listed(japanese));
  ASSERT_EQ(AddFontResourceA(windowsPath.c_str()), 1);
  EXPECT_TRUE(Listed(japanese));
  EXPECT_FALSE(Listed("KaruTestFace"));  // listed once, under its Japanese name
  EXPECT_EQ(ListedFamilies(japanese), std::vector<std::string>{japanese});
  for (const std::string& name : {japanese, std::string("karutestface")}) {
    SelectedFont f(16, name);
    EXPECT_EQ(f.Family(), "KaruTestFace");
    const auto block = f.Get('A', GGO_BITMAP);  // a solid block in this face
    const int w = static_cast<int>(block.metrics.gmBlackBoxX), h = static_cast<int>(block.metrics.gmBlackBoxY);
    EXPECT_EQ(SetBits(block.bits), w * h);
    EXPECT_EQ(block.metrics.gmCellIncX, 16 * 1000 / 1000);
  }
  SelectedFont kept(16, japanese);
  // Added twice, removed twice.
  ASSERT_EQ(AddFontResourceA(windowsPath.c_str()), 1);
  EXPECT_TRUE(RemoveFontResourceA(windowsPath.c_str()));
  EXPECT_TRUE(Listed(japanese));
  EXPECT_TRUE(RemoveFontResourceA(windowsPath.c_str()));
  EXPECT_FALSE(RemoveFontResourceA(windowsPath.c_str()));
  EXPECT_FALSE(Listed(japanese));
  SelectedFont after(16, japanese);
  EXPECT_NE(after.Family(), "KaruTestFace");
  EXPECT_EQ(kept.Family(), "KaruTestFace");  // a font made before stays usable
  EXPECT_GT(SetBits(kept.Get('A', GGO_BITMAP).bits), 0);

  folder.Write("NotAFont.ttf", "not a font");
  EXPECT_EQ(AddFontResourceA((folder.Path() + "/NotAFont.ttf").c_str()), 0);
  EXPECT_EQ(AddFontResourceA((folder.Path() + "/Missing.ttf").c_str()), 0);
}

// fontconfig's answer for a name is kept, but a file added later with a
// face of that name comes first; once removed, the name gets the same
// substitute as before.
TEST(GdiFonts, AFaceAddedAfterANameWasMatchedIsChosen) {
  TempFolder folder;
  const std::string name = "KaruLateFace";
  folder.Write("Late.ttf", TrueTypeFontFile({name}));
  const std::string path = folder.Path() + "/Late.ttf";
  const std::string substitute = SelectedFont(16, name).Family();
  EXPECT_NE(substitute, name);
  ASSERT_EQ(AddFontResourceA(path.c_str()), 1);
  EXPECT_EQ(SelectedFont(16, name).Family(), name);
  EXPECT_TRUE(RemoveFontResourceA(path.c_str()));
  EXPECT_EQ(SelectedFont(16, name).Family(), substitute);
}

// A face whose cell (ascent + descent) is far smaller than its em is
// sized so that the em stays within the cell asked for: its glyphs are no
// larger than the cell, not a thousand times larger.
TEST(GdiFonts, AnAddedFaceWithATinyCellKeepsItsGlyphsWithinTheCell) {
  TempFolder folder;
  folder.Write("Tiny.ttf", TrueTypeFontFile({"KaruTinyCell", "カルセル"}, {.ascent = 1, .descent = 0}));
  ASSERT_EQ(AddFontResourceA((folder.Path() + "/Tiny.ttf").c_str()), 1);
  for (int height : {20, -20}) {
    SCOPED_TRACE(height);
    SelectedFont f(height, "KaruTinyCell");
    ASSERT_EQ(f.Family(), "KaruTinyCell");
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(f.Dc(), &tm));
    EXPECT_LE(tm.tmMaxCharWidth, 20);
    EXPECT_LE(tm.tmAveCharWidth, 20);
    const auto block = f.Get('A', GGO_BITMAP);  // 800 units square in an em of 1000
    EXPECT_EQ(block.metrics.gmBlackBoxX, 16u);
    EXPECT_EQ(block.metrics.gmBlackBoxY, 16u);
    EXPECT_EQ(block.metrics.gmCellIncX, 20);
  }
  EXPECT_TRUE(RemoveFontResourceA((folder.Path() + "/Tiny.ttf").c_str()));
}

// A face whose block lies 3.6 to 32.4 ems right of its origin and
// advances 36 ems: at a cell of 20 pixels its glyph is cut where it passes
// 4 cells (80 pixels) from the origin, and its widths and advance stay
// within 4 cells, so that a glyph, and the glyph cache sized by the widest
// one, cost a bounded multiple of the cell whatever the face claims.
TEST(GdiFonts, AGlyphReachingFarBeyondItsCellIsCutToAFewCells) {
  TempFolder folder;
  folder.Write("Far.ttf", TrueTypeFontFile({"KaruFarGlyph", "カルファー"}, {.blockScale = 36}));
  ASSERT_EQ(AddFontResourceA((folder.Path() + "/Far.ttf").c_str()), 1);
  for (UINT format : {UINT(GGO_BITMAP), UINT(GGO_GRAY4_BITMAP)}) {
    SCOPED_TRACE(format);
    SelectedFont f(20, "KaruFarGlyph");
    ASSERT_EQ(f.Family(), "KaruFarGlyph");
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(f.Dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmMaxCharWidth, 4 * 20);
    EXPECT_LE(tm.tmAveCharWidth, 4 * 20);
    const auto block = f.Get('A', format);
    EXPECT_EQ(block.metrics.gmCellIncX, 4 * 20);
    // From x 72 (3.6 ems) to the cut at 80; from y 80 (the cut) down to -72.
    EXPECT_EQ(block.metrics.gmptGlyphOrigin.x, 72);
    EXPECT_EQ(block.metrics.gmptGlyphOrigin.y, 80);
    EXPECT_EQ(block.metrics.gmBlackBoxX, 8u);
    EXPECT_EQ(block.metrics.gmBlackBoxY, 152u);
    if (format == GGO_BITMAP) {
      EXPECT_EQ(SetBits(block.bits), 8 * 152);
    }
  }
  EXPECT_TRUE(RemoveFontResourceA((folder.Path() + "/Far.ttf").c_str()));
}

TEST(GdiFonts, EnumerationListsInstalledFamiliesAndTheTableInShiftJis) {
  const std::vector<std::string> all = ListedFamilies();
  for (const std::string& name : {kMsGothic, kMsMincho, kMsPGothic, kMsPMincho, std::string("MS Gothic"),
                                  Utf8ToSjis("IPAゴシック"), Utf8ToSjis("IPA明朝"), std::string("DejaVu Sans")}) {
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << SjisToUtf8(name);
  }
  EXPECT_EQ(std::find(all.begin(), all.end(), "IPAGothic"), all.end()) << "listed under its Japanese name";
  // The script name tells the Japanese faces.
  LOGFONTA wanted{};
  kMsMincho.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  std::string script;
  EXPECT_EQ(EnumFontFamiliesExA(
                nullptr, &wanted,
                [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
                  *reinterpret_cast<std::string*>(data) =
                      reinterpret_cast<const char*>(reinterpret_cast<const ENUMLOGFONTEXA*>(font)->elfScript);
                  return 0;
                },
                reinterpret_cast<LPARAM>(&script), 0),
            0);
  EXPECT_EQ(SjisToUtf8(script), "日本語");
}

TEST(GdiFonts, CellHeightsAndIncrements) {
  for (int height : {10, 12, 16, 20, 24, 32, 48}) {
    SCOPED_TRACE(height);
    SelectedFont f(height, kMsGothic);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(f.Dc(), &tm));
    EXPECT_EQ(tm.tmHeight, height);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
    EXPECT_GE(tm.tmMaxCharWidth, height * 9 / 10);
    const auto kanji = f.Get(kKanji, GGO_BITMAP);
    const auto latin = f.Get('A', GGO_BITMAP);
    const auto katakana = f.Get(kHalfWidthKatakana, GGO_BITMAP);
    const auto space = f.Get(kFullWidthSpace, GGO_BITMAP);
    for (const auto* g : {&kanji, &latin, &katakana, &space}) {
      EXPECT_GE(g->metrics.gmBlackBoxX, 1u);
      EXPECT_GE(g->metrics.gmBlackBoxY, 1u);
      EXPECT_LE(g->metrics.gmptGlyphOrigin.y, tm.tmAscent);
      EXPECT_GE(g->metrics.gmptGlyphOrigin.y - static_cast<int>(g->metrics.gmBlackBoxY), -tm.tmDescent - 1);
    }
    // A monospaced Japanese face: full width is the em, half width half of it.
    EXPECT_NEAR(kanji.metrics.gmCellIncX, height - tm.tmInternalLeading, 1);
    EXPECT_NEAR(katakana.metrics.gmCellIncX * 2, kanji.metrics.gmCellIncX, 1);
    EXPECT_EQ(latin.metrics.gmCellIncX, katakana.metrics.gmCellIncX);
    EXPECT_EQ(space.metrics.gmCellIncX, kanji.metrics.gmCellIncX);
    EXPECT_EQ(SetBits(space.bits), 0);
    EXPECT_EQ(space.metrics.gmBlackBoxX, 1u);
  }
  // A negative height is the em: the cell is larger.
  SelectedFont em(-16, kMsGothic);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(em.Dc(), &tm));
  EXPECT_GE(tm.tmHeight, 16);
  EXPECT_EQ(em.Get(kKanji, GGO_BITMAP).metrics.gmCellIncX, 16);
}

// Fonts of one face at different sizes, alive together and asked in turn,
// render as each does alone; one deleted leaves the other as it was.
TEST(GdiFonts, FontsOfOneFaceKeepTheirOwnSizes) {
  const int heights[] = {16, 40, -24};
  std::vector<SelectedFont::Glyph> alone;
  for (int height : heights) {
    SelectedFont f(height, kMsGothic);
    alone.push_back(f.Get(kKanji, GGO_GRAY4_BITMAP));
    alone.push_back(f.Get('A', GGO_BITMAP));
  }
  std::vector<std::unique_ptr<SelectedFont>> together;
  for (int height : heights) together.push_back(std::make_unique<SelectedFont>(height, kMsGothic));
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(heights); ++i) {
      SCOPED_TRACE(heights[i]);
      const auto kanji = together[i]->Get(kKanji, GGO_GRAY4_BITMAP);
      const auto latin = together[i]->Get('A', GGO_BITMAP);
      EXPECT_EQ(kanji.bits, alone[2 * i].bits);
      EXPECT_EQ(kanji.metrics.gmCellIncX, alone[2 * i].metrics.gmCellIncX);
      EXPECT_EQ(latin.bits, alone[2 * i + 1].bits);
      EXPECT_EQ(latin.metrics.gmBlackBoxY, alone[2 * i + 1].metrics.gmBlackBoxY);
      TEXTMETRICA tm{};
      ASSERT_TRUE(GetTextMetricsA(together[i]->Dc(), &tm));
      if (heights[i] > 0) {
        EXPECT_EQ(tm.tmHeight, heights[i]);
      }
    }
  }
  together[1].reset();
  EXPECT_EQ(together[0]->Get(kKanji, GGO_GRAY4_BITMAP).bits, alone[0].bits);
  EXPECT_EQ(together[2]->Get('A', GGO_BITMAP).bits, alone[5].bits);
}

TEST(GdiFonts, BitmapRowsArePaddedAndGreyLevelsStayWithin16) {
  SelectedFont f(24, kMsMincho);
  for (UINT code : {UINT('i'), UINT('W'), kKanji, kHalfWidthKatakana}) {
    SCOPED_TRACE(code);
    const auto mono = f.Get(code, GGO_BITMAP);
    const UINT w = mono.metrics.gmBlackBoxX, h = mono.metrics.gmBlackBoxY;
    const UINT monoPitch = (w + 31) / 32 * 4;
    ASSERT_EQ(mono.size, monoPitch * h);
    for (UINT y = 0; y < h; ++y)  // nothing right of the black box
      for (UINT x = w; x < monoPitch * 8; ++x) EXPECT_EQ(mono.bits[y * monoPitch + x / 8] >> (7 - x % 8) & 1, 0);
    const auto grey = f.Get(code, GGO_GRAY4_BITMAP);
    const UINT gw = grey.metrics.gmBlackBoxX, gh = grey.metrics.gmBlackBoxY;
    const UINT greyPitch = (gw + 3) / 4 * 4;
    ASSERT_EQ(grey.size, greyPitch * gh);
    EXPECT_LE(*std::max_element(grey.bits.begin(), grey.bits.end()), 16);
    EXPECT_EQ(*std::max_element(grey.bits.begin(), grey.bits.end()), 16);
    EXPECT_TRUE(std::any_of(grey.bits.begin(), grey.bits.end(), [](uint8_t v) { return v > 0 && v < 16; }));
    for (UINT y = 0; y < gh; ++y)
      for (UINT x = gw; x < greyPitch; ++x) EXPECT_EQ(grey.bits[y * greyPitch + x], 0);
  }
  // Too small a buffer, another format or matrix: errors, not writes.
  uint8_t small[4] = {};
  GLYPHMETRICS gm{};
  EXPECT_EQ(GetGlyphOutlineA(f.Dc(), kKanji, GGO_BITMAP, &gm, sizeof small, small, &kIdentity), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineA(f.Dc(), kKanji, 2, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
  const MAT2 doubled{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
  EXPECT_EQ(GetGlyphOutlineA(f.Dc(), kKanji, GGO_BITMAP, &gm, 0, nullptr, &doubled), GDI_ERROR);
}

TEST(GdiFonts, CodesWithoutAGlyphGiveTheMissingGlyph) {
  SelectedFont f(16, kMsGothic);
  const auto missing = f.Get(kLoneLead, GGO_BITMAP);
  const UINT codes[] = {0x9F,      // another lone lead byte
                        0x8100,    // trail byte 0
                        0x817F,    // trail byte 0x7F
                        0x4142,    // lead byte that is none
                        0xF040,    // user-defined area: the face has no glyph
                        0x12345};  // more than two bytes
  for (UINT code : codes) {
    const auto g = f.Get(code, GGO_BITMAP);
    EXPECT_EQ(g.bits, missing.bits) << std::hex << code;
    EXPECT_EQ(g.metrics.gmCellIncX, missing.metrics.gmCellIncX) << std::hex << code;
  }
}

TEST(GdiFonts, BoldFromWeight600AndObliqueForItalic) {
  SelectedFont regular(24, kMsGothic), semibold(24, kMsGothic, FW_SEMIBOLD), light(24, kMsGothic, 599),
      italic(24, kMsGothic, FW_NORMAL, true);
  const auto r = regular.Get('I', GGO_BITMAP), b = semibold.Get('I', GGO_BITMAP);
  EXPECT_EQ(b.metrics.gmCellIncX, r.metrics.gmCellIncX + 1);
  EXPECT_EQ(b.metrics.gmBlackBoxX, r.metrics.gmBlackBoxX + 1);
  EXPECT_GT(SetBits(b.bits), SetBits(r.bits));
  EXPECT_EQ(light.Get('I', GGO_BITMAP).bits, r.bits);
  const auto i = italic.Get('I', GGO_BITMAP);
  EXPECT_GT(i.metrics.gmBlackBoxX, r.metrics.gmBlackBoxX);
  EXPECT_EQ(i.metrics.gmCellIncX, r.metrics.gmCellIncX);
  TEXTMETRICA tm{};
  GetTextMetricsA(italic.Dc(), &tm);
  EXPECT_EQ(tm.tmItalic, 1);
}

TEST(GdiFonts, ContextsAndObjects) {
  EXPECT_EQ(GetOEMCP(), 932u);
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));  // the stock font, made once
  EXPECT_EQ(tm.tmHeight, 16);
  const int before = CountLiveFonts();
  HFONT a = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, kMsGothic.c_str());
  HFONT b = CreateFontA(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CountLiveFonts(), before + 2);
  HGDIOBJ stock = SelectObject(dc, a);
  EXPECT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(dc, b), a);
  GetTextMetricsA(dc, &tm);
  EXPECT_EQ(tm.tmHeight, 30);
  EXPECT_EQ(SelectObject(dc, stock), b);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(CountLiveFonts(), before);
}
