/*
 * Keeps one shared table of pump hooks, built on first use, and answers screen-size queries
 * through it.
 */
#include "engine/core/window_links.h"

WindowPumpLinks& GetWindowPumpLinks() {
  static WindowPumpLinks links;
  return links;
}

void GetScreenSizeForWindow(int* width, int* height) {
  const WindowPumpLinks& links = GetWindowPumpLinks();
  *width = 640;
  *height = 480;
  if (links.screenSize) links.screenSize(width, height);
}
