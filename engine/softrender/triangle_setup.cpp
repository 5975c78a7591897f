#include "engine/softrender/triangle_setup.h"

#include "engine/core/routines/number_routines.h"

#include <algorithm>
#include <utility>

namespace softrender {

namespace {

// One vertex in 14.18: the screen point at the centre of its pixel, the
// texel point at a texel's corner.
struct FixedVertex {
  int32_t x, y, u, v;
};

FixedVertex ToFixed(const TexturedVertex& v) {
  return {v.x * kFixedOne + kFixedOne / 2, v.y * kFixedOne + kFixedOne / 2, v.u * kFixedOne, v.v * kFixedOne};
}

// Sorts the indices 0, 1, 2 by key: for i = 0, 1 and each j after i, the
// entries at i and j swap when the key at i is greater. Not stable: keys
// (2, 2, 1) give the order 2, 1, 0.
void ExchangeSort(const int32_t key[3], int order[3]) {
  order[0] = 0, order[1] = 1, order[2] = 2;
  for (int i = 0; i < 2; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (key[order[i]] > key[order[j]]) std::swap(order[i], order[j]);
}

// numerator * 2^18 / det truncated; false from 8192 texels per pixel on.
bool Gradient(int64_t numerator, int64_t det, int32_t* out) {
  const double quotient = static_cast<double>(numerator) * 262144.0 / static_cast<double>(det);
  if (!(quotient > -2147483648.0 && quotient < 2147483648.0)) return false;
  *out = DoubleToInt(quotient);
  return true;
}

struct Edge {
  int32_t x = 0;     // 14.18
  int32_t step = 0;  // per row
  int32_t rows = 0;
};

// The edge from x = start down to x = end over rows whole rows.
bool MakeEdge(int32_t start, int32_t end, int32_t rows, Edge* e) {
  if (rows <= 0) return false;
  *e = {start, WrappedDifference(end, start) / rows, rows};
  return true;
}

// One or two edges, walked one after the other.
struct Side {
  Edge edge[2];
  int count = 0;
};

}  // namespace

uint32_t TexelPlane::U(int32_t x, int32_t y) const {
  return static_cast<uint32_t>(WrappedSum(
      uA, WrappedSum(WrappedProduct(WrappedDifference(x, xA), ux), WrappedProduct(WrappedDifference(y, yA), uy))));
}

uint32_t TexelPlane::V(int32_t x, int32_t y) const {
  return static_cast<uint32_t>(WrappedSum(
      vA, WrappedSum(WrappedProduct(WrappedDifference(x, xA), vx), WrappedProduct(WrappedDifference(y, yA), vy))));
}

bool TriangleInFixedRange(const TexturedTriangle& t) {
  for (const TexturedVertex& v : t.vertex)
    if (!InFixedRange(v.x) || !InFixedRange(v.y) || !InFixedRange(v.u) || !InFixedRange(v.v)) return false;
  return true;
}

bool SetUpTriangle(const TexturedTriangle& t, const IntRect& area, TexelPlane* plane, std::vector<AffineSpan>* spans) {
  spans->clear();
  FixedVertex p[3];
  int32_t xs[3], ys[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = ToFixed(t.vertex[i]);
    xs[i] = p[i].x;
    ys[i] = p[i].y;
  }
  int a[3], b[3];
  ExchangeSort(xs, a);
  ExchangeSort(ys, b);

  // The plane, from the leftmost vertex. The differences of the corners are
  // whole multiples of 2^18: those of the input coordinates.
  const TexturedVertex &a0 = t.vertex[a[0]], &a1 = t.vertex[a[1]], &a2 = t.vertex[a[2]];
  const int64_t dx1 = a1.x - a0.x, dx2 = a2.x - a0.x, dy1 = a1.y - a0.y, dy2 = a2.y - a0.y;
  const int64_t du1 = a1.u - a0.u, du2 = a2.u - a0.u, dv1 = a1.v - a0.v, dv2 = a2.v - a0.v;
  const int64_t det = dy1 * dx2 - dy2 * dx1;
  if (det == 0) return false;
  if (!Gradient(dy1 * du2 - dy2 * du1, det, &plane->ux) || !Gradient(du1 * dx2 - dx1 * du2, det, &plane->uy) ||
      !Gradient(dy1 * dv2 - dy2 * dv1, det, &plane->vx) || !Gradient(dv1 * dx2 - dv2 * dx1, det, &plane->vy))
    return false;
  plane->xA = WholePart(p[a[0]].x);
  plane->yA = WholePart(p[a[0]].y);
  plane->uA = p[a[0]].u;
  plane->vA = p[a[0]].v;

  // The edges, from the top vertex down.
  const FixedVertex &top = p[b[0]], &mid = p[b[1]], &bottom = p[b[2]];
  auto rows = [](const FixedVertex& from, const FixedVertex& to) { return WholePart(WrappedDifference(to.y, from.y)); };
  Side left, right;
  bool ok = true;
  if (top.y == mid.y) {
    const bool swapped = top.x > mid.x;
    const FixedVertex& topLeft = swapped ? mid : top;
    const FixedVertex& topRight = swapped ? top : mid;
    ok = MakeEdge(topLeft.x, bottom.x, rows(topLeft, bottom), &left.edge[0]) &&
         MakeEdge(topRight.x, bottom.x, rows(topRight, bottom), &right.edge[0]);
    left.count = right.count = 1;
  } else if (mid.y == bottom.y) {
    const bool swapped = mid.x > bottom.x;
    const FixedVertex& bottomLeft = swapped ? bottom : mid;
    const FixedVertex& bottomRight = swapped ? mid : bottom;
    ok = MakeEdge(top.x, bottomLeft.x, rows(top, bottomLeft), &left.edge[0]) &&
         MakeEdge(top.x, bottomRight.x, rows(top, bottomRight), &right.edge[0]);
    left.count = right.count = 1;
  } else {
    const int32_t rowsLong = rows(top, bottom), rowsUpper = rows(top, mid), rowsLower = rows(mid, bottom);
    Edge longEdge, upper;
    ok = MakeEdge(top.x, bottom.x, rowsLong, &longEdge) && MakeEdge(top.x, mid.x, rowsUpper, &upper);
    if (!ok) return false;
    const double longSlope = static_cast<double>(WrappedDifference(bottom.x, top.x)) / rowsLong;
    const double upperSlope = static_cast<double>(WrappedDifference(mid.x, top.x)) / rowsUpper;
    if (longSlope > upperSlope) {
      // The middle vertex lies left of the long edge.
      left.edge[0] = upper;
      ok = MakeEdge(mid.x, bottom.x, rowsLower, &left.edge[1]);
      left.count = 2;
      right.edge[0] = longEdge;
      right.count = 1;
    } else {
      // Right of it: the lower edge starts one unit right of the vertex.
      left.edge[0] = longEdge;
      left.count = 1;
      right.edge[0] = upper;
      ok = MakeEdge(WrappedSum(mid.x, 1), bottom.x, rowsLower, &right.edge[1]);
      right.count = 2;
    }
  }
  if (!ok) return false;

  // The walk: every row from the top vertex's to the one before the bottom
  // vertex's; a side's second edge starts afresh, the left one also setting
  // the row again to the middle vertex's.
  int32_t y = WholePart(top.y);
  Edge l = left.edge[0], r = right.edge[0];
  int li = 0, ri = 0;
  for (;;) {
    int32_t x = WholePart(l.x);
    int64_t count = int64_t{WholePart(r.x)} - x + 1;
    if (x < area.left) {
      count -= int64_t{area.left} - x;
      x = area.left;
    }
    if (y >= area.top && y < area.bottom && x < area.right && count > 0) {
      count = std::min<int64_t>(count, int64_t{area.right} - x);
      spans->push_back({x, y, static_cast<int32_t>(count), plane->U(x, y), plane->V(x, y)});
    }
    l.x = WrappedSum(l.x, l.step);
    r.x = WrappedSum(r.x, r.step);
    ++y;
    --l.rows;
    --r.rows;
    if (l.rows == 0) {
      if (++li == left.count) break;
      l = left.edge[li];
      y = WholePart(mid.y);
    }
    if (r.rows == 0) {
      if (++ri == right.count) break;
      r = right.edge[ri];
    }
  }
  return true;
}

bool QuadBoxMeetsArea(const int32_t corners[8], const IntRect& area) {
  int64_t left = corners[0], right = corners[0], top = corners[1], bottom = corners[1];
  for (int i = 1; i < 4; ++i) {
    left = std::min<int64_t>(left, corners[2 * i]);
    right = std::max<int64_t>(right, corners[2 * i]);
    top = std::min<int64_t>(top, corners[2 * i + 1]);
    bottom = std::max<int64_t>(bottom, corners[2 * i + 1]);
  }
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  IntRect box = {clamp(left - 2), clamp(top - 2), clamp(right + 4), clamp(bottom + 4)};
  ClipRectToArea(&box, area);
  return box.left != box.right && box.top != box.bottom;
}

}  // namespace softrender

IntRect RasterPixelBox(const int32_t* xs, const int32_t* ys, int count) {
  int64_t left = xs[0], right = xs[0], top = ys[0], bottom = ys[0];
  for (int i = 1; i < count; ++i) {
    left = std::min<int64_t>(left, xs[i]);
    right = std::max<int64_t>(right, xs[i]);
    top = std::min<int64_t>(top, ys[i]);
    bottom = std::max<int64_t>(bottom, ys[i]);
  }
  // The walk's rows run from the top corner's whole part for as many rows as
  // the corners span, so they end at the largest row; its columns reach the
  // whole part of the largest, one further when that is negative.
  const int64_t lastColumn = right < 0 ? right + 1 : right;
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {clamp(left), clamp(top), clamp(lastColumn + 1), clamp(bottom + 1)};
}
