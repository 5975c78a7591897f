/*
 * Keeps a font's glyphs in one texture graph cut into square cells, with the edges in an equally
 * large right half that also has a graph handle of its own. SetUpFontTextureCache sizes the grid,
 * then makes the graphs, a one-cell buffer and a staging image. After that the glyph cache renders
 * each glyph into the buffer, and UploadGlyphCell turns it into white pixels of varying alpha and
 * copies them to the glyph's cell. Two flags in the font record carry state between calls:
 * textureCacheNeeded asks CreateFontTextureGraphs for new graphs, and textureFillPending puts off
 * their first fill.
 */
#include "engine/graphics/text/font_texture_cache.h"

#include "engine/core/library/heap.h"
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/text/font_texts.h"
#include "engine/graphics/text/glyph_cache.h"

#include <algorithm>

namespace {

constexpr int kCacheSide = 512;
constexpr int kMinTextureCells = 10;

bool HasDirect3DDevice() { return Direct3DState.object != nullptr; }

bool FormatIs(const ColorFormat& f, int a, int r, int g, int b) {
  return f.bitDepth == 16 && f.alphaWidth == a && f.redWidth == r && f.greenWidth == g && f.blueWidth == b;
}

bool HasEdge(const FontRecord& font) { return (font.type & kFontEdgeBit) != 0; }

int CellsThatFit(int width, int height, int cell) { return (width / cell) * (height / cell); }

// The cache's size: the smaller side doubles (the height when they are
// equal) while fewer than 10 cells fit.
void SizeCache(FontRecord* font) {
  int width = kCacheSide, height = kCacheSide;
  const int cell = font->cellWidth;
  // A cell of 200 fits 2 x 2 times into 512 x 512, so the height becomes 1024 and 2 x 5 = 10 cells
  // end the loop. The cell width is the divisor and must be above 0.
  while (CellsThatFit(width, height, cell) < kMinTextureCells) {
    if (height <= width) {
      height *= 2;
    } else {
      width *= 2;
    }
  }
  font->cacheWidth = width;
  font->cacheHeight = height;
  font->cellsPerColumn = height / cell;
  font->cellCount = std::min(CellsThatFit(width, height, cell), kMaxGlyphCells);
}

// The 8-bit value of the strip's rules per staged pixel: a glyph's 1 and an
// edge's 2, or the levels in the two nibbles.
void StagedAlphas(const FontRecord& font, uint8_t value, int* glyph, int* edge) {
  // Times 17 spreads a nibble's 0-15 over 0-255: 0xF3 gives a glyph alpha of 3 x 17 = 51 and an
  // edge alpha of 15 x 17 = 255.
  if (font.type & kFontAntialiasBit) {
    *glyph = (value & 0x0F) * 17;
    *edge = (value >> 4) * 17;
  } else {
    *glyph = value == 1 ? 255 : 0;
    *edge = value == 2 ? 255 : 0;
  }
}

// The cache graphs are filled white with alpha 0 before their first cell is
// written or drawn, not when they are made: a font that draws nothing leaves
// its texture's pages untouched.
void FillCacheGraphsIfPending(FontRecord* font) {
  if (!font->textureFillPending) return;
  font->textureFillPending = 0;
  FillGraphColor(font->cacheGraph, 255, 255, 255, 0);
}

}  // namespace

bool FontTextureCacheAvailable() {
  // Kinds 2 and 4 are the two SetUpFontTextureCache chooses between, so both layouts have to
  // match.
  return GraphicsState.use3D == 1 && HasDirect3DDevice() && !IsSoftwareImageMode() &&
         FormatIs(GetTextureKindColorFormat(2), 4, 4, 4, 4) && FormatIs(GetTextureKindColorFormat(4), 1, 5, 5, 5);
}

// Cells run down one column before the next begins: with 5 cells per column and a cell width of
// 200, cell 7 lies at x = 200, y = 400.
void GlyphCellOrigin(const FontRecord& font, int cell, int* x, int* y) {
  *x = cell / font.cellsPerColumn * font.cellWidth;
  *y = cell % font.cellsPerColumn * font.cellWidth;
}

bool SetUpFontTextureCache(FontRecord* font, int handle) {
  // Comes first because CreateFontTextureGraphs needs the cache's size and, through
  // ClearGlyphCache, its cell count.
  SizeCache(font);
  font->textureCache = 1;
  // CreateFontTextureGraphs makes nothing while this flag is 0.
  font->textureCacheNeeded = 1;
  font->cacheBitsPerPixel = 8;
  font->cacheRowBytes = font->cellWidth;
  const int64_t cellBytes = int64_t{font->cellWidth} * font->cellWidth;
  font->cachePixels = static_cast<uint8_t*>(AllocZeroedMemory(static_cast<size_t>(cellBytes), __FILE__, __LINE__));
  if (font->cachePixels == nullptr || CreateFontTextureGraphs(font, handle) != 0) {
    FreeFontTextureCache(font);
    return false;
  }
  const int edge = FontEdgeOffset(*font);
  font->textureFormat = GetTextureKindColorFormat((font->type & kFontAntialiasBit) ? 2 : 4);
  // With an edge the image is two cells wide, glyph on the left and edge on the right, the layout
  // UploadGlyphCell fills.
  if (AllocGraphImage32(HasEdge(*font) ? 2 * font->cellWidth : font->cellWidth, font->cellWidth + 2 * edge,
                        &font->staging) != 0) {
    WriteLogText(kMsgGlyphStagingNoMemory);
    FreeFontTextureCache(font);
    return false;
  }
  return true;
}

int CreateFontTextureGraphs(FontRecord* font, int handle) {
  if (!font->textureCacheNeeded) {
    FillCacheGraphsIfPending(font);
    return 0;
  }
  font->textureCacheNeeded = 0;
  // The graphs are 16-bit textures with alpha (antialiased) or alpha test,
  // whatever the game set for its own graphs.
  GraphicsStateRecord& s = GraphicsState;
  // The six settings changed below are put back before the result is checked, so a failed creation
  // leaves them restored too.
  const GraphicsStateRecord saved = s;
  const bool antialiased = font->type & kFontAntialiasBit;
  s.colorDepthOption = 16;
  s.alphaDefault = antialiased ? 1 : 0;
  s.alphaTestOption = antialiased ? 0 : 1;
  s.drawableGraphs = 0;
  s.blendImageOption = 0;
  s.use3D = 1;
  const int width = HasEdge(*font) ? 2 * font->cacheWidth : font->cacheWidth;
  font->cacheGraph = CreateBlankGraph(width, font->cacheHeight, 0);
  if (font->cacheGraph > 0 && HasEdge(*font))
    font->edgeGraph = DeriveSubGraph(font->cacheWidth, 0, font->cacheWidth, font->cacheHeight, font->cacheGraph);
  s.colorDepthOption = saved.colorDepthOption;
  s.alphaDefault = saved.alphaDefault;
  s.alphaTestOption = saved.alphaTestOption;
  s.drawableGraphs = saved.drawableGraphs;
  s.blendImageOption = saved.blendImageOption;
  s.use3D = saved.use3D;
  const GraphRecord* graph = LookupGraph(font->cacheGraph);
  if (graph == nullptr || !graph->format.texture || (HasEdge(*font) && font->edgeGraph < 0)) {
    // The derived graph is freed before the one it was cut from. The flag raised again below lets
    // the next call retry.
    if (font->edgeGraph > 0) FreeGraph(font->edgeGraph, 0);
    if (font->cacheGraph > 0) FreeGraph(font->cacheGraph, 0);
    font->cacheGraph = font->edgeGraph = -1;
    font->textureCacheNeeded = 1;
    return -1;
  }
  // Ties the graph's deletion to the flag that makes the next call here build new graphs.
  SetGraphDeletedFlagPointer(font->cacheGraph, &font->textureCacheNeeded);
  font->textureFillPending = 1;
  // The new graphs hold no glyphs yet, so codes still linked to cells would be drawn blank.
  ClearGlyphCache(handle);
  return 0;
}

void FreeFontTextureCache(FontRecord* font) {
  if (font->edgeGraph > 0) FreeGraph(font->edgeGraph, 0);
  if (font->cacheGraph > 0) {
    // Unhooks the flag first, so that this deliberate deletion does not ask for new graphs.
    SetGraphDeletedFlagPointer(font->cacheGraph, nullptr);
    FreeGraph(font->cacheGraph, 0);
  }
  font->cacheGraph = font->edgeGraph = -1;
  FreeMemory(font->cachePixels);
  font->cachePixels = nullptr;
  FreeGraphImage(&font->staging);
  font->textureCache = 0;
}

int UploadGlyphCell(FontRecord& font, int cell) {
  GraphRecord* graph = LookupGraph(font.cacheGraph);
  if (graph == nullptr || font.staging.pixels == nullptr) return -1;
  // Has to precede the upload: a fill still pending would later wipe the cell written here.
  FillCacheGraphsIfPending(&font);
  const int side = font.cellWidth;
  const bool edged = HasEdge(font);
  for (int y = 0; y < side; ++y) {
    const uint8_t* row = font.cachePixels + static_cast<int64_t>(y) * font.cacheRowBytes;
    for (int x = 0; x < side; ++x) {
      int glyph, edge;
      StagedAlphas(font, row[x], &glyph, &edge);
      // White cells: the draw's colour modulates them into the text and
      // edge colours.
      PutGraphImagePixel(&font.staging, x, y, 255, 255, 255, glyph);
      if (edged) PutGraphImagePixel(&font.staging, side + x, y, 255, 255, 255, edge);
    }
  }
  int x, y;
  GlyphCellOrigin(font, cell, &x, &y);
  if (UploadImageRectToGraph3D(font.staging, nullptr, IntRect{0, 0, side, side}, x, y, graph) != 0) return -1;
  if (edged && UploadImageRectToGraph3D(font.staging, nullptr, IntRect{side, 0, 2 * side, side}, font.cacheWidth + x, y,
                                        graph) != 0) {
    return -1;
  }
  return 0;
}
