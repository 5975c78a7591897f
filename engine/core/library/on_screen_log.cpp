/*
 * Keeps a fixed table of text lines and draws them through the functions in OnScreenLogLinks.
 * Set-up is lazy: creating the font, drawing and filling the table each try InitOnScreenLog first
 * and give up when it fails. All of them share one static state, whose recreateFont flag decides
 * when a font is made.
 */
#include "engine/core/library/on_screen_log.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kConsoleLines = 80;
constexpr int kConsoleLineBytes = 255;

struct OnScreenLogState {
  int initialised = 0;
  int shown = 0;
  int fontHandle = -1;       // -1 until created
  int32_t recreateFont = 0;  // 1: create the font on the next draw
  int fontSize = 16;
  char text[kConsoleLines][kConsoleLineBytes] = {};
  int lineCount = 0;
  int lineLength = 0;
};

OnScreenLogState g_console;

}  // namespace

constinit Seam<OnScreenLogGraphics> OnScreenLogLinks{OnScreenLogGraphics{}};

int InitOnScreenLog() {
  if (g_console.initialised) return 0;
  const OnScreenLogGraphics& links = OnScreenLogLinks.Get();
  // The entries are tested before deviceReady is called; a failure leaves initialised at 0, so a
  // later call tries again.
  if (!links.deviceReady || !links.createFont || !links.watchFont || !links.drawLine || !links.screenHeight ||
      !links.deviceReady()) {
    return -1;
  }
  // Must be set before CreateOnScreenLogFont, which would otherwise call back into this function
  // without end.
  g_console.initialised = 1;
  g_console.fontSize = 16;
  g_console.fontHandle = -1;
  g_console.recreateFont = 1;
  CreateOnScreenLogFont();
  g_console.shown = 0;
  g_console.lineCount = g_console.lineLength = 0;
  std::memset(g_console.text, 0, sizeof(g_console.text));
  return 0;
}

int CreateOnScreenLogFont() {
  if (!g_console.initialised && InitOnScreenLog() != 0) return -1;
  if (!g_console.recreateFont) return 0;
  const OnScreenLogGraphics& links = OnScreenLogLinks.Get();
  g_console.fontHandle = links.createFont(g_console.fontSize);
  if (g_console.fontHandle < 0) return -1;  // tried again on the next draw
  g_console.recreateFont = 0;
  // The flag's address is handed out, so it has to stay in static storage; once it is 1 again, the
  // next draw makes a new font.
  links.watchFont(g_console.fontHandle, &g_console.recreateFont);
  return 0;
}

int DrawOnScreenLog() {
  if (!g_console.initialised && InitOnScreenLog() != 0) return -1;
  if (CreateOnScreenLogFont() != 0) return -1;
  const OnScreenLogGraphics& links = OnScreenLogLinks.Get();
  // Only whole rows that fit: a height of 480 at size 16 gives 30 lines.
  const int lines = std::min(kConsoleLines, links.screenHeight() / g_console.fontSize);
  for (int i = 0; i < lines; ++i) links.drawLine(0, i * g_console.fontSize, g_console.text[i], g_console.fontHandle);
  return 0;
}

int EndOnScreenLog() {
  if (!g_console.initialised) return 0;
  // The font handle is deleted with the font layer's handles.
  g_console.fontHandle = -1;
  g_console.initialised = 0;
  return 0;
}

int IsOnScreenLogShown() { return g_console.shown; }

void ShowOnScreenLogLines(const char* const* lines, int count) {
  if (!g_console.initialised && InitOnScreenLog() != 0) return;
  std::memset(g_console.text, 0, sizeof(g_console.text));
  count = std::clamp(count, 0, kConsoleLines);
  // The last byte of each row stays 0 from the memset, which ends a line cut at 254 bytes.
  for (int i = 0; i < count; ++i) std::strncpy(g_console.text[i], lines[i], kConsoleLineBytes - 1);
  g_console.lineCount = count;
  g_console.shown = count > 0 ? 1 : 0;
}
