// Fonts: a FreeType face sized to GDI's cell height, and their metrics. The
// fonts of one face file share the opened face, each with a size of its own.
#include "platform/fonts/font_system.h"
#include "platform/fonts/gdi_font_record.h"

#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultCellHeight = 16;

// The face's ascent and descent in font units as GDI measures the cell:
// the OS/2 table's Windows values, else the horizontal header's.
void CellUnits(FT_Face face, double* ascent, double* descent) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent, *descent = os2->usWinDescent;
  } else {
    *ascent = face->ascender, *descent = -face->descender;
  }
  if (*ascent + *descent <= 0) *ascent = face->units_per_EM, *descent = 0;
}

// Sizes the face and fills the metrics: a positive height is the cell
// (ascent + descent), a negative one the em. The em never exceeds the cell
// asked for: a face that claims a cell of a few units would otherwise
// blow a small size up into glyphs thousands of pixels wide.
bool SizeFace(GdiFont* font, int height, int weight, DWORD charSet) {
  FT_Face face = font->face;
  double ascentUnits = 0, descentUnits = 0;
  CellUnits(face, &ascentUnits, &descentUnits);
  const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  if (height == 0) height = kDefaultCellHeight;
  double em = 0;
  TEXTMETRICA& tm = font->metrics;
  if (height > 0) {
    em = std::min<double>(height, height * upem / (ascentUnits + descentUnits));
    tm.tmAscent = static_cast<LONG>(std::lround(height * ascentUnits / (ascentUnits + descentUnits)));
    tm.tmDescent = height - tm.tmAscent;
  } else {
    em = -static_cast<double>(height);
    tm.tmAscent = static_cast<LONG>(std::lround(ascentUnits * em / upem));
    tm.tmDescent = static_cast<LONG>(std::lround(descentUnits * em / upem));
  }
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, 0, std::max<FT_Long>(1, std::lround(em * 64)), 0, 0};
  if (FT_Request_Size(face, &request) != 0) return false;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int bold = font->simulateBold ? 1 : 0;
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  font->emPixels = static_cast<int32_t>(std::lround(em));
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(em)));
  tm.tmExternalLeading = 0;
  // The horizontal header stores the widest advance unsigned.
  const double widest = static_cast<uint16_t>(face->max_advance_width) * em / upem;
  const LONG reach = GlyphReach(*font);
  tm.tmMaxCharWidth = std::min<LONG>(static_cast<LONG>(std::ceil(widest)) + bold, reach);
  tm.tmAveCharWidth = os2 != nullptr && os2->xAvgCharWidth > 0
                          ? std::min<LONG>(static_cast<LONG>(std::lround(os2->xAvgCharWidth * em / upem)) + bold, reach)
                          : (tm.tmMaxCharWidth + 1) / 2;
  tm.tmWeight = weight <= 0 ? FW_NORMAL : weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20, tm.tmLastChar = 0xFC, tm.tmDefaultChar = 0x1F, tm.tmBreakChar = 0x20;
  tm.tmItalic = font->italic ? 1 : 0;
  tm.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE;
  tm.tmCharSet = static_cast<BYTE>(charSet != DEFAULT_CHARSET ? charSet
                                   : FaceCoversJapanese(face) ? SHIFTJIS_CHARSET
                                                              : ANSI_CHARSET);
  return true;
}

// The shared face of the file with a size of the font's own, active; false
// when the face cannot be had.
bool OpenFace(const FaceFile& file, GdiFont* font) {
  FontSystem& fonts = FontSystem::Get();
  FT_Face face = fonts.AcquireFace(file);
  if (face == nullptr) return false;
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0 || FT_Activate_Size(size) != 0) {
    if (size != nullptr) FT_Done_Size(size);
    fonts.ReleaseFace(face);
    return false;
  }
  font->face = face;
  font->size = size;
  return true;
}

void CloseFace(GdiFont* font) {
  FT_Done_Size(font->size);
  FontSystem::Get().ReleaseFace(font->face);
}

}  // namespace

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD, DWORD, DWORD, DWORD, const char* faceName) {
  FontSystem& fonts = FontSystem::Get();
  std::lock_guard lock(fonts.Lock());
  const std::string name = faceName != nullptr ? faceName : "";
  FaceFile file;
  auto* font = new GdiFont;
  bool opened = FindFaceFile(name, weight, italic != 0, charSet, &file) && OpenFace(file, font);
  if (!opened && LastResortFaceFile(&file)) opened = OpenFace(file, font);
  if (!opened) {
    delete font;
    return nullptr;
  }
  FT_Face face = font->face;
  font->italic = italic != 0;
  font->simulateBold = weight >= FW_SEMIBOLD && !(face->style_flags & FT_STYLE_FLAG_BOLD);
  font->simulateOblique = font->italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
  font->metrics.tmUnderlined = underline != 0;
  font->metrics.tmStruckOut = strikeOut != 0;
  if (!SizeFace(font, height, weight, charSet)) {
    CloseFace(font);
    delete font;
    return nullptr;
  }
  fonts.LiveFonts().push_back(font);
  return font;
}

bool IsLiveFont(const void* object) {
  if (object == nullptr) return false;
  FontSystem& fonts = FontSystem::Get();
  std::lock_guard lock(fonts.Lock());
  const auto& live = fonts.LiveFonts();
  return std::find(live.begin(), live.end(), object) != live.end();
}

bool DeleteLiveFont(void* object) {
  FontSystem& fonts = FontSystem::Get();
  std::lock_guard lock(fonts.Lock());
  const auto& live = fonts.LiveFonts();
  if (object == nullptr || std::find(live.begin(), live.end(), object) == live.end()) return false;
  DeleteFontObject(static_cast<GdiFont*>(object));
  return true;
}

void DeleteFontObject(GdiFont* font) {
  auto& live = FontSystem::Get().LiveFonts();
  live.erase(std::remove(live.begin(), live.end(), font), live.end());
  CloseFace(font);
  delete font;
}

GdiFont* StockFont() {
  static GdiFont* const stock = CreateFontA(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
  return stock;
}

GdiFont* FontOfDC(HDC dc) {
  GdiFont* font = FontSelectedInto(dc);
  return font != nullptr && IsLiveFont(font) ? font : StockFont();
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  GdiFont* font = FontOfDC(dc);
  if (font == nullptr || metrics == nullptr) return FALSE;
  *metrics = font->metrics;
  return TRUE;
}

int CountLiveFonts() {
  FontSystem& fonts = FontSystem::Get();
  std::lock_guard lock(fonts.Lock());
  return static_cast<int>(fonts.LiveFonts().size());
}

UINT GetOEMCP() { return 932; }
