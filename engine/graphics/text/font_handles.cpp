// Font handles: creation with the GDI font and the strip cache, lookup,
// freeing, the settings a font keeps, and its drawing screen.
#include "engine/core/library/heap.h"
#include "engine/core/library/library_handle.h"
#include "engine/core/library/log.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/font_texts.h"
#include "engine/graphics/text/font_texture_cache.h"
#include "engine/graphics/text/glyph_cache.h"

#include <algorithm>
#include <cstring>

namespace {

FontRecord* g_fonts[kFontTableSize] = {};
int g_fontCheckCounter = 0;

// GDI's character set of each char-set code.
constexpr DWORD kCharSetOfCode[3] = {DEFAULT_CHARSET, SHIFTJIS_CHARSET, HANGEUL_CHARSET};

bool NoDevice() { return IsDirectDrawUsed() && !ScreenDevice.objectCreated; }

int FirstEmptySlot() {
  for (int slot = 0; slot < kFontTableSize; ++slot)
    if (g_fonts[slot] == nullptr) return slot;
  return -1;
}

int NextCheckValue() {
  const int value = g_fontCheckCounter;
  g_fontCheckCounter = value + 1 >= kHandleCheckLimit ? 0 : value + 1;
  return value;
}

// The GDI weight of a thickness (weight / 100), held in GDI's range 0-1000.
int GdiWeightOf(int thickness) { return static_cast<int>(std::clamp<int64_t>(int64_t{thickness} * 100, 0, 1000)); }

HFONT MakeGdiFont(const FontRecord& font, const char* face, DWORD charSet, int italic) {
  return CreateFontA(font.size, 0, 0, 0, GdiWeightOf(font.thickness), italic ? 1 : 0, 0, 0, charSet, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH, face);
}

// The GDI font: a named face with its char set, then the default and the
// Shift-JIS set; the default face tried as "ＭＳ ゴシック", then without
// italic in the default set, then without a name.
HFONT CreateGdiFontOf(const FontRecord& font, DWORD charSet) {
  HFONT made;
  if (font.face[0] != '\0') {
    made = MakeGdiFont(font, font.face, charSet, font.italic);
    if (!made) made = MakeGdiFont(font, font.face, DEFAULT_CHARSET, font.italic);
    if (!made) made = MakeGdiFont(font, font.face, SHIFTJIS_CHARSET, font.italic);
    if (!made) WriteLogText(kMsgNamedFontFailed);
    return made;
  }
  made = MakeGdiFont(font, kDefaultFaceName, charSet, font.italic);
  if (!made) made = MakeGdiFont(font, kDefaultFaceName, DEFAULT_CHARSET, 0);
  if (!made) made = MakeGdiFont(font, nullptr, charSet, font.italic);
  if (!made) WriteLogText(kMsgFontFailed);
  return made;
}

int64_t RoundUp(int64_t value, int64_t step) { return (value + step - 1) / step * step; }

// The largest cell side: glyph places and sizes are kept in 16 bits.
constexpr int64_t kMaxCellSide = 32767;

// Cell sizes from the font's text metrics; false without a device context
// or for a cell wider or taller than kMaxCellSide (a huge size or edge).
bool MeasureCells(FontRecord* font) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    WriteLogText(kMsgFontDcFailed);
    return false;
  }
  HGDIOBJ before = SelectObject(dc, font->font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, before);
  DeleteDC(dc);
  const int64_t edge = FontEdgeOffset(*font);
  const int64_t height = RoundUp(int64_t{metrics.tmHeight} + 2 * edge, 2);
  const int64_t width = std::max(RoundUp(int64_t{metrics.tmMaxCharWidth} + 2 + 2 * edge, 8), height);
  if (height > kMaxCellSide || width > kMaxCellSide) return false;
  font->ascent = metrics.tmAscent;
  font->cellHeight = static_cast<int32_t>(height);
  font->cellWidth = static_cast<int32_t>(width);
  return true;
}

// The strip: as many cells as fit the strip's size, 20 to 2024. False when
// its memory cannot be had (an edge so wide the strip would pass 1 GiB
// counts as such).
bool AllocateStrip(FontRecord* font) {
  const int64_t side = font->cellWidth;
  font->cellCount =
      static_cast<int>(std::clamp<int64_t>(kGlyphStripBytes / (side * side), kMinGlyphCells, kMaxGlyphCells));
  font->cellsPerColumn = font->cellCount;
  font->cacheWidth = font->cellWidth;
  font->cacheBitsPerPixel = font->type == 0 ? 1 : 8;
  font->cacheRowBytes = font->cacheBitsPerPixel == 1 ? (font->cellWidth + 7) / 8 : font->cellWidth;
  const int64_t height = side * font->cellCount;
  const int64_t bytes = height * font->cacheRowBytes;
  if (height > INT32_MAX || bytes > (int64_t{1} << 30)) return false;
  font->cacheHeight = static_cast<int>(height);
  font->cachePixels = static_cast<uint8_t*>(AllocZeroedMemory(static_cast<size_t>(bytes), __FILE__, __LINE__));
  return font->cachePixels != nullptr;
}

// Frees what a record holds, and the record.
void DiscardFontRecord(FontRecord* font) {
  if (font->font) DeleteObject(font->font);
  FreeFontTextureCache(font);
  if (font->drawScreen >= 0) FreeSurface2D(font->drawScreen);
  if (font->lostFlag != nullptr) *font->lostFlag = 1;
  FreeMemory(font);
}

// A living drawing screen of another font whose image is what this font's
// own would be: the screen's size, the alpha channel and the bit depth
// asked for, and pixels. Each text draw fills what it renders into and what
// a stretch can reach with the key colour before it draws, and nothing
// keeps pixels there between draws, so one image serves every font of a
// kind (a font holds its own piece of it). Null when there is none.
const Surface2DRecord* SharedDrawingScreen(const FontRecord& font, int width, int height,
                                           const GraphFormatBytes& options) {
  for (const FontRecord* other : g_fonts) {
    if (other == nullptr || other == &font || other->drawScreenNeeded) continue;
    const Surface2DRecord* piece = LookupSurface2D(other->drawScreen);
    const ImageRecord* image = piece != nullptr ? LookupImageRecord(piece->image) : nullptr;
    if (image == nullptr || piece->width != width || piece->height != height || image->width != width ||
        image->height != height || image->format.alphaChannel != options.alphaChannel ||
        image->format.colorBitDepth != options.colorBitDepth || !HasMemImgPixels(image->softImage)) {
      continue;
    }
    return piece;
  }
  return nullptr;
}

}  // namespace

FontKind FontKindAsMade(int type, int charSet, int edgeSize) {
  FontKind kind{};
  // Only the edge and antialias bits mean anything.
  kind.type = type == -1 ? 0 : type & (kFontEdgeBit | kFontAntialiasBit);
  if (edgeSize > 1) kind.type |= kFontEdgeBit;
  if (ScreenDevice.colorBits == 8) kind.type &= ~kFontAntialiasBit;
  // A negative edge would reach outside the cell: none but -1 (which is 1)
  // is taken.
  kind.edgeSize = edgeSize == -1 ? 1 : std::max(edgeSize, 0);
  kind.charSet = charSet == -1 ? (GetOEMCP() == 949 ? 2 : 1) : charSet;
  if (kind.charSet < 0 || kind.charSet > 2) kind.charSet = 1;  // GDI knows these three sets only
  return kind;
}

int CreateFontToHandle(const char* face, int size, int thickness, int type, int charSet, int edgeSize, int italic,
                       int slot, int check) {
  if (NoDevice()) return -1;
  const FontKind kind = FontKindAsMade(type, charSet, edgeSize);
  if (slot == -1) {
    slot = FirstEmptySlot();
    if (slot < 0) return WriteLogFormat(kMsgFontLimit, kFontTableSize);
  } else if (slot < 0 || slot >= kFontTableSize || g_fonts[slot] != nullptr) {
    return -1;
  }
  auto* font = static_cast<FontRecord*>(AllocZeroedMemory(sizeof(FontRecord), __FILE__, __LINE__));
  if (font == nullptr) return WriteLogText(kMsgFontNoMemory);
  font->drawScreen = -1;
  font->cacheGraph = font->edgeGraph = -1;
  font->edgeSize = kind.edgeSize;
  font->type = kind.type;
  font->size = size == -1 ? 16 : size;
  font->thickness = thickness == -1 ? 6 : thickness;
  font->italic = italic;
  font->spacing = 0;
  font->check = check == -1 ? NextCheckValue() : (check & (kHandleCheckLimit - 1));
  if (face != nullptr) {
    std::strncpy(font->face, face, kFontFaceBytes - 1);
  }
  font->font = CreateGdiFontOf(*font, kCharSetOfCode[kind.charSet]);
  if (!font->font || !MeasureCells(font)) {
    DiscardFontRecord(font);
    return -1;
  }
  g_fonts[slot] = font;
  const int handle = MakeLibraryHandle(kHandleTypeFont, font->check, slot);
  if (FontTextureCacheAvailable() && !SetUpFontTextureCache(font, handle)) WriteLogText(kMsgTextureCacheFailed);
  if (font->textureCache) {
    ClearGlyphCache(handle);
    font->charSet = kind.charSet;
    font->lostFlag = nullptr;
    return handle;
  }
  if (!AllocateStrip(font)) {
    g_fonts[slot] = nullptr;
    WriteLogFormat("%s", kMsgFontCacheNoMemory);
    DiscardFontRecord(font);
    return -1;
  }
  font->drawScreenNeeded = 1;
  if (CreateFontCacheSurfaces(handle) != 0) {
    g_fonts[slot] = nullptr;
    DiscardFontRecord(font);
    return WriteLogText(kMsgFontScreenFailed);
  }
  ClearGlyphCache(handle);
  font->charSet = kind.charSet;
  font->lostFlag = nullptr;
  return handle;
}

int FreeFontHandle(int handle) {
  FontRecord* font = LookupFontRecord(handle);
  if (font == nullptr) return -1;
  g_fonts[LibraryHandleSlot(handle)] = nullptr;
  DiscardFontRecord(font);
  return 0;
}

FontRecord* LookupFontRecord(int handle) {
  if (handle < 0 || LibraryHandleType(handle) != kHandleTypeFont) return nullptr;
  const int slot = LibraryHandleSlot(handle);
  if (slot >= kFontTableSize) return nullptr;
  FontRecord* font = g_fonts[slot];
  return font != nullptr && font->check == LibraryHandleCheck(handle) ? font : nullptr;
}

int IsFontHandleValid(int handle) { return LookupFontRecord(handle) != nullptr ? 1 : 0; }

FontRecord* FontAtSlot(int slot) { return slot >= 0 && slot < kFontTableSize ? g_fonts[slot] : nullptr; }

int FontHandleAtSlot(int slot) {
  const FontRecord* font = FontAtSlot(slot);
  return font != nullptr ? MakeLibraryHandle(kHandleTypeFont, font->check, slot) : -1;
}

int CountFonts() {
  return static_cast<int>(
      std::count_if(std::begin(g_fonts), std::end(g_fonts), [](FontRecord* f) { return f != nullptr; }));
}

int SetFontLostFlagPointer(int handle, int32_t* flag) {
  FontRecord* font = LookupFontRecord(handle);
  if (font == nullptr) return -1;
  font->lostFlag = flag;
  if (flag != nullptr) *flag = 0;
  return 0;
}

int SetFontCharSpacing(int spacing, int handle) {
  FontRecord* font = LookupFontRecord(handle);
  if (font == nullptr) return -1;
  font->spacing = spacing;
  return 0;
}

int GetFontSettings(char* face, int* size, int* thickness, int handle) {
  const FontRecord* font = LookupFontRecord(handle);
  if (font == nullptr) return -1;
  if (face != nullptr) std::memcpy(face, font->face, kFontFaceBytes);
  if (size != nullptr) *size = font->size;
  if (thickness != nullptr) *thickness = font->thickness;
  return 0;
}

int QueryFontSize(int handle) {
  const FontRecord* font = LookupFontRecord(handle);
  return font != nullptr ? font->size : -1;
}

int CreateFontCacheSurfaces(int handle) {
  FontRecord* font = LookupFontRecord(handle);
  if (font == nullptr) return -1;
  if (font->textureCache) return CreateFontTextureGraphs(font, handle);
  if (!font->drawScreenNeeded) return 0;
  font->drawScreenNeeded = 0;
  int width, height;
  QueryScreenSize(&width, &height);
  GraphFormatBytes options{};
  options.alphaChannel = (font->type & kFontAntialiasBit) ? 1 : 0;
  options.systemMemory = 1;
  options.colorBitDepth = static_cast<uint8_t>(GetScreenColorBits());
  font->drawScreen =
      AddSurface2D(width, height, 0, 0, -1, SharedDrawingScreen(*font, width, height, options), 0, 0, options);
  if (font->drawScreen < 0) {
    font->drawScreenNeeded = 1;
    return -1;
  }
  SetSurface2DLostFlagPointer(font->drawScreen, &font->drawScreenNeeded);
  return 0;
}
