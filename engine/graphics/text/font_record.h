// Font handles (handle type 4, at most 40 fonts): a GDI font with its glyph
// cache. Each character is rendered once into a cell of the font's cache
// image and drawn from there afterwards; the cells are reused as a ring.
// The cache image is a strip of cells in ordinary memory, or, on the
// Direct3D path, a texture graph whose cells are drawn as graphs. A strip
// font also owns a drawing screen, a screen-sized 2D surface the 2D text
// path renders into; fonts of one kind (with or without alpha) share the
// image behind it.
#pragma once

#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/surfaces/color_format.h"
#include "platform/fonts/gdi_font.h"

#include <cstdint>

constexpr int kFontTableSize = 40;
constexpr int kGlyphEntryCount = 2025;
constexpr int kMaxGlyphCells = 2024;
constexpr int kMinGlyphCells = 20;
constexpr int kGlyphCodeCount = 65536;
constexpr int kGlyphStripBytes = 0x50000;  // the strip's size the cell count is taken from
constexpr int kFontFaceBytes = 256;

// Bits of a font's type.
constexpr int kFontEdgeBit = 1;
constexpr int kFontAntialiasBit = 2;

// The codes of the two spaces, which store only their advance.
constexpr int kSpaceCode = 0x20;
constexpr int kFullWidthSpaceCode = 0x4081;  // bytes 0x81, 0x40

struct GlyphCacheEntry {
  int16_t valid;
  int16_t originX;        // the black box's left from the pen
  int16_t originY;        // the black box's top below the cell's top (ascent - glyph origin y)
  int16_t advance;        // the pen's step
  int32_t cell;           // cell index in the cache image, -1 for an entry past the cells
  int16_t width, height;  // the black box (0 x 0 for the spaces)
  int32_t code;           // the code whose table slot points here, -1 none
};

struct FontRecord {
  int32_t check;
  int32_t* lostFlag;  // set to 1 when the font is freed; may be null
  GlyphCacheEntry entries[kGlyphEntryCount];
  int16_t codeEntry[kGlyphCodeCount];  // the entry of each cached code, -1 none
  int32_t ringPosition;                // the next entry to (re)use
  int32_t cellCount;
  uint8_t* cachePixels;  // the strip: cell i at rows i x cell width; one cell for a texture cache
  int32_t cacheRowBytes;
  int32_t cacheBitsPerPixel;  // 1 for type 0, 8 for the others
  char face[kFontFaceBytes];  // empty for the default face
  int32_t thickness;          // GDI weight / 100
  int32_t size;               // character height in pixels
  int32_t cellHeight;         // text-metric height (+ 2 x edge size with an edge), even
  int32_t italic;
  int32_t spacing;    // pixels added to every advance
  int32_t cellWidth;  // widest character + 2 (+ 2 x edge size), a multiple of 8, >= cellHeight
  int32_t ascent;
  HFONT font;
  int32_t type;     // kFontEdgeBit | kFontAntialiasBit
  int32_t charSet;  // 0 default, 1 Shift-JIS, 2 Korean
  int32_t edgeSize;
  int32_t cacheWidth, cacheHeight, cellsPerColumn;
  int32_t drawScreen;          // 2D-surface handle, -1 when none
  int32_t drawScreenNeeded;    // 1: the drawing screen must be (re)made
  int32_t textureCache;        // 1 when the cache lives in textures (Direct3D)
  int32_t cacheGraph;          // texture cache: glyph cells left, edge cells right with an edge; -1 none
  int32_t edgeGraph;           // the right half of the cache graph with an edge, -1 none
  int32_t textureCacheNeeded;  // 1: the cache graphs must be (re)made
  int32_t textureFillPending;  // 1: the cache graphs are made but not yet filled
  ColorFormat textureFormat;   // the cache's texture format
  GraphImage staging;          // one cell (two side by side with an edge) on its way into the cache graph
};

// The edge size of an edged font's cells, 0 without the edge bit.
inline int FontEdgeOffset(const FontRecord& font) { return (font.type & kFontEdgeBit) ? font.edgeSize : 0; }

// The type, char-set code and edge size a font made with these arguments
// keeps: only the edge and antialias bits of the type (-1 is 0), the edge
// bit added by an edge size above 1 and antialiasing dropped on an 8-bit
// screen; a char-set code of -1 by the code page, other unknown codes 1;
// an edge size of -1 is 1, a negative one 0.
struct FontKind {
  int type, charSet, edgeSize;
  bool operator==(const FontKind&) const = default;
};
FontKind FontKindAsMade(int type, int charSet, int edgeSize);

// A new font (face null or empty: the default face) in the first free slot
// (or the given one) with a new check value (or the given one). Type -1 is
// 0; an edge size above 1 adds the edge bit, -1 is 1; char-set code -1
// follows the code page; size -1 is 16 and thickness -1 is 6. The handle
// (slot | check << 16 | 4 << 27), or -1 with a log line.
int CreateFontToHandle(const char* face, int size, int thickness, int type, int charSet, int edgeSize, int italic,
                       int slot, int check);
// Frees the font, its cache and drawing screen; sets its lost flag. 0, -1
// for a bad handle.
int FreeFontHandle(int handle);
FontRecord* LookupFontRecord(int handle);
int IsFontHandleValid(int handle);
// The font in a slot (null when empty) and its handle.
FontRecord* FontAtSlot(int slot);
int FontHandleAtSlot(int slot);
int CountFonts();
// Registers the int that the font's freeing sets to 1, and sets it to 0.
int SetFontLostFlagPointer(int handle, int32_t* flag);
int SetFontCharSpacing(int spacing, int handle);
// Face (kFontFaceBytes bytes), size and thickness; each may be null. -1
// for a bad handle.
int GetFontSettings(char* face, int* size, int* thickness, int handle);
// The size of a font, -1 for a bad handle.
int QueryFontSize(int handle);
// Makes the drawing screen when it is needed (after creation, or when it
// was freed): a piece of another font's image of the same kind when one
// lives, else of a new image; and the texture cache graphs when they are
// needed, which empties the glyph cache. 0, -1 when they cannot be made.
int CreateFontCacheSurfaces(int handle);
