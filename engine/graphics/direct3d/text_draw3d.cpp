// The Direct3D text entries: a texture-cache font's text laid out over the
// draw area with its cells drawn as graphs; other fonts take the 2D paths.
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/text_draw.h"
#include "engine/graphics/text/text_render.h"

namespace {

// Checks the draw target and makes the font's cache surfaces before any glyph is laid out; either
// failure returns -1 with nothing drawn. RenderTextCore's own result is not looked at, so 0 means
// the text was handed over for drawing.
int DrawThroughTextureCache(int x, int y, int scaled, double scaleX, double scaleY, const char* text, uint32_t colour,
                            int font, uint32_t edgeColour, int vertical) {
  if (Direct3DState.targetUnusable) return -1;
  if (CreateFontCacheSurfaces(font) != 0) return -1;
  RenderTextCore(TextRenderMode::Draw, x, y, scaled, scaleX, scaleY, text, colour, nullptr, &GraphicsState.drawArea, 1,
                 font, edgeColour, -1, vertical, nullptr);
  return 0;
}

// A handle with no font record counts as having no texture cache, so both entries below pass it on
// to their 2D counterpart.
bool HasTextureCache(int font) {
  const FontRecord* record = LookupFontRecord(font);
  return record != nullptr && record->textureCache;
}

}  // namespace

int DrawTextWithFont3D(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour, int vertical) {
  // The arguments go to the 2D entry unchanged, and its result is returned as it is.
  if (!HasTextureCache(font)) return DrawTextFromCache2D(x, y, text, colour, font, edgeColour, vertical);
  // Scaled 0 marks plain text; the scaled entry below passes 1 even when both its scales are 1.0.
  return DrawThroughTextureCache(x, y, 0, 1.0, 1.0, text, colour, font, edgeColour, vertical);
}

int DrawTextScaled3D(int x, int y, double scaleX, double scaleY, const char* text, uint32_t colour, int font,
                     uint32_t edgeColour, int vertical) {
  if (!HasTextureCache(font))
    return DrawTextScaledFromCache2D(x, y, scaleX, scaleY, text, colour, font, edgeColour, vertical);
  return DrawThroughTextureCache(x, y, 1, scaleX, scaleY, text, colour, font, edgeColour, vertical);
}
