// The GDI font calls the engine's text code makes: fonts by face name and
// cell height, text metrics, glyph bitmaps (1 bit and 17 grey levels),
// family enumeration and process-private font files. Built on FreeType
// (rendering) and fontconfig (installed faces).
//
// Face names arrive in Shift-JIS. A face is found among the files added
// with AddFontResourceA (by any of their family names), then in a table of
// the Windows Japanese faces and the IPA faces that stand for them, then
// through fontconfig (preferring faces that cover the font's character
// set); like GDI, CreateFontA never fails while any face is installed
// (IPAGothic is the last resort). Fonts are selected into device contexts
// with SelectObject and deleted with DeleteObject (platform/display/gdi_blit.h).
#pragma once

#include "platform/display/gdi_blit.h"
#include "platform/window/window_types.h"

struct GdiFont;
using HFONT = GdiFont*;

constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD SHIFTJIS_CHARSET = 128;
constexpr DWORD HANGEUL_CHARSET = 129;
constexpr int FW_NORMAL = 400;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FIXED_PITCH = 1;
constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;

struct LOGFONTA {
  LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet;
  BYTE lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
  LONG tmHeight;  // ascent + descent: the cell height
  LONG tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
  LONG tmAveCharWidth, tmMaxCharWidth, tmWeight, tmOverhang;
  LONG tmDigitizedAspectX, tmDigitizedAspectY;
  BYTE tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
  BYTE tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};
// Pitch and family bits of tmPitchAndFamily.
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

struct NEWTEXTMETRICA : TEXTMETRICA {
  DWORD ntmFlags;
  UINT ntmSizeEM, ntmCellHeight, ntmAvgWidth;
};
struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};
struct NEWTEXTMETRICEXA {
  NEWTEXTMETRICA ntmTm;
  FONTSIGNATURE ntmFontSig;
};
struct ENUMLOGFONTEXA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];  // the family name, Shift-JIS
  BYTE elfStyle[LF_FACESIZE];
  BYTE elfScript[LF_FACESIZE];  // "日本語" for faces that cover Japanese, else "欧文"
};
constexpr DWORD TRUETYPE_FONTTYPE = 4;
// Called with an ENUMLOGFONTEXA and a NEWTEXTMETRICEXA; 0 ends the enumeration.
using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);

struct FIXED {
  WORD fract;
  short value;
};
struct MAT2 {
  FIXED eM11, eM12, eM21, eM22;
};
struct GLYPHMETRICS {
  UINT gmBlackBoxX, gmBlackBoxY;  // at least 1 x 1
  POINT gmptGlyphOrigin;          // black box's top-left from the pen, y up
  short gmCellIncX, gmCellIncY;
};
constexpr UINT GGO_BITMAP = 1;        // 1 bit a pixel, high bit first, rows padded to 4 bytes
constexpr UINT GGO_GRAY4_BITMAP = 5;  // a byte a pixel, levels 0-16, rows padded to 4 bytes
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

// height > 0: cell height; < 0: character (em) height; 0: 16 pixels.
// Weight 600 and above makes a simulated bold of a face without one,
// italic an oblique. Width, escapement, orientation, underline, strike-out,
// precision, quality and pitch are taken as given and do not change the
// glyphs. Null only when no face at all can be loaded.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face);
// Metrics of the font selected into the context (a 16-pixel font of the
// default face when none is).
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// ch: a byte, or lead << 8 | trail of a Shift-JIS character. A code the
// face lacks, an invalid double-byte code or a lone lead byte gives the
// face's missing glyph. With a null buffer or size 0 returns the bytes the
// bitmap needs; else fills buffer and metrics and returns the same.
// GDI_ERROR for another format, a matrix other than the identity or a
// buffer too small.
DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix);
// Calls proc once per family name (Shift-JIS): the families of the added
// files and of the installed faces, and the Windows names of the table
// whose face is installed. With a face name in font->lfFaceName only that
// name is reported. Returns the last value proc returned (0 stops).
int EnumFontFamiliesExA(HDC dc, LOGFONTA* font, FONTENUMPROCA proc, LPARAM data, DWORD flags);
// A font file (Windows path, Shift-JIS) for this process only; the number
// of faces added, 0 when the file holds none. Adding the same file again
// counts; each add needs its remove.
int AddFontResourceA(const char* fileName);
BOOL RemoveFontResourceA(const char* fileName);
// The OEM code page: 932, Japanese.
UINT GetOEMCP();

// Fonts alive now (leak checks).
int CountLiveFonts();
