// Graphs at a point and stretched into a rectangle: each piece's corners
// placed by one scale and origin, clipped to the draw area only when the
// graph reaches outside it.
#include "engine/core/routines/number_routines.h"
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/direct3d/draw3d_quads.h"

#include <algorithm>

namespace {

struct ClipBox3D {
  float left, top, right, bottom;
};

// The placement of a graph: target = origin + scale x graph position.
struct Placement3D {
  float originX, originY;
  float scaleX, scaleY;
};

// Moves one coordinate into [low, high]; the texture and graph coordinates
// follow by their steps per target pixel.
void ClampAxis(float* at, float low, float high, float* texture, float textureStep, float* graph, float graphStep) {
  const float clamped = std::clamp(*at, low, high);
  if (clamped == *at) return;
  const float moved = clamped - *at;
  *texture += moved * textureStep;
  *graph += moved * graphStep;
  *at = clamped;
}

// Draws every piece of the graph; clip null takes the fast path.
int QueuePieces(Device3DRecord& record, const GraphRecord& graph, const Placement3D& place, const ClipBox3D* clip) {
  for (int i = 0; i < graph.pieceCount && i < kMaxGraphPieces; ++i) {
    const ImageRecord* image;
    const Surface3DRecord* piece = BindPiece3D(graph.pieces[i], &image);
    if (piece == nullptr) return -1;
    QuadCorner3D c[4];
    for (int k = 0; k < 4; ++k) {
      const TextureVertex& corner = piece->corners[k];
      c[k] = {place.originX + place.scaleX * corner.x,
              place.originY + place.scaleY * corner.y,
              corner.u,
              corner.v,
              corner.x,
              corner.y};
    }
    if (clip != nullptr) {
      const float stepU = 1.0f / (place.scaleX * std::max<int>(1, image->width));
      const float stepV = 1.0f / (place.scaleY * std::max<int>(1, image->height));
      for (QuadCorner3D& k : c) {
        ClampAxis(&k.x, clip->left, clip->right, &k.u, stepU, &k.graphX, 1.0f / place.scaleX);
        ClampAxis(&k.y, clip->top, clip->bottom, &k.v, stepV, &k.graphY, 1.0f / place.scaleY);
      }
    }
    QueueQuad3D(record, c);
  }
  return 0;
}

// The draw area in floats on the target, moved by shift.
ClipBox3D DrawAreaBox(float shift) {
  const float* area = GraphicsState.drawAreaF;
  return ClipBox3D{area[0] + shift + ScreenOffsetX3D(), area[1] + shift + ScreenOffsetY3D(),
                   area[2] + shift + ScreenOffsetX3D(), area[3] + shift + ScreenOffsetY3D()};
}

int DrawPlaced(const GraphRecord& graph, int flags, const Placement3D& place, const ClipBox3D* clip) {
  Device3DRecord* record;
  if (const int result = CheckDevice3D(&record); result != kDraw3DGoesOn) return result;
  if (const int result = StartTexturedDraw3D(graph, flags); result != kDraw3DGoesOn) return result;
  const int result = QueuePieces(*record, graph, place, clip);
  if (result != 0) return result;
  FinishDraw3D();
  return 0;
}

}  // namespace

int DrawGraphAt3D(float x, float y, int ix, int iy, const GraphRecord* graph, int transparent, int integerFlag) {
  const int flags = transparent + (integerFlag == 1 ? 2 : 0) + DepthFlag3D();
  const int left = integerFlag == 1 ? ix : FloatToInt(x);
  const int top = integerFlag == 1 ? iy : FloatToInt(y);
  const IntRect& area = GraphicsState.drawArea;
  const bool inside = left >= area.left && top >= area.top && int64_t{left} + graph->width <= area.right &&
                      int64_t{top} + graph->height <= area.bottom;
  const Placement3D place{x - 0.5f + ScreenOffsetX3D(), y - 0.5f + ScreenOffsetY3D(), 1.0f, 1.0f};
  const ClipBox3D clip = DrawAreaBox(0.0f);
  return DrawPlaced(*graph, flags, place, inside ? nullptr : &clip);
}

int DrawGraphStretched3D(float x1, float y1, float x2, float y2, const GraphRecord* graph, int transparent,
                         int integerFlag) {
  if (x1 == x2 || y1 == y2) return 0;
  const bool linear = GraphicsState.filterMode == 1;
  const int flags = transparent + DepthFlag3D() + (integerFlag == 1 && !linear ? 2 : 0);
  const Placement3D place{x1 - 0.5f + ScreenOffsetX3D(), y1 - 0.5f + ScreenOffsetY3D(),
                          (x2 - x1) / static_cast<float>(graph->width), (y2 - y1) / static_cast<float>(graph->height)};
  const float* area = GraphicsState.drawAreaF;
  const bool inside = area[0] <= std::min(x1, x2) && std::max(x1, x2) <= area[2] && area[1] <= std::min(y1, y2) &&
                      std::max(y1, y2) <= area[3];
  const ClipBox3D clip = DrawAreaBox(-0.5f);
  return DrawPlaced(*graph, flags, place, inside ? nullptr : &clip);
}
