/*
 * Gives the log console the callbacks it works through, and draws the console over the current
 * draw target with a neutral draw state. RegisterOnScreenLogLinks hands over the callbacks; the
 * two presents in present.cpp call DrawShownOnScreenLog just before a frame is shown, so the
 * console lies on top of the picture.
 */
#include "engine/graphics/display/on_screen_log_links.h"

#include "engine/core/library/on_screen_log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/main_window.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/text_draw.h"

#include <algorithm>
#include <iterator>

namespace {

int DeviceReady() { return ScreenDevice.objectCreated && QueryMainWindowHandle() != nullptr ? 1 : 0; }

int CreateConsoleFont(int size) { return CreateFontToHandle(nullptr, size, 4, 1, -1, -1, 0, -1, -1); }

int DrawConsoleLine(int x, int y, const char* text, int font) {
  // The colours are packed at each call, so a line drawn after a change of the screen's colour
  // format gets values of the new format.
  return DrawTextWithFont(x, y, text, PackScreenColor(255, 255, 255), font, PackScreenColor(0, 0, 0), 0);
}

int ScreenHeight() {
  int height;
  QueryScreenSize(nullptr, &height);
  return height;
}

}  // namespace

void RegisterOnScreenLogLinks() {
  OnScreenLogLinks.Set({
      .deviceReady = DeviceReady,
      .createFont = CreateConsoleFont,
      .watchFont = SetFontLostFlagPointer,
      .drawLine = DrawConsoleLine,
      .screenHeight = ScreenHeight,
  });
}

void DrawShownOnScreenLog() {
  if (!IsOnScreenLogShown()) return;
  GraphicsStateRecord& s = GraphicsState;
  // The copy holds the whole record, but the end of the function puts back six fields; a change to
  // another field made while drawing would stay.
  const GraphicsStateRecord kept = s;
  // The requested area lives in the system record, outside the copied draw state, so it is kept
  // separately.
  const RECT keptRequest = GetSystemRecord().requestedDrawArea;
  int width, height;
  QueryScreenSize(&width, &height);
  ChangeDrawArea(0, 0, width, height);
  s.blendMode = 0;
  s.blendParam = 0;
  s.brightColor = 0xFFFFFF;
  DrawOnScreenLog();
  s.drawArea = kept.drawArea;
  std::copy(std::begin(kept.drawAreaF), std::end(kept.drawAreaF), std::begin(s.drawAreaF));
  s.drawAreaEmpty = kept.drawAreaEmpty;
  s.blendMode = kept.blendMode;
  s.blendParam = kept.blendParam;
  s.brightColor = kept.brightColor;
  GetSystemRecord().requestedDrawArea = keptRequest;
}
