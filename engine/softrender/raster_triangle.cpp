// The triangle rasteriser and the quad of two triangles: refusals, the
// set-up, and the spans drawn textured (the shared walk) or in a flat colour.
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "engine/softrender/affine_draw.h"
#include "engine/softrender/blit_walks.h"
#include "engine/softrender/softrender.h"
#include "engine/softrender/triangle_setup.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace softrender;

namespace {

std::vector<AffineSpan> TriangleRows;
std::vector<uint8_t> FlatRow;

// The flat colour lit by the bright colour through the product table,
// whether the bright colour is on or not (row 255 keeps a value); a 32-bit
// colour keeps its X byte.
uint32_t LitFlatColor(uint32_t color, uint32_t bright, bool wide) {
  ReadyBlendRows(0, bright);
  const int32_t* red = BlendProductTable[(bright >> 16) & 0xFFu];
  const int32_t* green = BlendProductTable[(bright >> 8) & 0xFFu];
  const int32_t* blue = BlendProductTable[bright & 0xFFu];
  if (wide) {
    return (color & 0xFF000000u) | static_cast<uint32_t>(red[(color >> 16) & 0xFFu] << 16) |
           static_cast<uint32_t>(green[(color >> 8) & 0xFFu] << 8) | static_cast<uint32_t>(blue[color & 0xFFu]);
  }
  return Pack565(static_cast<uint32_t>(red[(color >> 11) & 31u]), static_cast<uint32_t>(green[(color >> 5) & 63u]),
                 static_cast<uint32_t>(blue[color & 31u]));
}

struct FlatArgs {
  uint8_t* dst = nullptr;
  intptr_t dstPitch = 0;
  const AffineSpan* spans = nullptr;
  int spanCount = 0;
  const uint8_t* colors = nullptr;  // the lit colour, as often as the longest span
};

// count pixels of step bytes from colors, a row of one colour at least 32
// bytes long, stored over d: up to a 16-byte boundary, then aligned stores
// of the row from where the first bytes stopped in it.
void FillSpan(uint8_t* d, const uint8_t* colors, int count, int step) {
  const size_t total = static_cast<size_t>(count) * step;
  size_t bytes = total;
#if defined(__SSE2__)
  if (bytes >= 64) {
    const size_t head = (16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15;
    std::memcpy(d, colors, head);
    const __m128i color = simd::Load(colors + head);
    for (d += head, bytes -= head; bytes >= 64; bytes -= 64, d += 64) {
      __m128i* to = reinterpret_cast<__m128i*>(d);
      _mm_store_si128(to, color), _mm_store_si128(to + 1, color);
      _mm_store_si128(to + 2, color), _mm_store_si128(to + 3, color);
    }
    for (; bytes >= 16; bytes -= 16, d += 16) _mm_store_si128(reinterpret_cast<__m128i*>(d), color);
  }
#endif
  std::memcpy(d, colors + (total - bytes) % step, bytes);
}

// Every span drawn as an unscaled row of the flat colour (a copy fills it):
// no transparency, no blend image, no alpha.
struct FlatWalk {
  static constexpr bool kUsesTrans = false;
  template <class K>
  static void Run(const K& k, const FlatArgs& a) {
    for (int i = 0; i < a.spanCount; ++i) {
      const AffineSpan& span = a.spans[i];
      uint8_t* d = a.dst + span.y * a.dstPitch + intptr_t{span.x} * K::kDestStep;
      if constexpr (K::kPureCopy)
        FillSpan(d, a.colors, span.count, K::kDestStep);
      else
        DrawUnscaledRow(k, d, a.colors, nullptr, span.count);
    }
  }
};

void DrawFlatSpans(MEMIMG* dest, const SoftDrawState& st, uint32_t flatColor) {
  const bool wide = dest->pixelType == 1;
  const int step = wide ? 4 : 2;
  const uint32_t lit = LitFlatColor(flatColor, st.bright, wide);
  int longest = 32 / step;
  for (const AffineSpan& span : TriangleRows) longest = std::max(longest, span.count);
  if (FlatRow.size() < static_cast<size_t>(longest) * step) FlatRow.resize(static_cast<size_t>(longest) * step);
  for (int i = 0; i < longest; ++i) {
    if (wide)
      Store32(FlatRow.data() + i * 4, lit);
    else
      Store16(FlatRow.data() + i * 2, lit);
  }
  FlatArgs a;
  a.dst = dest->pixels;
  a.dstPitch = dest->pitch;
  a.spans = TriangleRows.data();
  a.spanCount = static_cast<int>(TriangleRows.size());
  a.colors = FlatRow.data();
  BlendContext c;
  PrepareBlendContext(&c, st.param, 0xFFFFFF);  // the colour is lit already
  Leaf leaf;
  leaf.wide = wide;
  leaf.mode = st.mode;
  if (wide)
    DispatchMode<FlatWalk, true, SourceKind::Plain, false, false, false>(leaf, c, a);
  else
    DispatchMode<FlatWalk, false, SourceKind::Plain, false, false, false>(leaf, c, a);
}

// The refusals every textured or flat triangle shares, besides its corners.
bool Refused(const MEMIMG& dest, const MEMIMG* src, const MEMIMG* blendImage) {
  if (src != nullptr && src->pixelType != dest.pixelType) return true;
  if (dest.paletteFlag == 1 || dest.alphaFlag == 1) return true;
  if (dest.pixelType != 0 && dest.pixelType != 1) return true;
  if (src == nullptr) return false;
  if (src->width <= 0 || src->height <= 0 || !InFixedRange(src->width) || !InFixedRange(src->height)) return true;
  return blendImage != nullptr && !BlendImageCovers(*blendImage, *src);
}

void DrawTexturedSpans(MEMIMG* dest, const MEMIMG& src, const SoftDrawState& st, uint32_t du, uint32_t dv,
                       int transparent, const MEMIMG* blendImage) {
  AffineArgs a;
  a.dst = dest->pixels;
  a.dstPitch = dest->pitch;
  a.spans = TriangleRows.data();
  a.spanCount = static_cast<int>(TriangleRows.size());
  PrepareAffineSource(src, blendImage, du, dv, st.area.right - st.area.left, &a);
  DrawAffineSpans(ImageDrawLeaf(src, st, transparent, blendImage != nullptr), ImageDrawContext(src, st), a);
}

// The corners put the whole source upright at its own size with its top-left
// corner at (x, y), not negative, in the fixed-point range. The two triangles
// then cover that rectangle, the pixels where their shared edge runs twice,
// and every pixel shows the texel of its offset in the rectangle. Where the
// draw's rule gives the same pixel when drawn again (a copy without factors)
// the rectangle is drawn row by row, each pixel once, with the same result
// (a plain copy as block moves).
bool DrawUprightQuad(MEMIMG* dest, const MEMIMG* src, const int32_t c[8], int transparent, const MEMIMG* blendImage) {
  const int32_t x = c[0], y = c[1], w = src->width, h = src->height;
  if (x < 0 || y < 0 || !InFixedRange(int64_t{x} + w) || !InFixedRange(int64_t{y} + h)) return false;
  if (c[2] != x + w || c[3] != y || c[4] != x || c[5] != y + h || c[6] != x + w || c[7] != y + h) return false;
  if (Refused(*dest, src, blendImage)) return true;
  const SoftDrawState st = ReadSoftDrawState(*dest);
  if (st.mode != 0 || blendImage != nullptr || SourceKindOf(*src) == SourceKind::Alpha) return false;
  const int32_t left = std::max(x, st.area.left), right = std::min(x + w, st.area.right);
  const int32_t top = std::max(y, st.area.top), bottom = std::min(y + h, st.area.bottom);
  if (left >= right || top >= bottom) return true;
  if (SourceKindOf(*src) == SourceKind::Plain && transparent == 0 && !st.brightOn) {
    // A plain copy: the source's bytes, rows that follow each other in both
    // images as one move.
    const int step = MemImgBytesPerPixel(*src);
    BlockCopy block;
    for (int32_t row = top; row < bottom; ++row) {
      block.Add(dest->pixels + intptr_t{row} * dest->pitch + intptr_t{left} * step,
                src->pixels + intptr_t{row - y} * src->pitch + intptr_t{left - x} * step,
                static_cast<size_t>(right - left) * step);
    }
    block.Flush();
    return true;
  }
  TriangleRows.clear();
  for (int32_t row = top; row < bottom; ++row) {
    TriangleRows.push_back({left, row, right - left, static_cast<uint32_t>(left - x) << kFixedShift,
                            static_cast<uint32_t>(row - y) << kFixedShift});
  }
  DrawTexturedSpans(dest, *src, st, kFixedOne, 0, transparent, nullptr);
  return true;
}

}  // namespace

void RasterTexturedTriangle(MEMIMG* dest, const MEMIMG* src, const TexturedTriangle& triangle, int transparent,
                            const MEMIMG* blendImage, uint32_t flatColor) {
  if (Refused(*dest, src, blendImage) || !TriangleInFixedRange(triangle)) return;
  const SoftDrawState st = ReadSoftDrawState(*dest);
  if (st.mode < 0) return;
  TexelPlane plane;
  if (!SetUpTriangle(triangle, st.area, &plane, &TriangleRows) || TriangleRows.empty()) return;
  if (src == nullptr)
    DrawFlatSpans(dest, st, flatColor);
  else
    DrawTexturedSpans(dest, *src, st, static_cast<uint32_t>(plane.ux), static_cast<uint32_t>(plane.vx), transparent,
                      blendImage);
}

void RasterTexturedQuad(MEMIMG* dest, const MEMIMG* src, const int32_t corners[8], int transparent,
                        const MEMIMG* blendImage) {
  if (src == nullptr || !QuadBoxMeetsArea(corners, GraphicsState.drawArea)) return;
  if (DrawUprightQuad(dest, src, corners, transparent, blendImage)) return;
  const int32_t w = src->width, h = src->height;
  const TexturedVertex v[4] = {{corners[0], corners[1], 0, 0},
                               {corners[2], corners[3], w, 0},
                               {corners[4], corners[5], 0, h},
                               {corners[6], corners[7], w, h}};
  RasterTexturedTriangle(dest, src, TexturedTriangle{{v[0], v[1], v[2]}}, transparent, blendImage, 0);
  RasterTexturedTriangle(dest, src, TexturedTriangle{{v[1], v[2], v[3]}}, transparent, blendImage, 0);
}
