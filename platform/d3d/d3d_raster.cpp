#include "platform/d3d/d3d_raster.h"

#include "platform/d3d/d3d_raster_internal.h"
#include "platform/d3d/d3d_raster_pixel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Positions beyond this many pixels from the origin are clipped to a band of
// that size in double precision before they become fixed-point numbers:
// inside the band the rules hold exactly, beyond it an edge lies within the
// rounding of its far coordinates.
constexpr double kGuardBand = 16384.0;
// Sub-pixel steps per pixel.
constexpr double kSubPixel = 256.0;

void SplitColor(uint32_t argb, double* channels) {
  for (int c = 0; c < 4; ++c) channels[c] = (argb >> (c * 8)) & 0xFF;
}

float ReadFloat(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
uint32_t ReadWord(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

RasterVertex DecodeVertex(DWORD fvf, const uint8_t* p) {
  RasterVertex v{};
  v.x = ReadFloat(p);
  v.y = ReadFloat(p + 4);
  v.z = ReadFloat(p + 8);
  SplitColor(ReadWord(p + 16), v.diffuse);
  SplitColor(0, v.specular);  // a vertex without a specular colour reads as 0
  if (fvf == kRasterTexturedVertex) {
    v.uv[0][0] = v.uv[1][0] = ReadFloat(p + 20);
    v.uv[0][1] = v.uv[1][1] = ReadFloat(p + 24);
  } else if (fvf == kRasterTwoTextureVertex) {
    SplitColor(ReadWord(p + 20), v.specular);
    for (int set = 0; set < 2; ++set) {
      v.uv[set][0] = ReadFloat(p + 24 + set * 8);
      v.uv[set][1] = ReadFloat(p + 28 + set * 8);
    }
  }
  return v;
}

bool Finite(const RasterVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.uv[0][0]) &&
         std::isfinite(v.uv[0][1]) && std::isfinite(v.uv[1][0]) && std::isfinite(v.uv[1][1]);
}

bool InsideGuardBand(const RasterVertex& v) { return std::fabs(v.x) <= kGuardBand && std::fabs(v.y) <= kGuardBand; }

RasterVertex Lerp(const RasterVertex& a, const RasterVertex& b, double t) {
  RasterVertex v;
  auto mix = [t](double p, double q) { return p + (q - p) * t; };
  v.x = mix(a.x, b.x);
  v.y = mix(a.y, b.y);
  v.z = mix(a.z, b.z);
  for (int c = 0; c < 4; ++c) {
    v.diffuse[c] = mix(a.diffuse[c], b.diffuse[c]);
    v.specular[c] = mix(a.specular[c], b.specular[c]);
  }
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 2; ++k) v.uv[s][k] = mix(a.uv[s][k], b.uv[s][k]);
  return v;
}

// The inputs at a point given by three integer weights; the flat colours
// come from the primitive's first vertex.
PixelInputs Interpolate(const RasterContext& dc, const RasterVertex* const v[3], const int64_t e[3],
                        const RasterVertex& first, double* z) {
  PixelInputs in{};
  in.sum = e[0] + e[1] + e[2];
  InterpolateRasterColors(dc, v, e, first, &in.diffuse, &in.specular);
  in.hasTexCoords = dc.textured;
  if (dc.textured) {
    for (int i = 0; i < 3; ++i) {
      std::memcpy(in.uv[i], v[i]->uv, sizeof in.uv[i]);
      in.weight[i] = e[i];
    }
  }
  *z = InterpolateRasterDepth(v, e);
  return in;
}

int64_t Edge(RasterFixedPoint a, RasterFixedPoint b, RasterFixedPoint p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// With the vertices in clockwise order on the screen, an edge that runs
// right along the top or up the left side owns the pixel centres on it.
bool OwnsEdge(RasterFixedPoint a, RasterFixedPoint b) { return (a.y == b.y && b.x > a.x) || b.y < a.y; }

int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The reference walk: every pixel of the rectangle is tested and shaded on
// its own.
void FillTriangleReference(const RasterContext& dc, const RasterTriangle& t, const RasterVertex& first) {
  for (int64_t y = t.top; y <= t.bottom; ++y) {
    for (int64_t x = t.left; x <= t.right; ++x) {
      int64_t e[3] = {RasterEdge(t, 0, x, y), RasterEdge(t, 1, x, y), RasterEdge(t, 2, x, y)};
      bool inside = true;
      for (int k = 0; k < 3; ++k) inside = inside && (e[k] > 0 || (e[k] == 0 && t.owns[k]));
      if (!inside) continue;
      double z;
      PixelInputs in = Interpolate(dc, t.v, e, first, &z);
      ShadePixel(dc.state, dc.target, static_cast<int>(x), static_cast<int>(y), z, in);
    }
  }
}

// One triangle whose vertices lie inside the guard band.
void FillTriangle(const RasterContext& dc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                  const RasterVertex& first) {
  RasterTriangle t;
  if (!SetUpRasterTriangle(dc, a, b, c, &t)) return;
  if (dc.fast) {
    FillRasterTriangleFast(dc, t, first);
  } else if (dc.general) {
    FillRasterTriangleGeneral(dc, t, first);
  } else {
    FillTriangleReference(dc, t, first);
  }
}

// Clips the polygon to one side of the guard band (axis 0: x, 1: y; sign -1
// keeps coordinates >= -band, +1 keeps those <= band).
std::vector<RasterVertex> ClipSide(const std::vector<RasterVertex>& poly, int axis, double sign) {
  std::vector<RasterVertex> out;
  auto distance = [&](const RasterVertex& v) { return kGuardBand - sign * (axis == 0 ? v.x : v.y); };
  for (size_t i = 0; i < poly.size(); ++i) {
    const RasterVertex& cur = poly[i];
    const RasterVertex& next = poly[(i + 1) % poly.size()];
    double dc = distance(cur), dn = distance(next);
    if (dc >= 0) out.push_back(cur);
    if ((dc >= 0) != (dn >= 0)) {
      // The crossing lies on the band's side exactly, whatever the rounding
      // of the step along the edge.
      RasterVertex crossing = Lerp(cur, next, dc / (dc - dn));
      (axis == 0 ? crossing.x : crossing.y) = sign * kGuardBand;
      out.push_back(crossing);
    }
  }
  return out;
}

// Culling by the winding on the screen (y grows downwards): clockwise
// triangles have a positive area; reversed turns the winding.
bool Culled(const RasterContext& dc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
            bool reversed) {
  double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (reversed) area = -area;
  return (dc.state.cullMode == D3DCULL_CCW && area < 0) || (dc.state.cullMode == D3DCULL_CW && area > 0);
}

// A triangle; reversed turns its winding for culling (the odd triangles of a
// strip), while the flat colour still comes from a.
void DrawTriangle(const RasterContext& dc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                  bool reversed = false) {
  if (!Finite(a) || !Finite(b) || !Finite(c)) return;
  if (Culled(dc, a, b, c, reversed)) return;
  if (InsideGuardBand(a) && InsideGuardBand(b) && InsideGuardBand(c)) {
    FillTriangle(dc, a, b, c, a);
    return;
  }
  std::vector<RasterVertex> poly = {a, b, c};
  for (int axis = 0; axis < 2; ++axis)
    for (double sign : {-1.0, 1.0}) poly = ClipSide(poly, axis, sign);
  for (size_t i = 1; i + 1 < poly.size(); ++i) FillTriangle(dc, poly[0], poly[i], poly[i + 1], a);
}

// A line as a one-pixel-wide path: the ends rounded to whole pixels, one
// pixel per step along the longer axis, the nearer pixel on the shorter axis
// (halves rounded onwards), the last pixel left out.
void DrawLine(const RasterContext& dc, const RasterVertex& a, const RasterVertex& b) {
  if (!Finite(a) || !Finite(b)) return;
  RasterVertex from = a, to = b;
  if (!InsideGuardBand(a) || !InsideGuardBand(b)) {
    double t0 = 0, t1 = 1;
    double d[2] = {b.x - a.x, b.y - a.y}, s[2] = {a.x, a.y};
    for (int axis = 0; axis < 2; ++axis) {
      for (double sign : {-1.0, 1.0}) {
        double q = kGuardBand - sign * s[axis], pd = sign * d[axis];
        if (pd == 0) {
          if (q < 0) return;
          continue;
        }
        double t = q / pd;
        if (pd > 0)
          t1 = std::min(t1, t);
        else
          t0 = std::max(t0, t);
      }
    }
    if (t0 > t1) return;
    from = Lerp(a, b, t0);
    to = Lerp(a, b, t1);
  }
  int64_t x0 = static_cast<int64_t>(std::floor(from.x + 0.5)), y0 = static_cast<int64_t>(std::floor(from.y + 0.5));
  int64_t x1 = static_cast<int64_t>(std::floor(to.x + 0.5)), y1 = static_cast<int64_t>(std::floor(to.y + 0.5));
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  if (steps == 0) return;
  bool xMajor = std::llabs(dx) >= std::llabs(dy);
  int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1, minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
  for (int64_t k = 0; k < steps; ++k) {
    int64_t offset = (2 * k * minor + steps) / (2 * steps);
    int64_t x = xMajor ? x0 + k * majorSign : x0 + offset * minorSign;
    int64_t y = xMajor ? y0 + offset * minorSign : y0 + k * majorSign;
    if (x < dc.clip.left || x >= dc.clip.right || y < dc.clip.top || y >= dc.clip.bottom) continue;
    const RasterVertex* v[3] = {&from, &to, &to};
    int64_t e[3] = {steps - k, k, 0};
    double z;
    PixelInputs in = Interpolate(dc, v, e, a, &z);
    ShadePixel(dc.state, dc.target, static_cast<int>(x), static_cast<int>(y), z, in);
  }
}

bool SurfaceUsable(const RasterSurface& s, int bytesPerPixel) {
  return s.pixels && s.width > 0 && s.height > 0 && s.pitch >= static_cast<int64_t>(s.width) * bytesPerPixel;
}

bool Prepare(const RasterState& state, const RasterTarget& target, D3DPRIMITIVETYPE type, DWORD fvf,
             const void* vertices, RasterClip* clip) {
  if (!vertices || RasterVertexSize(fvf) == 0) return false;
  if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_LINELIST) return false;
  const RasterSurface& color = target.color;
  if (!SurfaceUsable(color, RasterBytesPerPixel(color.format))) return false;
  const RasterSurface& depth = target.depth;
  if (depth.pixels && (!SurfaceUsable(depth, 2) || depth.width < color.width || depth.height < color.height))
    return false;
  for (const RasterStage& stage : state.stages) {
    if (stage.colorOp == D3DTOP_DISABLE) break;
    if (stage.texture && !SurfaceUsable(stage.texture->surface, RasterBytesPerPixel(stage.texture->surface.format)))
      return false;
  }
  int64_t right = static_cast<int64_t>(state.viewportX) + std::max(state.viewportWidth, 0);
  int64_t bottom = static_cast<int64_t>(state.viewportY) + std::max(state.viewportHeight, 0);
  clip->left = std::max(state.viewportX, 0);
  clip->top = std::max(state.viewportY, 0);
  clip->right = static_cast<int>(std::min<int64_t>(right, color.width));
  clip->bottom = static_cast<int>(std::min<int64_t>(bottom, color.height));
  return true;
}

// Reads two listed triangles from their vertices' bytes (format 0x44 or
// 0x144) for the straight rows, when both are drawn whole as PlainTriangle
// finds on the decoded vertices: finite, inside the guard band, not culled.
bool ReadPlainQuad(const RasterContext& dc, DWORD fvf, const uint8_t* const (&b)[6], RasterQuad* q) {
  const bool textured = fvf == kRasterTexturedVertex;
  double x[6], y[6];
  for (int i = 0; i < 6; ++i) {
    x[i] = ReadFloat(b[i]);
    y[i] = ReadFloat(b[i] + 4);
    const double z = ReadFloat(b[i] + 8);
    q->u[i] = textured ? ReadFloat(b[i] + 20) : 0.0;
    q->v[i] = textured ? ReadFloat(b[i] + 24) : 0.0;
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z) || !std::isfinite(q->u[i]) ||
        !std::isfinite(q->v[i]) || std::fabs(x[i]) > kGuardBand || std::fabs(y[i]) > kGuardBand)
      return false;
    q->p[i] = ToRasterFixed(x[i], y[i]);
  }
  for (int t = 0; t < 6; t += 3) {
    const double area = (x[t + 1] - x[t]) * (y[t + 2] - y[t]) - (y[t + 1] - y[t]) * (x[t + 2] - x[t]);
    if ((dc.state.cullMode == D3DCULL_CCW && area < 0) || (dc.state.cullMode == D3DCULL_CW && area > 0)) return false;
  }
  q->diffuse = ReadWord(b[0] + 16);
  q->secondDiffuse = ReadWord(b[3] + 16);
  return true;
}

// Walks the primitives of a vertex sequence; bytesAt(i) gives the i-th
// vertex's bytes.
template <typename VertexBytesAt>
void DrawSequence(const RasterContext& dc, D3DPRIMITIVETYPE type, DWORD fvf, DWORD count, VertexBytesAt bytesAt) {
  auto vertexAt = [&](DWORD i) { return DecodeVertex(fvf, bytesAt(i)); };
  if (type == D3DPT_LINELIST) {
    for (DWORD i = 0; i + 1 < count; i += 2) DrawLine(dc, vertexAt(i), vertexAt(i + 1));
  } else if (type == D3DPT_TRIANGLELIST) {
    DWORD i = 0;
    // Two listed triangles that make an upright rectangle drawn one to one
    // (or untextured) take the straight row loops.
    if (dc.fast) {
      for (; i + 5 < count; i += 6) {
        const uint8_t* const bytes[6] = {bytesAt(i),     bytesAt(i + 1), bytesAt(i + 2),
                                         bytesAt(i + 3), bytesAt(i + 4), bytesAt(i + 5)};
        RasterQuad quad;
        if (ReadPlainQuad(dc, fvf, bytes, &quad) && FillRasterQuadFast(dc, quad)) continue;
        for (int t = 0; t < 6; t += 3)
          DrawTriangle(dc, DecodeVertex(fvf, bytes[t]), DecodeVertex(fvf, bytes[t + 1]),
                       DecodeVertex(fvf, bytes[t + 2]));
      }
    }
    for (; i + 2 < count; i += 3) DrawTriangle(dc, vertexAt(i), vertexAt(i + 1), vertexAt(i + 2));
  } else {
    // Every second triangle of a strip runs the other way round; its first
    // vertex (the flat colour) stays vertex i.
    for (DWORD i = 0; i + 2 < count; ++i) DrawTriangle(dc, vertexAt(i), vertexAt(i + 1), vertexAt(i + 2), i % 2 == 1);
  }
}

}  // namespace

void InterpolateRasterColors(const RasterContext& dc, const RasterVertex* const v[3], const int64_t e[3],
                             const RasterVertex& first, uint32_t* diffuse, uint32_t* specular) {
  if (dc.flat) {
    *diffuse = JoinRasterColor(first.diffuse);
    *specular = JoinRasterColor(first.specular);
    return;
  }
  const double w[3] = {static_cast<double>(e[0]), static_cast<double>(e[1]), static_cast<double>(e[2])};
  const double sum = static_cast<double>(e[0] + e[1] + e[2]);
  double diffuseChannels[4], specularChannels[4];
  for (int c = 0; c < 4; ++c) {
    diffuseChannels[c] = (v[0]->diffuse[c] * w[0] + v[1]->diffuse[c] * w[1] + v[2]->diffuse[c] * w[2]) / sum;
    specularChannels[c] = (v[0]->specular[c] * w[0] + v[1]->specular[c] * w[1] + v[2]->specular[c] * w[2]) / sum;
  }
  *diffuse = JoinRasterColor(diffuseChannels);
  *specular = JoinRasterColor(specularChannels);
}

double InterpolateRasterDepth(const RasterVertex* const v[3], const int64_t e[3]) {
  const double w[3] = {static_cast<double>(e[0]), static_cast<double>(e[1]), static_cast<double>(e[2])};
  return (v[0]->z * w[0] + v[1]->z * w[1] + v[2]->z * w[2]) / static_cast<double>(e[0] + e[1] + e[2]);
}

uint32_t JoinRasterColor(const double* channels) {
  uint32_t argb = 0;
  for (int c = 0; c < 4; ++c) {
    double value = std::floor(channels[c] + 0.5);
    argb |= static_cast<uint32_t>(std::clamp(value, 0.0, 255.0)) << (c * 8);
  }
  return argb;
}

bool SetUpRasterTriangle(const RasterContext& dc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                         RasterTriangle* t) {
  *t = {{&a, &b, &c}, {ToRasterFixed(a), ToRasterFixed(b), ToRasterFixed(c)}, 0, {}, 0, 0, 0, 0};
  t->area = Edge(t->p[0], t->p[1], t->p[2]);
  if (t->area == 0) return false;
  if (t->area < 0) {
    std::swap(t->v[1], t->v[2]);
    std::swap(t->p[1], t->p[2]);
    t->area = -t->area;
  }
  const RasterFixedPoint* p = t->p;
  int64_t minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
  int64_t minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
  t->left = std::max<int64_t>(dc.clip.left, CeilDiv(minX, 256));
  t->right = std::min<int64_t>(dc.clip.right - 1, FloorDiv(maxX, 256));
  t->top = std::max<int64_t>(dc.clip.top, CeilDiv(minY, 256));
  t->bottom = std::min<int64_t>(dc.clip.bottom - 1, FloorDiv(maxY, 256));
  for (int k = 0; k < 3; ++k) t->owns[k] = OwnsEdge(p[(k + 1) % 3], p[(k + 2) % 3]);
  return t->left <= t->right && t->top <= t->bottom;
}

RasterFixedPoint ToRasterFixed(double x, double y) {
  // floor(v x 256 + 0.5); inside the guard band the sum is far inside the
  // range of the integers, where truncating and stepping down is floor.
  auto fixed = [](double v) {
    const double scaled = v * kSubPixel + 0.5;
    const int64_t whole = static_cast<int64_t>(scaled);
    return static_cast<double>(whole) > scaled ? whole - 1 : whole;
  };
  return {fixed(x), fixed(y)};
}

RasterFixedPoint ToRasterFixed(const RasterVertex& v) { return ToRasterFixed(v.x, v.y); }

int64_t RasterEdge(const RasterTriangle& t, int k, int64_t x, int64_t y) {
  return Edge(t.p[(k + 1) % 3], t.p[(k + 2) % 3], {x * 256, y * 256});
}

int RasterVertexSize(DWORD fvf) {
  if (fvf == kRasterColorVertex) return 20;
  if (fvf == kRasterTexturedVertex) return 28;
  if (fvf == kRasterTwoTextureVertex) return 40;
  return 0;
}

namespace {

HRESULT DrawPrimitive(const RasterState& state, const RasterTarget& target, D3DPRIMITIVETYPE type, DWORD fvf,
                      const void* vertices, DWORD count, bool allowFast) {
  RasterClip clip;
  if (!Prepare(state, target, type, fvf, vertices, &clip)) return DDERR_INVALIDPARAMS;
  RasterRowChoice rows;
  RasterContext dc{state,
                   target,
                   clip,
                   fvf != kRasterColorVertex,
                   state.shadeMode == D3DSHADE_FLAT,
                   allowFast && FastRasterLoopApplies(state, fvf),
                   &rows,
                   allowFast};
  const uint8_t* base = static_cast<const uint8_t*>(vertices);
  size_t size = static_cast<size_t>(RasterVertexSize(fvf));
  DrawSequence(dc, type, fvf, count, [&](DWORD i) { return base + i * size; });
  return DD_OK;
}

}  // namespace

HRESULT RasterDrawPrimitive(const RasterState& state, const RasterTarget& target, D3DPRIMITIVETYPE type, DWORD fvf,
                            const void* vertices, DWORD count) {
  return DrawPrimitive(state, target, type, fvf, vertices, count, true);
}

HRESULT RasterDrawPrimitiveReference(const RasterState& state, const RasterTarget& target, D3DPRIMITIVETYPE type,
                                     DWORD fvf, const void* vertices, DWORD count) {
  return DrawPrimitive(state, target, type, fvf, vertices, count, false);
}

HRESULT RasterDrawIndexedPrimitive(const RasterState& state, const RasterTarget& target, D3DPRIMITIVETYPE type,
                                   DWORD fvf, const void* vertices, DWORD vertexCount, const WORD* indices,
                                   DWORD indexCount) {
  RasterClip clip;
  if (!Prepare(state, target, type, fvf, vertices, &clip) || (indexCount && !indices)) return DDERR_INVALIDPARAMS;
  for (DWORD i = 0; i < indexCount; ++i)
    if (indices[i] >= vertexCount) return DDERR_INVALIDPARAMS;
  RasterRowChoice rows;
  RasterContext dc{state,
                   target,
                   clip,
                   fvf != kRasterColorVertex,
                   state.shadeMode == D3DSHADE_FLAT,
                   FastRasterLoopApplies(state, fvf),
                   &rows,
                   true};
  const uint8_t* base = static_cast<const uint8_t*>(vertices);
  size_t size = static_cast<size_t>(RasterVertexSize(fvf));
  DrawSequence(dc, type, fvf, indexCount, [&](DWORD i) { return base + indices[i] * size; });
  return DD_OK;
}
