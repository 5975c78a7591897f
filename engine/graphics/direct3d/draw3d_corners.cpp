// Graphs on four free corners: a parallelogram as two triangles, any other
// quadrilateral as an 8 x 8 grid of triangle strips over its bilinear map,
// and, with a blend graph, each piece through one of the quadrilateral's two
// affine halves.
#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/direct3d/draw3d_quads.h"
#include "engine/graphics/direct3d/render_state3d.h"

#include <cmath>

namespace {

constexpr int kGridSide = 8;
// Capacity of the shared index list. The 8 x 8 grid needs 7 strips of 16 indices plus 6 joins of
// 2, 124 in all, so it goes out in one call.
constexpr int kMaxGridIndices = 1000;

struct Point2 {
  double x, y;
};

// The point at (s, t) of the bilinear map of the corners (top-left,
// top-right, bottom-left, bottom-right, x and y each).
Point2 BilinearPoint(const float q[8], double s, double t) {
  // Walks down the left and right edges by t, then across between the two points by s; s and t of
  // 0 or 1 give the corners themselves.
  const double leftX = q[0] + (q[4] - q[0]) * t, leftY = q[1] + (q[5] - q[1]) * t;
  const double rightX = q[2] + (q[6] - q[2]) * t, rightY = q[3] + (q[7] - q[3]) * t;
  return Point2{leftX + (rightX - leftX) * s, leftY + (rightY - leftY) * s};
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The grid of one piece's texture over the four corners.
int DrawPieceGrid(Device3DRecord& record, const Surface3DRecord& piece, const float q[8]) {
  // Static storage that each call overwrites; DrawGridStrips3D submits it before returning, so
  // nothing may keep a pointer into it.
  static TextureVertex grid[kGridSide * kGridSide];
  const float z = DrawZ3D();
  const uint32_t colour = Direct3DState.vertexColor;
  const float u0 = piece.corners[0].u, u1 = piece.corners[1].u;
  const float v0 = piece.corners[0].v, v1 = piece.corners[2].v;
  for (int j = 0; j < kGridSide; ++j) {
    // Eight points span seven intervals, so dividing by 7 puts the last row and column exactly on
    // the far edges.
    const double t = j / 7.0;
    for (int i = 0; i < kGridSide; ++i) {
      const double s = i / 7.0;
      const Point2 at = BilinearPoint(q, s, t);
      grid[j * kGridSide + i] = TextureVertex{static_cast<float>(at.x),
                                              static_cast<float>(at.y),
                                              z,
                                              1.0f,
                                              colour,
                                              static_cast<float>(u0 + (u1 - u0) * s),
                                              static_cast<float>(v0 + (v1 - v0) * t)};
    }
  }
  return DrawGridStrips3D(record, kGridSide, grid, kGridSide);
}

// The integer corners with the screen-area offset, as floats.
void OffsetCorners(const int in[8], float out[8], float shift) {
  for (int k = 0; k < 8; k += 2) {
    out[k] = static_cast<float>(in[k]) + ScreenOffsetX3D() + shift;
    out[k + 1] = static_cast<float>(in[k + 1]) + ScreenOffsetY3D() + shift;
  }
}

// Where a graph position lands under the affine half its corner flag picks:
// flag 1 the top-left triangle, 0 the bottom-right one.
Point2 AffinePoint(const int q[8], const float shifted[8], double px, double py, double w, double h, int flag) {
  // Each half is anchored at its own corner, and the edge vectors use the unshifted corners
  // because a common shift cancels out. Both formulas give the top-right corner at (w, 0) and the
  // bottom-left at (0, h), so the halves meet along that diagonal. With corners (0,0), (10,0),
  // (0,10), (20,20) and a 10 x 10 graph, position (10,10) lands on (20,20) with flag 0 but on
  // (10,10) with flag 1.
  if (flag == 1) {
    return Point2{shifted[0] + px * (q[2] - q[0]) / w + py * (q[4] - q[0]) / h,
                  shifted[1] + px * (q[3] - q[1]) / w + py * (q[5] - q[1]) / h};
  }
  return Point2{shifted[6] + (px - w) * (q[6] - q[4]) / w + (py - h) * (q[6] - q[2]) / h,
                shifted[7] + (px - w) * (q[7] - q[5]) / w + (py - h) * (q[7] - q[3]) / h};
}

// The four vertices of one piece as a strip, in the record's vertex type.
void DrawAffinePiece(Device3DRecord& record, const Surface3DRecord& piece, const int q[8], const float shifted[8],
                     double w, double h) {
  Point2 at[4];
  for (int k = 0; k < 4; ++k) {
    at[k] = AffinePoint(q, shifted, piece.corners[k].x, piece.corners[k].y, w, h, piece.cornerFlags[k]);
  }
  int order[4] = {0, 1, 2, 3};
  // With y pointing down, a positive cross product means clockwise on the screen. A mirrored piece
  // gives a negative one, and swapping the middle two vertices turns both strip triangles around
  // while keeping their shared diagonal. If the first triangle has no area, the second one
  // decides.
  const double front = Cross(at[1].x - at[0].x, at[1].y - at[0].y, at[2].x - at[0].x, at[2].y - at[0].y);
  const double back = Cross(at[2].x - at[3].x, at[2].y - at[3].y, at[1].x - at[3].x, at[1].y - at[3].y);
  if (front < 0 || (front == 0 && back <= 0)) std::swap(order[1], order[2]);
  const float z = DrawZ3D();
  const uint32_t colour = Direct3DState.vertexColor;
  const int type = record.pendingVertexType;
  if (type == 2) {
    BlendVertex3D v[4];
    for (int k = 0; k < 4; ++k) {
      const TextureVertex& c = piece.corners[order[k]];
      // Texture set 0 follows the position within the whole graph, not within the piece, so the
      // blend graph runs on unbroken across piece borders.
      v[k] = BlendVertex3D{static_cast<float>(at[order[k]].x),
                           static_cast<float>(at[order[k]].y),
                           z,
                           1.0f,
                           colour,
                           0xFFFFFFFFu,
                           c.x * Direct3DState.blendGraphInverseWidth,
                           c.y * Direct3DState.blendGraphInverseHeight,
                           c.u,
                           c.v};
    }
    // Drawn straight from the stack array, past the record's batch; the caller has to flush the
    // batch beforehand to keep the drawing order.
    record.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, kVertexFormats[2], v, 4, 0);
    return;
  }
  TextureVertex v[4];
  for (int k = 0; k < 4; ++k) {
    const TextureVertex& c = piece.corners[order[k]];
    v[k] = TextureVertex{
        static_cast<float>(at[order[k]].x), static_cast<float>(at[order[k]].y), z, 1.0f, colour, c.u, c.v};
  }
  record.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, kVertexFormats[1], v, 4, 0);
}

}  // namespace

int DrawQuadPiece3D(int handle, const float q[8]) {
  const ImageRecord* image;
  const Surface3DRecord* piece = BindPiece3D(handle, &image);
  if (piece == nullptr) return -1;
  // No null check is needed here: BindPiece3D has already returned null if there was no usable
  // record.
  Device3DRecord& record = *UsableCurrentDevice3DRecord();
  const double topX = q[2] - q[0], topY = q[3] - q[1];        // TR - TL
  const double bottomX = q[6] - q[4], bottomY = q[7] - q[5];  // BR - BL
  const double leftX = q[4] - q[0], leftY = q[5] - q[1];      // BL - TL
  const double rightX = q[6] - q[2], rightY = q[7] - q[3];    // BR - TR
  // Opposite edges may differ by less than one pixel in x and in y. With corners (0,0), (100,0),
  // (0,100), a fourth corner at (100.5,100) still counts as a parallelogram, while (110,100) goes
  // to the grid. Two triangles with rhw 1 map the texture affinely, so on a clearly uneven shape
  // they would show a bend along the diagonal.
  const bool parallel = std::fabs(topX - bottomX) < 1 && std::fabs(topY - bottomY) < 1 &&
                        std::fabs(leftX - rightX) < 1 && std::fabs(leftY - rightY) < 1;
  if (!parallel) return DrawPieceGrid(record, *piece, q);
  QuadCorner3D c[4];
  for (int k = 0; k < 4; ++k) {
    const TextureVertex& corner = piece->corners[k];
    c[k] = {q[2 * k], q[2 * k + 1], corner.u, corner.v, corner.x, corner.y};
  }
  // Both triangles must be mirrored or without area. The reversed list then swaps the last two
  // vertices of each triangle, which restores the clockwise order and keeps corners 0 and 3 first,
  // where QueueTriangles3D writes the colour.
  const bool reversed = Cross(topX, topY, leftX, leftY) <= 0 && Cross(-bottomX, -bottomY, -rightX, -rightY) <= 0;
  if (reversed) {
    const QuadCorner3D six[6] = {c[0], c[2], c[1], c[3], c[1], c[2]};
    QueueTriangles3D(record, six);
  } else {
    QueueQuad3D(record, c);
  }
  return 0;
}

int DrawGridStrips3D(Device3DRecord& record, int columns, const TextureVertex* grid, int rows) {
  if (columns <= 1 || rows <= 1) return -1;
  // One strip is two indices a column; a strip longer than the list, or a
  // grid beyond the 16-bit indices, cannot be drawn.
  if (2 * columns > kMaxGridIndices || int64_t{columns} * rows > 65535) return -1;
  // The grid bypasses the batch, so vertices queued earlier have to reach the device first or they
  // would be drawn over it.
  FlushVertexBatch(Device3DRecordIndex(record));
  static WORD indices[kMaxGridIndices];
  int count = 0;
  auto draw = [&] {
    if (count > 0 && record.device != nullptr) {
      record.device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, kVertexFormats[1], grid,
                                          static_cast<DWORD>(columns * rows), indices, static_cast<DWORD>(count), 0);
    }
    // The count is reset even without a device, so the list cannot overrun while rows keep coming.
    count = 0;
  };
  for (int row = 0; row + 1 < rows; ++row) {
    const int join = count > 0 ? 2 : 0;
    // A full list is sent first, and the next row then starts a new strip without a join. At 500
    // columns a row fills all 1000 entries, so each row is its own call.
    if (count + join + 2 * columns > kMaxGridIndices) draw();
    if (count > 0) {
      // Repeating the last index and the next row's first one joins two strips through triangles
      // without area. With 8 columns, row 0 ends 15, 7, then come 7, 16, and row 1 starts 16, 8.
      // Adding an even number of indices keeps the winding of the following row.
      indices[count] = indices[count - 1];
      indices[count + 1] = static_cast<WORD>((row + 1) * columns);
      count += 2;
    }
    for (int column = 0; column < columns; ++column) {
      indices[count++] = static_cast<WORD>((row + 1) * columns + column);
      indices[count++] = static_cast<WORD>(row * columns + column);
    }
  }
  draw();
  return 0;
}

int DrawGraphFourCorners3D(const float corners[8], const GraphRecord* graph, int transparent) {
  // The blend graph needs the affine path, which takes whole pixels, so fractions are dropped
  // toward zero: -3.7 becomes -3. That path returns here only when no blend graph is set, so the
  // two cannot call each other endlessly.
  if (GraphicsState.blendGraph != -1) {
    int whole[8];
    for (int k = 0; k < 8; ++k) whole[k] = static_cast<int>(std::trunc(corners[k]));
    return DrawGraphFourCornersAffine3D(whole, graph, transparent);
  }
  Device3DRecord* record;
  if (const int result = CheckDevice3D(&record); result != kDraw3DGoesOn) return result;
  if (const int result = StartTexturedDraw3D(*graph, transparent + DepthFlag3D()); result != kDraw3DGoesOn) {
    return result;
  }
  float q[8];
  for (int k = 0; k < 8; k += 2) {
    q[k] = corners[k] + ScreenOffsetX3D();
    q[k + 1] = corners[k + 1] + ScreenOffsetY3D();
  }
  if (graph->pieceCount == 1) {
    if (DrawQuadPiece3D(graph->pieces[0], q) != 0) return -1;
  } else {
    for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
      const Surface3DRecord* piece = LookupSurface3D(graph->pieces[i]);
      if (piece == nullptr) return -1;
      float mapped[8];
      for (int k = 0; k < 4; ++k) {
        // A piece corner's share of the graph size is its s and t: x = 256 in a 512-wide graph
        // gives s = 0.5. Pieces with a common corner get the same point, and each then chooses
        // between triangles and grid by its own shape.
        const Point2 at = BilinearPoint(q, static_cast<double>(piece->corners[k].x) / graph->width,
                                        static_cast<double>(piece->corners[k].y) / graph->height);
        mapped[2 * k] = static_cast<float>(at.x);
        mapped[2 * k + 1] = static_cast<float>(at.y);
      }
      if (DrawQuadPiece3D(graph->pieces[i], mapped) != 0) return -1;
    }
  }
  FinishDraw3D();
  return 0;
}

int DrawGraphFourCornersAffine3D(const int q[8], const GraphRecord* graph, int transparent) {
  // An upright rectangle, mirrored or not, needs no corner mapping and goes to the stretched draw,
  // with or without a blend graph.
  if (q[0] == q[4] && q[2] == q[6] && q[1] == q[3] && q[5] == q[7]) {
    return DrawGraphStretched3D(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[6]),
                                static_cast<float>(q[7]), graph, transparent, 1);
  }
  if (GraphicsState.blendGraph == -1) {
    float corners[8];
    for (int k = 0; k < 8; ++k) corners[k] = static_cast<float>(q[k]);
    return DrawGraphFourCorners3D(corners, graph, transparent);
  }
  Device3DRecord* record;
  if (const int result = CheckDevice3D(&record); result != kDraw3DGoesOn) return result;
  // DrawAffinePiece draws directly, so the waiting batch goes out first, before the new draw state
  // is applied.
  FlushVertexBatch(Device3DRecordIndex(*record));
  if (const int result = StartTexturedDraw3D(*graph, transparent + 2 + DepthFlag3D()); result != kDraw3DGoesOn) {
    return result;
  }
  float shifted[8];
  // Half a pixel up and left, as in the point and stretched draws: Direct3D 7 puts pixel centres
  // at whole coordinates, so this lines texels up with pixels.
  OffsetCorners(q, shifted, -0.5f);
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
    const ImageRecord* image;
    const Surface3DRecord* piece = BindPiece3D(graph->pieces[i], &image);
    if (piece == nullptr) return -1;
    if (record->device != nullptr) DrawAffinePiece(*record, *piece, q, shifted, graph->width, graph->height);
  }
  FinishDraw3D();
  return 0;
}
