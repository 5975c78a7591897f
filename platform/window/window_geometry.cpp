// Window position and size, full screen, client rectangle, desktop metrics.
#include "platform/window/window_internal.h"

#include <algorithm>
#include <cmath>

namespace {

// Scale is window pixels per logical unit; left and top are the bars' thickness in window pixels.
struct Letterbox {
  double scale = 1.0;
  double left = 0.0, top = 0.0;
};

// The logical area of a full-screen window, scaled to fit and centred.
Letterbox LetterboxOf(const PlatformWindow& window) {
  const int outerWidth = window.knownWidth, outerHeight = window.knownHeight;
  Letterbox box;
  // With a size missing, the default box (scale 1, no bars) keeps WindowPixelsToLogical from
  // dividing by zero.
  if (window.width <= 0 || window.height <= 0 || outerWidth <= 0 || outerHeight <= 0) return box;
  // The smaller ratio wins so both sides fit. For 800 x 600 on 1920 x 1080 the ratios are 2.4 and
  // 1.8; at 1.8 the picture is 1440 wide, leaving left = 240 and top = 0.
  box.scale =
      std::min(static_cast<double>(outerWidth) / window.width, static_cast<double>(outerHeight) / window.height);
  box.left = (outerWidth - window.width * box.scale) / 2.0;
  box.top = (outerHeight - window.height * box.scale) / 2.0;
  return box;
}

void DesktopSize(int* width, int* height) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
  *width = mode.w;
  *height = mode.h;
}

void SwitchFullScreen(PlatformWindow& window, bool fullScreen) {
  SDL_SetWindowFullscreen(window.sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // From here on the converters, GetClientRect and ClientToScreen work in the logical size.
  window.fullScreen = fullScreen;
  int width = 0, height = 0;
  DesktopSize(&width, &height);
  PostMessageA(&window, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height));
}

}  // namespace

// Rounds down rather than towards zero, so a point in the bar stays outside the picture. With left
// = 240 and scale 1.8, pixel 239 gives -0.56 and so -1, where a plain cast would give 0, the first
// column.
POINT WindowPixelsToLogical(const PlatformWindow& window, POINT pixels) {
  if (!window.fullScreen) return pixels;
  const Letterbox box = LetterboxOf(window);
  return POINT{static_cast<LONG>(std::floor((pixels.x - box.left) / box.scale)),
               static_cast<LONG>(std::floor((pixels.y - box.top) / box.scale))};
}

POINT LogicalToWindowPixels(const PlatformWindow& window, POINT logical) {
  if (!window.fullScreen) return logical;
  const Letterbox box = LetterboxOf(window);
  return POINT{static_cast<LONG>(std::lround(box.left + logical.x * box.scale)),
               static_cast<LONG>(std::lround(box.top + logical.y * box.scale))};
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  if (!IsLiveWindow(window) || !OnVideoThread()) return FALSE;
  const bool fullScreen = IsFullScreenStyle(window->style, window->exStyle);
  SDL_SetWindowResizable(window->sdl, (window->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
  // The switch comes before the move and resize, so that on leaving full screen the SDL calls
  // below act on an ordinary window.
  if (fullScreen != window->fullScreen) SwitchFullScreen(*window, fullScreen);
  if (!(flags & SWP_NOMOVE)) {
    window->x = x;
    window->y = y;
    if (!fullScreen) SDL_SetWindowPosition(window->sdl, x, y);
  }
  // A width or height of zero or less leaves the whole size as it was.
  if (!(flags & SWP_NOSIZE) && width > 0 && height > 0) {
    if (width != window->width || height != window->height) window->paintDue = true;
    // In full screen this changes only the logical size, and with it the letterbox; the SDL window
    // goes on filling the desktop.
    window->width = width;
    window->height = height;
    if (!fullScreen) SDL_SetWindowSize(window->sdl, width, height);
  }
  // Records the size SDL really gave. A later size event with the same numbers then counts as ours
  // in OnSizeChanged, which sends WM_SIZE without WM_SIZING.
  SDL_GetWindowSize(window->sdl, &window->knownWidth, &window->knownHeight);
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (!IsLiveWindow(window) || !rect) return FALSE;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  RECT client{};
  GetClientRect(window, &client);
  *rect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (!IsLiveWindow(window) || !rect) return FALSE;
  if (window->fullScreen) {
    *rect = RECT{0, 0, window->width, window->height};
  } else {
    *rect = RECT{0, 0, window->knownWidth, window->knownHeight};
  }
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  if (!IsLiveWindow(window) || !point) return FALSE;
  // The client origin counts as (0, 0) in full screen, so the point already is in screen
  // coordinates.
  if (window->fullScreen) return TRUE;
  int x = window->x, y = window->y;
  // SDL is asked only on its own thread; other threads get the position last stored in the window.
  if (OnVideoThread()) SDL_GetWindowPosition(window->sdl, &x, &y);
  point->x += x;
  point->y += y;
  return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

int GetSystemMetrics(int index) {
  if (!EnsureVideo()) return 0;
  int width = 0, height = 0;
  DesktopSize(&width, &height);
  if (index == SM_CXSCREEN) return width;
  if (index == SM_CYSCREEN) return height;
  if (index == SM_CXFULLSCREEN || index == SM_CYFULLSCREEN) {
    SDL_Rect usable{0, 0, width, height};
    // The usable bounds leave out areas such as a task bar. If SDL cannot tell, the whole desktop
    // stands in.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, width, height};
    return index == SM_CXFULLSCREEN ? usable.w : usable.h;
  }
  return 0;
}
