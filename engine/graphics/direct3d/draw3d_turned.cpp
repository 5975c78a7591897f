// Graphs turned and scaled about their centre. At a whole centre the half
// sizes are chosen so that the graph's edges fall between pixel centres;
// at turns near a quarter turn, edges lying along an axis are then moved by
// half a pixel by the rules of SnapRuleOf.
#include "engine/core/routines/number_routines.h"
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/direct3d/draw3d_quads.h"

#include <cmath>

namespace {

constexpr double kQuarterTurn = 1.57079632679489661923;
// 4 degrees: how far a turn may lie from a quarter turn and still be moved.
constexpr double kSnapWindow = 0.0698131700797731819;

bool IsWhole(float value, float tolerance) {
  const float distance = std::fabs(value - std::trunc(value));
  return distance < tolerance;
}

// A top-left coordinate within 0.001 of a whole number.
bool NearWhole(float value) {
  const float distance = std::fabs(value - std::trunc(value));
  return distance < 0.001f || distance > 0.999f;
}

// Within 4 degrees of 0, 90, 180, 270 or 360 degrees, or outside -4..364.
bool NearQuarterTurn(double angle) {
  if (angle < -kSnapWindow || angle > 4 * kQuarterTurn + kSnapWindow) return true;
  for (int quarter = 0; quarter <= 4; ++quarter)
    if (std::fabs(angle - quarter * kQuarterTurn) < kSnapWindow) return true;
  return false;
}

struct TurnedShape {
  float centerX, centerY;
  float halfWidth, halfHeight;
  bool wholeCentre;
};

TurnedShape ShapeOf(const GraphRecord& graph, float cx, float cy, double scale) {
  TurnedShape s{cx, cy, graph.width * 0.5f, graph.height * 0.5f, false};
  if (!IsWhole(cx, 0.00001f) || !IsWhole(cy, 0.00001f)) return s;
  s.wholeCentre = true;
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

// A graph of one piece at a whole centre, scaled or with both sides odd:
// its bottom corners are the top ones mirrored about the centre, and its
// edges move without asking for a whole coordinate.
bool OnOnePiecePath(const GraphRecord& graph, const TurnedShape& shape, double scale) {
  return graph.pieceCount == 1 && shape.wholeCentre &&
         (scale != 1.0 || (graph.width % 2 == 1 && graph.height % 2 == 1));
}

// The axes a piece's corners may move on, and whether the top-left
// coordinate must be whole for them to move.
struct SnapRule {
  bool x, y;
  bool wholeOnly;
};

SnapRule SnapRuleOf(const GraphRecord& graph, const TurnedShape& shape, double angle, bool onePiece) {
  if (angle == 0.0) return {false, false, false};
  const bool oddW = graph.width % 2 == 1, oddH = graph.height % 2 == 1;
  const bool nearQuarter = shape.wholeCentre && (oddW || oddH) && NearQuarterTurn(angle);
  if (onePiece) return {nearQuarter, nearQuarter, false};
  if (!shape.wholeCentre) return {true, true, true};
  return {nearQuarter && oddW, nearQuarter && oddH, true};
}

// An axis moves by -0.5 where the edge from the top-left corner runs along
// it (to the bottom-left or top-right corner within 0.01).
void SnapPiece(QuadCorner3D c[4], const SnapRule& rule) {
  const QuadCorner3D &tl = c[0], &tr = c[1], &bl = c[2];
  const bool alongX = std::fabs(tl.x - bl.x) < 0.01f || std::fabs(tl.x - tr.x) < 0.01f;
  const bool alongY = std::fabs(tl.y - tr.y) < 0.01f || std::fabs(tl.y - bl.y) < 0.01f;
  const bool moveX = rule.x && alongX && (!rule.wholeOnly || NearWhole(tl.x));
  const bool moveY = rule.y && alongY && (!rule.wholeOnly || NearWhole(tl.y));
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
  const bool onePiece = OnOnePiecePath(*graph, shape, scale);
  // Vertices carrying the blend graph's coordinates stay where they are.
  const SnapRule rule = record->pendingVertexType == 1 ? SnapRuleOf(*graph, shape, angle, onePiece) : SnapRule{};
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
      c[k] = {0.0f, 0.0f, corner.u, corner.v, corner.x, corner.y};
      if (onePiece && k >= 2) {
        // Bottom-left mirrors top-right, bottom-right mirrors top-left.
        const QuadCorner3D& opposite = c[3 - k];
        c[k].x = 2.0f * shape.centerX - opposite.x;
        c[k].y = 2.0f * shape.centerY - opposite.y;
        continue;
      }
      const double h = (corner.x - shape.halfWidth) * scaleX;
      const double v = (corner.y - shape.halfHeight) * scale;
      c[k].x = static_cast<float>(shape.centerX + h * cosine - v * sine);
      c[k].y = static_cast<float>(shape.centerY + h * sine + v * cosine);
    }
    SnapPiece(c, rule);
    QueueQuad3D(*record, c);
  }
  FinishDraw3D();
  return 0;
}
