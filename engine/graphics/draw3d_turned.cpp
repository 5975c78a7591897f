// Graphs turned and scaled about their centre. At a whole centre the half
// sizes are chosen so that the graph's edges fall between pixel centres;
// edges that still fall on them are moved by half a pixel.
#include "engine/core/number_routines.h"
#include "engine/graphics/draw3d.h"
#include "engine/graphics/draw3d_quads.h"

#include <cmath>

namespace {

bool IsWhole(float value, float tolerance) {
  const float distance = std::fabs(value - std::trunc(value));
  return distance < tolerance;
}

// A top-left coordinate within 0.001 of a whole number.
bool NearWhole(float value) {
  const float distance = std::fabs(value - std::trunc(value));
  return distance < 0.001f || distance > 0.999f;
}

struct TurnedShape {
  float centerX, centerY;
  float halfWidth, halfHeight;
};

TurnedShape ShapeOf(const GraphRecord& graph, float cx, float cy, double scale) {
  TurnedShape s{cx, cy, graph.width * 0.5f, graph.height * 0.5f};
  if (!IsWhole(cx, 0.00001f) || !IsWhole(cy, 0.00001f)) return s;
  const bool evenW = graph.width % 2 == 0, evenH = graph.height % 2 == 0;
  if (scale != 1.0) {
    s.centerX -= 0.5f;
    s.centerY -= 0.5f;
  } else if (evenW && evenH) {
    s.halfWidth = static_cast<float>(graph.width / 2);
    s.halfHeight = static_cast<float>(graph.height / 2);
    s.centerX -= 0.5f;
    s.centerY -= 0.5f;
  } else if (evenW != evenH) {
    if (evenW) s.halfWidth -= 0.5f;
    if (evenH) s.halfHeight -= 0.5f;
  }
  return s;
}

// Pixel centres lie on whole coordinates: an edge of the graph lying on
// them would put the pixels of that edge on the texel boundary, and where
// the edge is the graph's far side (turned or mirrored) the pixel would read
// one texel past it, losing a texel row and doubling the next. So an axis
// whose top-left coordinate is whole and whose edge from the top-left runs
// along it moves by -0.5: the same pixels are covered, each reading the
// texel whose centre it meets.
void SnapPiece(QuadCorner3D c[4]) {
  const QuadCorner3D &tl = c[0], &tr = c[1], &bl = c[2];
  const bool moveX = (std::fabs(tl.x - bl.x) < 0.01f || std::fabs(tl.x - tr.x) < 0.01f) && NearWhole(tl.x);
  const bool moveY = (std::fabs(tl.y - tr.y) < 0.01f || std::fabs(tl.y - bl.y) < 0.01f) && NearWhole(tl.y);
  for (int k = 0; k < 4; ++k) {
    if (moveX) c[k].x -= 0.5f;
    if (moveY) c[k].y -= 0.5f;
  }
}

}  // namespace

int DrawGraphRotated3D(float centerX, float centerY, double scale, double angle, const GraphRecord* graph,
                       int transparent, int turn) {
  Device3DRecord* record;
  if (const int result = CheckDevice3D(&record); result != kDraw3DGoesOn) return result;
  if (scale == 0.0) return -1;
  const TurnedShape shape = ShapeOf(*graph, centerX + ScreenOffsetX3D(), centerY + ScreenOffsetY3D(), scale);
  if (const int result = StartTexturedDraw3D(*graph, transparent + DepthFlag3D()); result != kDraw3DGoesOn) {
    return result;
  }
  float sine, cosine;
  SinCosFloat(static_cast<float>(angle), &sine, &cosine);
  const double scaleX = turn == 1 ? -scale : scale;
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
    const ImageRecord* image;
    const Surface3DRecord* piece = BindPiece3D(graph->pieces[i], &image);
    if (piece == nullptr) return -1;
    QuadCorner3D c[4];
    for (int k = 0; k < 4; ++k) {
      const TextureVertex& corner = piece->corners[k];
      const double h = (corner.x - shape.halfWidth) * scaleX;
      const double v = (corner.y - shape.halfHeight) * scale;
      c[k] = {static_cast<float>(shape.centerX + h * cosine - v * sine),
              static_cast<float>(shape.centerY + h * sine + v * cosine),
              corner.u,
              corner.v,
              corner.x,
              corner.y};
    }
    SnapPiece(c);
    QueueQuad3D(*record, c);
  }
  FinishDraw3D();
  return 0;
}
