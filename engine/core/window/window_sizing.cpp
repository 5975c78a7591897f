/*
 * Derives one client dimension from the other during a sizing drag, then moves a window edge to
 * absorb the correction.
 */
#include "engine/core/window/window_procedure.h"

#include "platform/window/window.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool MovesTop(WPARAM edge) { return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT; }
bool MovesLeft(WPARAM edge) { return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT; }

}  // namespace

int KeepAspectWhileSizing(RECT* rect, WPARAM edge, int screenWidth, int screenHeight, int oldClientWidth,
                          int oldClientHeight) {
  RECT frame{0, 0, 0, 0};
  // Growing an empty rectangle leaves just the frame's own width and height.
  AdjustWindowRectEx(&frame, 0, FALSE, 0);
  const int64_t frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
  int64_t width = rect->right - rect->left - frameWidth;
  int64_t height = rect->bottom - rect->top - frameHeight;
  if (screenWidth <= 0 || screenHeight <= 0) return static_cast<int>(width);
  bool widthDrives;
  if (edge == WMSZ_LEFT || edge == WMSZ_RIGHT) {
    widthDrives = true;
  } else if (edge == WMSZ_TOP || edge == WMSZ_BOTTOM) {
    widthDrives = false;
  } else {
    // Compares the relative changes without dividing. For a 640 x 480 screen, 64 more in width
    // gives 64 * 480 = 30720 and 40 more in height gives 40 * 640 = 25600, so the width drives; a
    // tie also goes to the width.
    widthDrives =
        std::llabs(width - oldClientWidth) * screenHeight >= std::llabs(height - oldClientHeight) * screenWidth;
  }
  if (widthDrives) {
    height = width * screenHeight / screenWidth;
    // The edge opposite the dragged one stays put; a plain left or right drag moves the bottom.
    if (MovesTop(edge)) {
      rect->top = static_cast<LONG>(rect->bottom - height - frameHeight);
    } else {
      rect->bottom = static_cast<LONG>(rect->top + height + frameHeight);
    }
  } else {
    width = height * screenWidth / screenHeight;
    if (MovesLeft(edge)) {
      rect->left = static_cast<LONG>(rect->right - width - frameWidth);
    } else {
      rect->right = static_cast<LONG>(rect->left + width + frameWidth);
    }
  }
  return static_cast<int>(width);
}
