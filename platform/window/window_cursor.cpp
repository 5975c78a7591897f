// The cursor: display count, shape (arrow or none) and position.
#include "platform/window/window_internal.h"

#include <atomic>

namespace {

// Starts at 0, which shows the cursor. One ShowCursor(FALSE) makes it -1 and hides it; after two,
// it takes two ShowCursor(TRUE) to bring it back.
std::atomic<int> g_displayCount{0};
std::atomic<bool> g_shapeSet{true};                   // SetCursor(null) takes the shape away
std::atomic<PlatformWindow*> g_mouseWindow{nullptr};  // window the mouse was last seen in

// The remembered window may have been destroyed since, hence the live check. The fallback can be
// null, so callers test the result.
PlatformWindow* MouseWindow() {
  PlatformWindow* window = g_mouseWindow.load();
  if (window && IsLiveWindow(window)) return window;
  return FindWindowBySdlId(0);
}

}  // namespace

// Other threads only store the count and shape; the next call on the video thread applies both.
void ApplyCursorVisibility() {
  if (!OnVideoThread()) return;
  const bool shown = g_displayCount.load() >= 0 && g_shapeSet.load();
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void NoteMouseWindow(PlatformWindow* window) { g_mouseWindow = window; }

void ForgetMouseWindow(PlatformWindow* window) {
  PlatformWindow* expected = window;
  // Clears the pointer only if it still names this window, so a window the mouse has since moved
  // to is kept.
  g_mouseWindow.compare_exchange_strong(expected, nullptr);
}

int ShowCursor(BOOL show) {
  const int count = show ? ++g_displayCount : --g_displayCount;
  ApplyCursorVisibility();
  return count;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const bool hadShape = g_shapeSet.exchange(cursor != nullptr);
  ApplyCursorVisibility();
  return hadShape ? LoadCursorA(nullptr, IDC_ARROW) : nullptr;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  PlatformWindow* window = MouseWindow();
  if (!window) return FALSE;
  *point = WindowPixelsToLogical(*window, window->mouse);
  ClientToScreen(window, point);
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  PlatformWindow* window = MouseWindow();
  if (!window) return FALSE;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // The reverse of GetCursorPos: take off the client origin, then scale to window pixels. It is
  // stored even when no warp follows, so GetCursorPos reports the new place at once.
  window->mouse = LogicalToWindowPixels(*window, POINT{x - origin.x, y - origin.y});
  if (OnVideoThread() && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS)) {
    SDL_WarpMouseInWindow(window->sdl, window->mouse.x, window->mouse.y);
  }
  return TRUE;
}
