/*
 * Lays out a text glyph by glyph along a pen, for measuring and drawing alike. RenderTextCore
 * caches the glyphs, then walks their codes: each entry is clipped and written into a memory
 * image, or handed to Direct3D when there is no target and the font has a texture cache, before
 * the pen moves on. Both uses share the one loop, so at equal scales a measured text is as long as
 * the drawn one. The measuring functions below are thin calls into it.
 */
#include "engine/graphics/text/text_render.h"

#include "engine/core/routines/number_routines.h"
#include "engine/graphics/direct3d/text_render3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/glyph_cache.h"
#include "engine/graphics/text/text_pixel_writers.h"

#include <algorithm>
#include <vector>

namespace {

// Where one glyph is drawn, and the part of it inside the clip.
struct GlyphPlacement {
  // The references and the 64-bit positions serve one call: sums of origin, pen and glyph offset
  // cannot overflow before they are clipped.
  const FontRecord& font;
  const GlyphCacheEntry& entry;
  int64_t x, y, pen;  // the text's origin and the pen before the glyph
};

// Cuts the glyph's rectangle to the clip in glyph coordinates and moves the target by the same
// amount. With left -3, clip left 0 and width 10, columns 3 to 9 remain and land from x 0. On
// false, write is only partly filled and must not be used.
bool ClipGlyph(const GlyphPlacement& at, bool vertical, const IntRect& clip, GlyphWrite* write) {
  const GlyphCacheEntry& e = at.entry;
  const int64_t w = e.width, h = e.height;
  int64_t c0, c1, r0, r1;
  if (!vertical) {
    const int64_t left = at.x + at.pen + e.originX, top = at.y + e.originY;
    c0 = std::max<int64_t>(0, clip.left - left), c1 = std::min<int64_t>(w, clip.right - left);
    r0 = std::max<int64_t>(0, clip.top - top), r1 = std::min<int64_t>(h, clip.bottom - top);
    write->targetX = static_cast<int>(left + c0);
    write->targetY = static_cast<int>(top + r0);
  } else {
    // Turned clockwise: glyph pixel (c, r) lands at (right - 1 - r, top + c).
    const int64_t right = at.x + at.font.cellHeight - e.originY, top = at.y + at.pen + e.originX;
    c0 = std::max<int64_t>(0, clip.top - top), c1 = std::min<int64_t>(w, clip.bottom - top);
    // Row 0 is the rightmost column, so the clip's right edge cuts the first rows: right 20 and
    // clip right 18 give r0 = 2 and targetX 17, the last column inside.
    r0 = std::max<int64_t>(0, right - clip.right), r1 = std::min<int64_t>(h, right - clip.left);
    write->targetX = static_cast<int>(right - 1 - r0);
    write->targetY = static_cast<int>(top + c0);
  }
  if (c0 >= c1 || r0 >= r1) return false;
  write->font = &at.font;
  write->cell = e.cell;
  write->column0 = static_cast<int>(c0), write->column1 = static_cast<int>(c1);
  write->row0 = static_cast<int>(r0), write->row1 = static_cast<int>(r1);
  return true;
}

// Spaces still advance the pen, but their box is left alone even when transparent is 0.
bool DrawsNothing(uint16_t code, const GlyphCacheEntry& entry) {
  return code == kSpaceCode || code == kFullWidthSpaceCode || entry.width == 0 || entry.height == 0;
}

// A screen colour multiplied by the draw state's bright colour, as
// 0xRRGGBB: the colour a texture-cache glyph is drawn in.
uint32_t BrightRgbOf(uint32_t colour) {
  int r = 0, g = 0, b = 0;
  UnpackScreenColor(colour, &r, &g, &b);
  const uint32_t bright = GraphicsState.brightColor;
  return static_cast<uint32_t>(r * static_cast<int>(bright >> 16 & 0xFF) / 255) << 16 |
         static_cast<uint32_t>(g * static_cast<int>(bright >> 8 & 0xFF) / 255) << 8 |
         static_cast<uint32_t>(b * static_cast<int>(bright & 0xFF) / 255);
}

}  // namespace

// Scaling needs separate channels, so the colour is unpacked, multiplied and packed again. Black
// becomes 0 yet is still drawn, since the writers test the cache value rather than the pixel.
uint32_t TextPixelOf(uint32_t colour) {
  int r = 0, g = 0, b = 0;
  UnpackScreenColor(colour, &r, &g, &b);
  const uint32_t bright = GraphicsState.brightColor;
  // Packed black holds the format's constant bits, which must not reach
  // alpha.
  return PackScreenColor(r * static_cast<int>(bright >> 16 & 0xFF) / 255,
                         g * static_cast<int>(bright >> 8 & 0xFF) / 255, b * static_cast<int>(bright & 0xFF) / 255) &
         ~PackScreenColor(0, 0, 0);
}

int RenderTextCore(TextRenderMode mode, int x, int y, int scaled, double scaleX, double scaleY, const char* text,
                   uint32_t colour, MEMIMG* target, const IntRect* clip, int transparent, int fontHandle,
                   uint32_t edgeColour, int length, int vertical, TextExtent* extent) {
  FontRecord* font = LookupFontRecord(fontHandle);
  if (font == nullptr || GraphicsState.inactive || (IsDirectDrawUsed() && !ScreenDevice.objectCreated)) return -1;
  // Set before the empty-text return, so an empty text still reports the cell height with a reach
  // of 0. On -1 the extent is left untouched.
  if (extent != nullptr) *extent = vertical ? TextExtent{font->cellHeight, 0} : TextExtent{0, font->cellHeight};
  if (text == nullptr || text[0] == '\0' || length == 0) return 0;
  // Measuring a texture-cache font keeps the given scales even when scaled is 0; drawing needs
  // scaled set.
  if ((mode == TextRenderMode::Draw && !scaled) || !font->textureCache) scaleX = scaleY = 1.0;
  const double step = vertical ? scaleY : scaleX;

  const uint32_t textPixel = TextPixelOf(colour);
  const uint32_t edgePixel = TextPixelOf(edgeColour);

  // The list is shared by all calls and keeps its memory between them, so this function must not
  // be entered again while the loop below runs over it.
  static std::vector<uint16_t> codes;
  CacheTextGlyphs(fontHandle, text, length, &codes, nullptr);

  bool drawing = mode == TextRenderMode::Draw && target != nullptr && HasMemImgPixels(*target);
  TextTargetKind kind = TextTargetKind::None;
  GlyphPixelTable table;
  IntRect box{};
  if (drawing) {
    kind = TextTargetKindOf(*target);
    // When the font type cannot be drawn into this kind of image, the loop still runs and the
    // reach is returned as usual, with no pixel written.
    drawing = BuildGlyphPixelTable(&table, kind, font->type, textPixel, edgePixel);
    box = clip != nullptr ? *clip : IntRect{0, 0, target->width, target->height};
    // The writers do not check bounds, so the clip is also cut to the image: a clip right of 700
    // on a 640-wide image becomes 640.
    box = IntRect{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, target->width),
                  std::min(box.bottom, target->height)};
  }
  // A texture-cache font without a target image draws its cells as graphs
  // through Direct3D, clipped by the draw area.
  const bool drawing3D = mode == TextRenderMode::Draw && target == nullptr && font->textureCache;
  const uint32_t textRgb = drawing3D ? BrightRgbOf(colour) : 0, edgeRgb = drawing3D ? BrightRgbOf(edgeColour) : 0;
  if (drawing3D) box = clip != nullptr ? *clip : GraphicsState.drawArea;
  // The pen keeps its fraction and is truncated only for placing. Steps of 16.5 put glyphs at 0,
  // 16 and 33; truncating every step would give 32 for the third.
  double pen = 0;
  for (const uint16_t code : codes) {
    const GlyphCacheEntry& entry = GlyphEntryFor(fontHandle, *font, code);
    GlyphWrite write;
    if (drawing && !DrawsNothing(code, entry) &&
        ClipGlyph(GlyphPlacement{*font, entry, x, y, DoubleToInt(pen)}, vertical, box, &write)) {
      WriteGlyphPixels(target, kind, table, write, transparent == 1, vertical != 0);
    }
    // ClipGlyph works with unscaled sizes, so scaled draws skip it. For unscaled ones it only
    // tells whether any part is visible; the cut in write is not passed on.
    if (drawing3D && !DrawsNothing(code, entry) &&
        (scaled || ClipGlyph(GlyphPlacement{*font, entry, x, y, DoubleToInt(pen)}, vertical, box, &write))) {
      DrawGlyphFromTextureCache(
          GlyphPlacement3D{*font, entry, x, y, pen, scaled, scaleX, scaleY, vertical, textRgb, edgeRgb});
    }
    // Spacing follows the last glyph too, so the reach includes it.
    pen += (static_cast<double>(entry.advance) + font->spacing) * step;
  }
  const int reach = DoubleToInt(pen);
  if (extent != nullptr) *extent = vertical ? TextExtent{font->cellHeight, reach} : TextExtent{reach, font->cellHeight};
  return reach;
}

int MeasureTextWithFont(const char* text, int length, int font, int vertical) {
  return RenderTextCore(TextRenderMode::Measure, 0, 0, 0, 1.0, 1.0, text, 0, nullptr, nullptr, 0, font, 0, length,
                        vertical, nullptr);
}

int MeasureTextDefaultFont(const char* text, int length, int vertical) {
  // Must come before the handle is asked for, as the refresh may make the font again.
  RefreshDefaultFont();
  return MeasureTextWithFont(text, length, QueryDefaultFontHandle(), vertical);
}
