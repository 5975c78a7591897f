#include "engine/core/on_screen_log.h"

namespace {

constexpr int kConsoleLines = 80;
constexpr int kConsoleLineBytes = 255;

struct OnScreenLogState {
  int initialised = 0;
  int shown = 0;
  int fontHandle = -1;      // -1 until created
  int recreateFont = 0;     // 1: create the font on the next draw
  int fontSize = 16;
  char text[kConsoleLines][kConsoleLineBytes] = {};
  int lineCount = 0;
  int lineLength = 0;
};

OnScreenLogState g_console;

}  // namespace

int InitOnScreenLog() {
  if (g_console.initialised) return 0;
  // The console needs the DirectDraw screen, the main window and a font
  // handle. Those come with the graphics device and the font layer; until
  // then the console cannot be set up and stays off.
  return -1;
}

int CreateOnScreenLogFont() {
  if (!g_console.initialised && InitOnScreenLog() != 0) return -1;
  return 0;
}

int DrawOnScreenLog() {
  if (!g_console.initialised && InitOnScreenLog() != 0) return -1;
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
