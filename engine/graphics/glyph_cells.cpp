/*
 * Writes glyph bitmaps into the cells of a font's cache and adds their edges. One-bit caches take
 * packed rows, while the others get one byte per pixel, shifted by the edge offset. The edge is a
 * second pass over the same glyph, which relies on the body being stored first and on the glyph
 * fitting GlyphCellRoom.
 */
#include "engine/graphics/glyph_cells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The neighbourhoods of edge sizes 1 to 4, centred on the glyph pixel.
const char* const kEdgePatterns[4][9] = {
    {".#.", "###", ".#."},
    {".###.", "#####", "#####", "#####", ".###."},
    {"...#...", ".#####.", ".#####.", "#######", ".#####.", ".#####.", "...#..."},
    {"..#####..", ".#######.", "#########", "#########", "#########", "#########", "#########",
     ".#######.", "..#####.."},
};

std::vector<std::pair<int, int>> EdgeOffsets(int size) {
  std::vector<std::pair<int, int>> offsets;
  for (int dy = -size; dy <= size; ++dy)
    for (int dx = -size; dx <= size; ++dx)
      if (EdgeReaches(size, dx, dy)) offsets.emplace_back(dx, dy);
  return offsets;
}

bool MonoBitSet(const GlyphBitmap& glyph, int column, int row) {
  // The leftmost pixel is the high bit: column 10 tests 0x20 of byte 1.
  return glyph.bits[row * glyph.pitch + (column >> 3)] & (0x80 >> (column & 7));
}

// The glyph's level 1-16 at a pixel, 0 where it is empty.
int GreyLevel(const GlyphBitmap& glyph, int column, int row) {
  return std::min<int>(glyph.bits[row * glyph.pitch + column], 16);
}

void WriteMonoStrip(FontRecord& font, int cell, const GlyphBitmap& glyph) {
  const int bytes = std::min((glyph.width + 7) / 8, font.cacheRowBytes);
  // A width of 13 takes 2 bytes with 5 bits used in the last, mask 0xF8. If the cache row cuts the
  // glyph short, lastBits is 8 and nothing is masked.
  const int lastBits = std::min(8, glyph.width - (bytes - 1) * 8);
  const uint8_t lastMask = static_cast<uint8_t>(0xFF << (8 - lastBits));
  for (int row = 0; row < glyph.height; ++row) {
    uint8_t* out = GlyphCellRow(font, cell, row);
    std::memcpy(out, glyph.bits + row * glyph.pitch, static_cast<size_t>(bytes));
    out[bytes - 1] &= lastMask;  // bits past the glyph's width stay clear
  }
}

}  // namespace

bool EdgeReaches(int size, int dx, int dy) {
  // This test must come first, as it keeps the table indexes below within the pattern.
  if (std::abs(dx) > size || std::abs(dy) > size) return false;
  if (size < 1 || size > 4) return true;  // 0: the pixel itself; 5 and more: the square
  return kEdgePatterns[size - 1][dy + size][dx + size] == '#';
}

void ClearGlyphCell(FontRecord& font, int cell) {
  std::memset(GlyphCellRow(font, cell, 0), 0, static_cast<size_t>(font.cacheRowBytes) * font.cellWidth);
}

int GlyphCellRoom(const FontRecord& font) { return font.cellWidth - 2 * FontEdgeOffset(font); }

void WriteGlyphCell(FontRecord& font, int cell, const GlyphBitmap& glyph) {
  if (glyph.width <= 0 || glyph.height <= 0) return;
  if (font.cacheBitsPerPixel == 1) {
    WriteMonoStrip(font, cell, glyph);
    return;
  }
  const bool antialiased = font.type & kFontAntialiasBit;
  const int edge = FontEdgeOffset(font);
  for (int row = 0; row < glyph.height; ++row) {
    uint8_t* out = GlyphCellRow(font, cell, row + edge) + edge;
    for (int column = 0; column < glyph.width; ++column) {
      if (antialiased) {
        const int level = GreyLevel(glyph, column, row);
        // Levels 1 to 16 become 0 to 15, which fits the low four bits and leaves the high four for
        // the edge.
        out[column] = static_cast<uint8_t>(level > 0 ? level - 1 : 0);
      } else {
        out[column] = MonoBitSet(glyph, column, row) ? 1 : 0;
      }
    }
  }
  if (!(font.type & kFontEdgeBit)) return;
  // The edge size and the glyph's offset are the same value, so the topmost and leftmost edge
  // pixels land on row and column 0, not before the cell.
  const std::vector<std::pair<int, int>> offsets = EdgeOffsets(edge);
  for (int row = 0; row < glyph.height; ++row) {
    for (int column = 0; column < glyph.width; ++column) {
      // Every glyph pixel marks its neighbourhood; the edge lies inside the
      // cell, as the glyph was cut to leave it room.
      if (antialiased) {
        const int level = GreyLevel(glyph, column, row);
        if (level < 2) continue;  // level 1 is stored as 0 and marks no edge
        const uint8_t edgeLevel = static_cast<uint8_t>((level - 1) << 4);
        for (const auto& [dx, dy] : offsets) {
          uint8_t& v = GlyphCellRow(font, cell, edge + row + dy)[edge + column + dx];
          // Overlapping neighbourhoods keep the strongest edge, and the body's low bits survive:
          // 0x35 meeting level 9 becomes 0x85.
          if ((v & 0xF0) < edgeLevel) v = static_cast<uint8_t>((v & 0x0F) | edgeLevel);
        }
      } else {
        if (!MonoBitSet(glyph, column, row)) continue;
        for (const auto& [dx, dy] : offsets) {
          uint8_t& v = GlyphCellRow(font, cell, edge + row + dy)[edge + column + dx];
          // Only empty pixels turn into edge, so body pixels stay 1.
          if (v == 0) v = 2;
        }
      }
    }
  }
}
