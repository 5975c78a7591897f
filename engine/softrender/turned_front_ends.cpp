// Front ends of the turned blit and the triangles: in DirectDraw mode each
// readies the box of every pixel its draw can write, clipped to the draw
// area.
#include "engine/core/routines/number_routines.h"
#include "engine/graphics/surfaces/surface_draw.h"
#include "engine/softrender/front_end_steps.h"
#include "engine/softrender/front_ends.h"
#include "engine/softrender/softrender.h"

// Only the graph's first piece is drawn. In software mode the blit goes straight into the draw
// destination; otherwise the piece and its box are readied first, the blit runs on the work images
// and the result is flushed to the surface. Geometry that TurnedImageBox refuses gives -1 on the
// surface path, while the software path still gives 0, because the blit itself reports nothing.
int DrawImageRotated2D(float x, float y, double scale, double angle, const GraphRecord* graph, int transparent,
                       int turn) {
  const int centreX = FloatToInt(x), centreY = FloatToInt(y);
  if (!HasDrawDevice() || graph == nullptr) return -1;
  FrontEndSource source;
  if (!ResolveFrontEndSource(graph->pieces[0], &source)) return -1;
  // Narrowed once, so that the box and the blit below work from the same values; a box made from
  // others could miss pixels that the blit writes.
  const float angleF = static_cast<float>(angle), scaleF = static_cast<float>(scale);
  if (IsSoftwareDrawMode()) {
    MEMIMG view;
    const MEMIMG* from = SoftSourceImage(source, &view);
    MEMIMG* dest = SoftDrawDestination();
    if (from == nullptr || dest == nullptr) return -1;
    BlitSoftImageRotated(dest, from, centreX, centreY, angleF, scaleF, transparent, turn, source.blendImage);
    return 0;
  }
  EndDirect3DWork();
  // The blit walks a box wider than the turned corners (and its quad's
  // triangles reach their largest column and row): that box is readied.
  IntRect box;
  const Surface2DRecord& piece = *source.piece;
  if (!TurnedImageBox(piece.width, piece.height, centreX, centreY, angleF, scaleF, turn, &box)) return -1;
  const IntRect whole{0, 0, piece.width, piece.height};
  if (PrepareSurfaceDraw(&piece, 0, &whole, box) != 0) return -1;
  BlitSoftImageRotated(SoftWorkImage, SoftWorkSourceImage, centreX, centreY, angleF, scaleF, transparent, turn,
                       source.blendImage);
  FlushWorkImageToSurface();
  return 0;
}

// With a null graph the triangle is filled with flatColour and no source is resolved; with a
// graph, a source that cannot be resolved ends the draw with -1.
int DrawImageTriangle2D(const TexturedTriangle& triangle, const GraphRecord* graph, int transparent,
                        uint32_t flatColour) {
  if (!HasDrawDevice()) return -1;
  // Value-initialised because without a graph nothing fills it, yet its piece and blendImage are
  // still read below and have to be null then.
  FrontEndSource source{};
  if (graph != nullptr && !ResolveFrontEndSource(graph->pieces[0], &source)) return -1;
  if (IsSoftwareDrawMode()) {
    MEMIMG view;
    const MEMIMG* from = graph != nullptr ? SoftSourceImage(source, &view) : nullptr;
    MEMIMG* dest = SoftDrawDestination();
    if (dest == nullptr || (graph != nullptr && from == nullptr)) return -1;
    RasterTexturedTriangle(dest, from, triangle, transparent, source.blendImage, flatColour);
    return 0;
  }
  EndDirect3DWork();
  const TexturedVertex* v = triangle.vertex;
  const int32_t xs[3] = {v[0].x, v[1].x, v[2].x}, ys[3] = {v[0].y, v[1].y, v[2].y};
  // Right and bottom are exclusive: largest x 10 gives right 11. A negative largest x reaches one
  // column further, so -3 gives right -1.
  const IntRect box = RasterPixelBox(xs, ys, 3);
  // A minified triangle samples texels beyond its texel points: the whole
  // piece is the source.
  const IntRect whole{0, 0, source.piece ? source.piece->width : 0, source.piece ? source.piece->height : 0};
  if (PrepareSurfaceDraw(source.piece, 0, &whole, box) != 0) return -1;
  RasterTexturedTriangle(SoftWorkImage, SoftWorkSourceImage, triangle, transparent, source.blendImage, flatColour);
  FlushWorkImageToSurface();
  return 0;
}

// Splits the quad into triangles that share the edge from corner 1 to corner 2, with the corners
// in the order top-left, top-right, bottom-left, bottom-right. The graph must not be null, as its
// size is read at once. Each triangle is a complete draw of its own, and the result is 0 whatever
// they return.
int DrawImageQuad2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                    const GraphRecord* graph, int transparent) {
  const int32_t w = graph->width, h = graph->height;
  // Texel points are texel corners, so the far ones lie one past the last texel: a 64 x 32 graph
  // ends at (64, 32).
  const TexturedVertex v[4] = {{x0, y0, 0, 0}, {x1, y1, w, 0}, {x2, y2, 0, h}, {x3, y3, w, h}};
  DrawImageTriangle2D(TexturedTriangle{{v[0], v[1], v[2]}}, graph, transparent, 0);
  DrawImageTriangle2D(TexturedTriangle{{v[1], v[2], v[3]}}, graph, transparent, 0);
  return 0;
}

int DrawImageQuadFloat2D(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                         const GraphRecord* graph, int transparent) {
  return DrawImageQuad2D(FloatToInt(x0), FloatToInt(y0), FloatToInt(x1), FloatToInt(y1), FloatToInt(x2), FloatToInt(y2),
                         FloatToInt(x3), FloatToInt(y3), graph, transparent);
}
