#include "engine/graphics/text/glyph_cells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace {

// The neighbourhoods of edge sizes 1 to 4, centred on the glyph pixel.
// clang-format off
const char* const kEdgePatterns[4][9] = {
    {".#.", "###", ".#."},
    {".###.", "#####", "#####", "#####", ".###."},
    {"...#...", ".#####.", ".#####.", "#######", ".#####.", ".#####.", "...#..."},
    {"..#####..", ".#######.", "#########", "#########", "#########", "#########", "#########",
     ".#######.", "..#####.."},
};
// clang-format on

std::vector<std::pair<int, int>> EdgeOffsets(int size) {
  std::vector<std::pair<int, int>> offsets;
  for (int dy = -size; dy <= size; ++dy)
    for (int dx = -size; dx <= size; ++dx)
      if (EdgeReaches(size, dx, dy)) offsets.emplace_back(dx, dy);
  return offsets;
}

bool MonoBitSet(const GlyphBitmap& glyph, int column, int row) {
  return glyph.bits[row * glyph.pitch + (column >> 3)] & (0x80 >> (column & 7));
}

// The glyph's level 1-16 at a pixel, 0 where it is empty.
int GreyLevel(const GlyphBitmap& glyph, int column, int row) {
  return std::min<int>(glyph.bits[row * glyph.pitch + column], 16);
}

void WriteMonoStrip(FontRecord& font, int cell, const GlyphBitmap& glyph) {
  const int bytes = std::min((glyph.width + 7) / 8, font.cacheRowBytes);
  const int lastBits = std::min(8, glyph.width - (bytes - 1) * 8);
  const uint8_t lastMask = static_cast<uint8_t>(0xFF << (8 - lastBits));
  for (int row = 0; row < glyph.height; ++row) {
    uint8_t* out = GlyphCellRow(font, cell, row);
    std::memcpy(out, glyph.bits + row * glyph.pitch, static_cast<size_t>(bytes));
    out[bytes - 1] &= lastMask;  // bits past the glyph's width stay clear
  }
}

// The edge value a glyph pixel gives its neighbourhood: the level - 1 in
// the high nibble for antialiased glyphs (level 1, stored as 0, gives none),
// 2 for a set bit otherwise; 0 for none.
uint8_t EdgeValue(const GlyphBitmap& glyph, bool antialiased, int column, int row) {
  if (antialiased) {
    const int level = GreyLevel(glyph, column, row);
    return level < 2 ? 0 : static_cast<uint8_t>((level - 1) << 4);
  }
  return MonoBitSet(glyph, column, row) ? 2 : 0;
}

// out[i] = the largest in[j] with i - reach <= j <= i, for i below
// in.size() + reach: the maxima of a window sliding over the row.
void WindowMaxima(const std::vector<uint8_t>& in, int reach, std::vector<uint8_t>* out) {
  const int n = static_cast<int>(in.size());
  out->assign(static_cast<size_t>(n + reach), 0);
  std::deque<int> best;  // indices of falling values, the largest first
  for (int i = 0; i < n + reach; ++i) {
    if (i < n) {
      while (!best.empty() && in[static_cast<size_t>(best.back())] <= in[static_cast<size_t>(i)]) best.pop_back();
      best.push_back(i);
    }
    while (!best.empty() && best.front() < i - reach) best.pop_front();
    if (!best.empty()) (*out)[static_cast<size_t>(i)] = in[static_cast<size_t>(best.front())];
  }
}

// The edges of sizes from 5 on, whose neighbourhood is the full square: the
// square's maxima taken along the rows, then along the columns, so the work
// grows with the cell's area, not with the square's.
void MarkSquareEdges(FontRecord& font, int cell, const GlyphBitmap& glyph, int edge, bool antialiased) {
  const int reach = 2 * edge, width = glyph.width + reach, height = glyph.height + reach;
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(glyph.height));
  std::vector<uint8_t> line(static_cast<size_t>(glyph.width));
  for (int row = 0; row < glyph.height; ++row) {
    for (int column = 0; column < glyph.width; ++column)
      line[static_cast<size_t>(column)] = EdgeValue(glyph, antialiased, column, row);
    WindowMaxima(line, reach, &rows[static_cast<size_t>(row)]);
  }
  std::vector<uint8_t> column(static_cast<size_t>(glyph.height)), marks;
  for (int x = 0; x < width; ++x) {
    for (int row = 0; row < glyph.height; ++row)
      column[static_cast<size_t>(row)] = rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
    WindowMaxima(column, reach, &marks);
    for (int y = 0; y < height; ++y) {
      const uint8_t mark = marks[static_cast<size_t>(y)];
      if (mark == 0) continue;
      uint8_t& v = GlyphCellRow(font, cell, y)[x];
      if (antialiased) {
        if ((v & 0xF0) < mark) v = static_cast<uint8_t>((v & 0x0F) | mark);
      } else if (v == 0) {
        v = 2;
      }
    }
  }
}

}  // namespace

bool EdgeReaches(int size, int dx, int dy) {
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
        out[column] = static_cast<uint8_t>(level > 0 ? level - 1 : 0);
      } else {
        out[column] = MonoBitSet(glyph, column, row) ? 1 : 0;
      }
    }
  }
  if (!(font.type & kFontEdgeBit)) return;
  if (edge > 4) {
    MarkSquareEdges(font, cell, glyph, edge, antialiased);
    return;
  }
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
          if ((v & 0xF0) < edgeLevel) v = static_cast<uint8_t>((v & 0x0F) | edgeLevel);
        }
      } else {
        if (!MonoBitSet(glyph, column, row)) continue;
        for (const auto& [dx, dy] : offsets) {
          uint8_t& v = GlyphCellRow(font, cell, edge + row + dy)[edge + column + dx];
          if (v == 0) v = 2;
        }
      }
    }
  }
}
