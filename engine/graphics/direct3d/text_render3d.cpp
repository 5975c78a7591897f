// Glyphs of a texture-cache font drawn from their cells as graphs: the edge
// from the edge graph in the edge colour, then the glyph from the cache
// graph in the text colour, as the draw's bright colour.
#include "engine/graphics/direct3d/text_render3d.h"

#include "engine/core/routines/number_routines.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/draw/narrowed_draw_area.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/text/font_texture_cache.h"

namespace {

// The blend graph and the bright colour, put back when the glyph is drawn.
class GlyphDrawState {
public:
  GlyphDrawState()
      : graph_(GraphicsState.blendGraph),
        border_(GraphicsState.blendBorder),
        range_(GraphicsState.blendRange),
        bright_(GraphicsState.brightColor) {
    SetBlendGraph(-1, 0, 0);
  }
  GlyphDrawState(const GlyphDrawState&) = delete;
  GlyphDrawState& operator=(const GlyphDrawState&) = delete;
  ~GlyphDrawState() {
    SetBlendGraph(graph_, border_, range_);
    SetBrightColorValue(bright_);
  }

private:
  int graph_, border_, range_;
  uint32_t bright_;
};

int Trunc(double value) { return DoubleToInt(value); }

// One cell of one graph onto the glyph's place.
void DrawCell(const GlyphPlacement3D& at, int graph, int cellX, int cellY) {
  const GlyphCacheEntry& e = at.entry;
  const int w = e.width, h = e.height;
  if (!at.vertical) {
    if (!at.scaled) {
      DrawGraphPart(at.x + Trunc(at.pen) + e.originX, at.y + e.originY, cellX, cellY, w, h, graph, 1, 0);
      return;
    }
    const int left = at.x + Trunc(at.scaleX * e.originX + at.pen), top = at.y + Trunc(at.scaleY * e.originY);
    DrawGraphPartStretched(left, top, left + Trunc(at.scaleX * w), top + Trunc(at.scaleY * h), cellX, cellY, w, h,
                           graph, 1);
    return;
  }
  // Turned a quarter clockwise: the cell's top edge becomes the right edge.
  int right, top, left, bottom;
  if (!at.scaled) {
    right = at.x + at.font.cellHeight - e.originY;
    top = at.y + Trunc(at.pen) + e.originX;
    left = right - h;
    bottom = top + w;
  } else {
    right = at.x + Trunc(at.scaleX * (at.font.cellHeight - e.originY));
    top = at.y + Trunc(at.scaleY * e.originX + at.pen);
    left = right - Trunc(at.scaleX * h);
    bottom = top + Trunc(at.scaleY * w);
  }
  const int cell = DeriveSubGraph(cellX, cellY, w, h, graph);
  if (cell < 0) return;
  {
    NarrowedDrawArea area(IntRect{left - 1, top, right + 1, bottom});
    if (!GraphicsState.drawAreaEmpty) {
      const float l = left - 0.5f, t = top - 0.5f, r = right - 0.5f, b = bottom - 0.5f;
      DrawGraphFourCorners(r, t, r, b, l, b, l, t, cell, 1);
    }
  }
  FreeGraph(cell, 0);
}

}  // namespace

void DrawGlyphFromTextureCache(const GlyphPlacement3D& at) {
  const FontRecord& font = at.font;
  int cellX, cellY;
  GlyphCellOrigin(font, at.entry.cell, &cellX, &cellY);
  const GlyphDrawState saved;
  if ((font.type & kFontEdgeBit) && font.edgeGraph > 0) {
    SetBrightColorValue(at.edgeRgb);
    DrawCell(at, font.edgeGraph, cellX, cellY);
  }
  SetBrightColorValue(at.textRgb);
  DrawCell(at, font.cacheGraph, cellX, cellY);
}
