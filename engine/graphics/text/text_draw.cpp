#include "engine/graphics/text/text_draw.h"

#include "engine/core/library/log.h"
#include "engine/core/routines/number_routines.h"
#include "engine/core/window/message_pump.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/mask_screen.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_2d.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/draw/narrowed_draw_area.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/surfaces/surface_draw.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/font_texts.h"
#include "engine/graphics/text/text_render.h"
#include "engine/softrender/front_ends.h"

#include <algorithm>
#include <cmath>

namespace {

bool NoDevice() { return IsDirectDrawUsed() && !ScreenDevice.objectCreated; }

// The blend the draw state asks for copies pixels as they are.
bool PlainBlend() {
  const GraphicsStateRecord& s = GraphicsState;
  return s.blendMode == 0 || (s.blendMode == 1 && s.blendParam == 255);
}

bool DrawsIntoSoftwareFrontScreen() {
  return GraphicsState.drawScreen == kFrontScreen && IsSoftwareImageMode() && ScreenDevice.colorBits != 8;
}

// The checks every text entry starts with; the entry's result when it ends
// there, else kTextGoesOn.
constexpr int kTextGoesOn = 1;
int BeginTextDraw(const char* text, int font) {
  if (text == nullptr || text[0] == '\0' || GraphicsState.inactive || GraphicsState.drawAreaEmpty) return 0;
  if (!IsFontHandleValid(font)) return WriteLogText(kMsgBadFontHandle);
  WaitWhileInactive();
  return kTextGoesOn;
}

// Direct3D has no subtract blend: in mode 3 the rectangle is inverted by a
// white fill, the text added onto it in mode 5, and the rectangle inverted
// back, which leaves the destination less the text. The fills keep the
// caller's blend parameter; bright colour and blend mode are put back.
template <typename Draw>
int DrawSubtracting3D(const IntRect& rect, Draw draw) {
  const uint32_t bright = GraphicsState.brightColor;
  const int param = GraphicsState.blendParam;
  const uint32_t white = PackScreenColor(255, 255, 255);
  SetBrightColorValue(0xFFFFFF);
  FillBox3D(rect.left, rect.top, rect.right, rect.bottom, white);
  SetBlendModeAndParam(5, param);
  SetBrightColorValue(bright);
  const int result = draw();
  SetBrightColorValue(0xFFFFFF);
  SetBlendModeAndParam(3, param);
  FillBox3D(rect.left, rect.top, rect.right, rect.bottom, white);
  SetBrightColorValue(bright);
  return result;
}

// Runs the draw; the front screen of software-image mode is brought up to
// date before and shown where the text may have changed it after, and
// through Direct3D in blend mode 3 the subtract emulation covers it; while
// the mask is active (never) the masked-draw halves wrap it all. The
// rectangle is (x, y, draw-area right, y + extent) for horizontal text,
// (x, y, x + extent, draw-area bottom) for vertical text; a text starting
// at or right of the draw area's right edge is not drawn then.
template <typename Draw>
int RunTextDraw(int x, int y, int extent, int vertical, Draw draw) {
  const bool subtract3D = IsDirect3DDrawingActive() && GraphicsState.blendMode == 3;
  const bool mask = GraphicsState.maskActive != 0;
  if (!DrawsIntoSoftwareFrontScreen() && !subtract3D && !mask) return draw();
  const IntRect& area = GraphicsState.drawArea;
  if (x >= area.right) return 0;
  const IntRect affected = vertical ? IntRect{x, y, SaturatedSum(x, extent), area.bottom}
                                    : IntRect{x, y, area.right, SaturatedSum(y, extent)};
  if (mask) BeginMaskedDraw(affected);
  int result;
  if (subtract3D) {
    result = DrawSubtracting3D(affected, draw);
  } else if (DrawsIntoSoftwareFrontScreen()) {
    SyncFrontImageFromScreen();
    result = draw();
    RefreshFrontScreenRect(RECT{affected.left, affected.top, affected.right, affected.bottom});
  } else {
    result = draw();
  }
  if (mask) EndMaskedDraw(affected);
  return result;
}

// The text's extent: width and height of its box.
int MeasureText(const char* text, int font, int vertical, TextExtent* size) {
  return RenderTextCore(TextRenderMode::Measure, 0, 0, 0, 1.0, 1.0, text, 0, nullptr, nullptr, 0, font, 0, -1, vertical,
                        size);
}

// trunc(length x scale) + 3, held inside the int range (the x86 rule turns
// a product out of range or not a number into INT_MIN).
int ScaledPlus3(int length, double scale) { return SaturatedSum(DoubleToInt(scale * length), 3); }

// The source pixels past the text a stretch by the scale can show through
// its margin of 3 pixels.
int StretchMargin(double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return 0;
  return static_cast<int>(std::min(65536.0, std::ceil(3 / scale) + 1));
}

// The key colour of the drawing screen: 0 (alpha 0) for an alpha image;
// else its transparent colour, moved on while it equals a colour the text
// writes, so that no text pixel is taken for the background.
uint32_t DrawingScreenKey(const MEMIMG& image, uint32_t colour, uint32_t edgeColour) {
  if (image.alphaFlag) return 0;
  const uint32_t mask = MemImgBytesPerPixel(image) == 2 ? 0xFFFFu : 0xFFFFFFu;  // the pixel's colour bits
  const uint32_t text = TextPixelOf(colour) & mask, edge = TextPixelOf(edgeColour) & mask;
  uint32_t key = image.transparentColor & mask;
  while (key == text || key == edge) key = (key + 1) & mask;
  return key;
}

// The text rendered at (0, 0) of the font's drawing screen over its key
// colour, then drawn from there by draw(piece) with the bright colour white;
// the bright colour is put back on every path. With scales, the key also
// covers what the stretch's margin of 3 pixels can reach, so no earlier
// text shows there.
template <typename Draw>
int DrawThroughDrawingScreen(const char* text, uint32_t colour, int font, uint32_t edgeColour, int vertical,
                             const TextExtent& size, int marginX, int marginY, Draw draw) {
  if (CreateFontCacheSurfaces(font) != 0) return -1;
  const FontRecord* record = LookupFontRecord(font);
  const Surface2DRecord* piece = record != nullptr ? LookupSurface2D(record->drawScreen) : nullptr;
  ImageRecord* image = piece != nullptr ? LookupImageRecord(piece->image) : nullptr;
  if (image == nullptr || !HasMemImgPixels(image->softImage)) return -1;
  MEMIMG& screen = image->softImage;
  const IntRect all{0, 0, screen.width, screen.height};
  IntRect cleared{0, 0, SaturatedSum(size.width, marginX), SaturatedSum(size.height, marginY)};
  ClipRectToArea(&cleared, all);
  IntRect clip{0, 0, size.width, size.height};
  ClipRectToArea(&clip, all);
  screen.transparentColor = DrawingScreenKey(screen, colour, edgeColour);
  screen.runTableValid = 0;
  FillMemImgRect(&screen, &cleared, screen.transparentColor);
  if (RenderTextCore(TextRenderMode::Draw, 0, 0, 0, 1.0, 1.0, text, colour, &screen, &clip, 1, font, edgeColour, -1,
                     vertical, nullptr) < 0) {
    return -1;
  }
  const uint32_t bright = GraphicsState.brightColor;
  SetBrightColorValue(0xFFFFFF);
  const int result = draw(record->drawScreen);
  SetBrightColorValue(bright);
  return result;
}

}  // namespace

int DrawTextFromCache2D(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour, int vertical) {
  if (NoDevice()) return -1;
  const FontRecord* record = LookupFontRecord(font);
  if (record == nullptr) return -1;
  if (record->textureCache) return DrawTextWithFont3D(x, y, text, colour, font, edgeColour, vertical);
  TextExtent size{};
  if (MeasureText(text, font, vertical, &size) < 0) return -1;
  const bool antialiased = record->type & kFontAntialiasBit;
  if (ScreenDevice.colorBits != 8 && (antialiased || !PlainBlend())) {
    return DrawThroughDrawingScreen(text, colour, font, edgeColour, vertical, size, 0, 0, [&](int piece) {
      NarrowedDrawArea area(IntRect{x, y, SaturatedSum(x, size.width), SaturatedSum(y, size.height)});
      return DrawImageAt2D(x, y, piece, 1);
    });
  }
  if (IsSoftwareDrawMode()) {
    MEMIMG* target = SoftDrawDestination();
    if (target == nullptr) return -1;
    target->runTableValid = 0;
    return RenderTextCore(TextRenderMode::Draw, x, y, 0, 1.0, 1.0, text, colour, target, &GraphicsState.drawArea, 1,
                          font, edgeColour, -1, vertical, nullptr) < 0
               ? -1
               : 0;
  }
  // DirectDraw: the text's box of the target readied as the work image (in
  // the screen's own pixel layout, so the colours need no conversion) and
  // the glyphs written into it, clipped to the box.
  EndSceneCurrentDevice();
  FlushCurrentVertexBatch();
  IntRect box{x, y, SaturatedSum(x, size.width), SaturatedSum(y, size.height)};
  ClipRectToArea(&box, GraphicsState.drawArea);
  if (box.left == box.right || box.top == box.bottom) return 0;
  if (PrepareSurfaceDraw(nullptr, 0, nullptr, box) != 0) return -1;
  const int rendered = RenderTextCore(TextRenderMode::Draw, x, y, 0, 1.0, 1.0, text, colour, SoftWorkImage, &box, 1,
                                      font, edgeColour, -1, vertical, nullptr);
  FlushWorkImageToSurface();
  return rendered < 0 ? -1 : 0;
}

int DrawTextScaledFromCache2D(int x, int y, double scaleX, double scaleY, const char* text, uint32_t colour, int font,
                              uint32_t edgeColour, int vertical) {
  if (NoDevice()) return -1;
  const FontRecord* record = LookupFontRecord(font);
  if (record == nullptr) return -1;
  if (record->textureCache) return DrawTextScaled3D(x, y, scaleX, scaleY, text, colour, font, edgeColour, vertical);
  TextExtent size{};
  if (MeasureText(text, font, vertical, &size) < 0) return -1;
  return DrawThroughDrawingScreen(
      text, colour, font, edgeColour, vertical, size, StretchMargin(scaleX), StretchMargin(scaleY), [&](int piece) {
        const Surface2DRecord* screen = LookupSurface2D(piece);
        const IntRect reach{x, y, SaturatedSum(x, ScaledPlus3(size.width, scaleX)),
                            SaturatedSum(y, ScaledPlus3(size.height, scaleY))};
        NarrowedDrawArea area(reach);
        if (reach.right <= reach.left || reach.bottom <= reach.top) return 0;
        return DrawImageStretched2D(x, y, SaturatedSum(x, ScaledPlus3(screen->width, scaleX)),
                                    SaturatedSum(y, ScaledPlus3(screen->height, scaleY)), nullptr, 1, 1, piece);
      });
}

int DrawTextWithFont(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour, int vertical) {
  const int begun = BeginTextDraw(text, font);
  if (begun != kTextGoesOn) return begun;
  return RunTextDraw(x, y, QueryFontSize(font) + 3, vertical,
                     [&] { return DrawTextFromCache2D(x, y, text, colour, font, edgeColour, vertical); });
}

int DrawTextWithFontScaled(int x, int y, double xRate, double yRate, const char* text, uint32_t colour, int font,
                           uint32_t edgeColour, int vertical) {
  const int begun = BeginTextDraw(text, font);
  if (begun != kTextGoesOn) return begun;
  const int extent = ScaledPlus3(QueryFontSize(font), yRate);
  return RunTextDraw(x, y, extent, vertical, [&] {
    return DrawTextScaledFromCache2D(x, y, xRate, yRate, text, colour, font, edgeColour, vertical);
  });
}

int DrawTextDefaultFont(int x, int y, const char* text, uint32_t colour, uint32_t edgeColour) {
  RefreshDefaultFont();
  return DrawTextWithFont(x, y, text, colour, QueryDefaultFontHandle(), edgeColour, 0);
}
