#include "engine/graphics/text_draw.h"

#include "engine/core/log.h"
#include "engine/core/message_pump.h"
#include "engine/core/number_routines.h"
#include "engine/graphics/default_font.h"
#include "engine/graphics/display_device.h"
#include "engine/graphics/font_messages.h"
#include "engine/graphics/graph_record.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/screen_device.h"
#include "engine/graphics/surface2d.h"
#include "engine/graphics/text_render.h"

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

// Runs the draw; the front screen of software-image mode is brought up to
// date before and shown where the text may have changed it after. The
// rectangle is (x, y, draw-area right, y + extent) for horizontal text,
// (x, y, x + extent, draw-area bottom) for vertical text; a text starting
// at or right of the draw area's right edge is not drawn then.
template <typename Draw>
int RunTextDraw(int x, int y, int extent, int vertical, Draw draw) {
  if (!DrawsIntoSoftwareFrontScreen()) return draw();
  const IntRect& area = GraphicsState.drawArea;
  if (x >= area.right) return 0;
  const RECT affected = vertical ? RECT{x, y, x + extent, area.bottom} : RECT{x, y, area.right, y + extent};
  SyncFrontImageFromScreen();
  const int result = draw();
  RefreshFrontScreenRect(affected);
  return result;
}

}  // namespace

int DrawTextFromCache2D(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour,
                        int vertical) {
  if (NoDevice()) return -1;
  const FontRecord* record = LookupFontRecord(font);
  if (record == nullptr) return -1;
  const bool antialiased = record->type & kFontAntialiasBit;
  if (ScreenDevice.colorBits != 8 && (antialiased || !PlainBlend())) return -1;  // the drawing screen: to come
  if (!IsSoftwareImageMode()) return -1;  // surfaces: to come
  MEMIMG* target = DrawTargetState.softImage;
  if (target == nullptr) return -1;
  target->runTableValid = 0;
  return RenderTextCore(TextRenderMode::Draw, x, y, 0, 1.0, 1.0, text, colour, target, &GraphicsState.drawArea, 1,
                        font, edgeColour, -1, vertical, nullptr) < 0
             ? -1
             : 0;
}

int DrawTextScaledFromCache2D(int, int, double, double, const char*, uint32_t, int, uint32_t, int) {
  return NoDevice() ? -1 : -1;  // the drawing screen: to come
}

int DrawTextWithFont(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour,
                     int vertical) {
  const int begun = BeginTextDraw(text, font);
  if (begun != kTextGoesOn) return begun;
  return RunTextDraw(x, y, QueryFontSize(font) + 3, vertical,
                     [&] { return DrawTextFromCache2D(x, y, text, colour, font, edgeColour, vertical); });
}

int DrawTextWithFontScaled(int x, int y, double xRate, double yRate, const char* text, uint32_t colour,
                           int font, uint32_t edgeColour, int vertical) {
  const int begun = BeginTextDraw(text, font);
  if (begun != kTextGoesOn) return begun;
  const int extent = DoubleToInt(yRate * QueryFontSize(font)) + 3;
  return RunTextDraw(x, y, extent, vertical, [&] {
    return DrawTextScaledFromCache2D(x, y, xRate, yRate, text, colour, font, edgeColour, vertical);
  });
}

int DrawTextDefaultFont(int x, int y, const char* text, uint32_t colour, uint32_t edgeColour) {
  RefreshDefaultFont();
  return DrawTextWithFont(x, y, text, colour, QueryDefaultFontHandle(), edgeColour, 0);
}
