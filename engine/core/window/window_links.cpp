/*
 * Keeps the table of pump hooks and answers screen-size queries, 640 x 480 without a hook.
 */
#include "engine/core/window/window_links.h"

constinit Seam<WindowPumpParts> WindowPumpLinks{WindowPumpParts{}};

void GetScreenSizeForWindow(int* width, int* height) {
  const WindowPumpParts& links = WindowPumpLinks.Get();
  *width = 640;
  *height = 480;
  if (links.screenSize) links.screenSize(width, height);
}
