// Creating, destroying, showing and naming windows.
#include "platform/display/display_output.h"
#include "platform/kernel/kernel.h"
#include "platform/sjis.h"
#include "platform/window/window_internal.h"

#include <new>

// Carries a window from creation to destruction, tying together its record, its SDL window, its
// class lock and its place in the window list. Creation fills the record before WM_CREATE reaches
// the window procedure, and destruction sends WM_DESTROY while all of it still exists, then takes
// it apart. The other calls check the handle against the window list first, and those that touch
// SDL also require the video thread.
bool IsFullScreenStyle(DWORD style, DWORD exStyle) {
  return (style & WS_CAPTION) == 0 && (exStyle & WS_EX_TOPMOST) != 0;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowText, DWORD style, int x, int y, int width,
                     int height, HWND, void*, HINSTANCE, void*) {
  WNDPROC procedure = nullptr;
  if (!className || !LookUpWindowClass(className, &procedure)) return nullptr;
  if (width <= 0 || height <= 0 || !EnsureVideo()) return nullptr;
  auto* window = new (std::nothrow) PlatformWindow();
  if (!window) return nullptr;
  window->procedure = procedure;
  window->className = className;
  window->owner = GetCurrentThreadId();
  window->style = style;
  window->exStyle = exStyle;
  // WS_POPUP with WS_EX_TOPMOST counts as full screen; adding either bit of WS_CAPTION makes it an
  // ordinary window.
  window->fullScreen = IsFullScreenStyle(style, exStyle);
  window->x = x;
  window->y = y;
  window->width = width;
  window->height = height;
  // Created hidden, so that ShowWindow below sees a change to visible and gives focus and a due
  // paint.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (window->fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  const std::string title = SjisToUtf8(windowText ? windowText : "");
  window->sdl = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
  if (!window->sdl) {
    delete window;
    // EnsureVideo may have started video just for this window; with no other window left it ends
    // again.
    EndVideoWhenUnused();
    return nullptr;
  }
  window->sdlId = SDL_GetWindowID(window->sdl);
  SDL_GetWindowSize(window->sdl, &window->knownWidth, &window->knownHeight);
  window->classLock = TakeWindowClassLock(window->className);
  // Listed before WM_CREATE, since the procedure may call functions that refuse a handle not in
  // the list.
  AddWindow(window);
  ApplyClassIcon(*window);
  window->procedure(window, WM_CREATE, 0, 0);
  // The procedure may have destroyed the window during WM_CREATE, or during the showing, so the
  // list is asked again each time before the pointer is used or returned.
  if (IsLiveWindow(window) && (style & WS_VISIBLE)) ShowWindow(window, SW_SHOW);
  return IsLiveWindow(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window) {
  if (!IsLiveWindow(window) || window->owner != GetCurrentThreadId()) return FALSE;
  window->procedure(window, WM_DESTROY, 0, 0);
  if (!IsLiveWindow(window)) return TRUE;  // destroyed again from inside WM_DESTROY
  // Must come before EndVideoWhenUnused, which keeps video running while the list still has a
  // window.
  RemoveWindow(window);
  DropQueuedMessages(window);
  ForgetMouseWindow(window);
  if (window->openDrop) DragFinish(window->openDrop);
  ForgetDisplayWindow(window);
  SDL_DestroyWindow(window->sdl);
  ReleaseWindowClassLock(window->classLock);
  delete window;
  EndVideoWhenUnused();
  return TRUE;
}

HWND FindWindowA(const char* className, const char*) {
  if (!className || !className[0]) return nullptr;
  // Our own windows come first: the probe opens the lock file anew, so a lock held by this process
  // would also look foreign.
  if (PlatformWindow* own = FindWindowOfClass(className)) return own;
  // A mere token for a window of another process; it is never listed, so IsWindow gives FALSE for
  // it.
  static PlatformWindow foreign;
  return WindowClassLockedElsewhere(className) ? &foreign : nullptr;
}

BOOL IsWindow(HWND window) { return IsLiveWindow(window) ? TRUE : FALSE; }

BOOL ShowWindow(HWND window, int command) {
  if (!IsLiveWindow(window) || !OnVideoThread()) return FALSE;
  const BOOL wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
  if (command == SW_HIDE) {
    SDL_HideWindow(window->sdl);
    window->style &= ~WS_VISIBLE;
  } else {
    SDL_ShowWindow(window->sdl);
    window->style |= WS_VISIBLE;
    window->paintDue = true;
    if (!wasVisible) FocusIfShownWindowsGetIt(window);
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  if (!IsLiveWindow(window)) return FALSE;
  if (window->paintDue) {
    // Cleared before sending, so an UpdateWindow from inside the WM_PAINT handler does not send it
    // again.
    window->paintDue = false;
    SendMessageA(window, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL SetWindowTextA(HWND window, const char* text) {
  if (!IsLiveWindow(window) || !OnVideoThread()) return FALSE;
  SDL_SetWindowTitle(window->sdl, SjisToUtf8(text ? text : "").c_str());
  return TRUE;
}

long GetWindowLongA(HWND window, int index) {
  if (!IsLiveWindow(window)) return 0;
  if (index == GWL_STYLE) return static_cast<long>(window->style);
  if (index == GWL_EXSTYLE) return static_cast<long>(window->exStyle);
  return 0;
}

long SetWindowLongA(HWND window, int index, long value) {
  if (!IsLiveWindow(window)) return 0;
  // Changes the recorded word only; the SDL window and the fullScreen flag set at creation stay as
  // they were.
  DWORD* field = index == GWL_STYLE ? &window->style : index == GWL_EXSTYLE ? &window->exStyle : nullptr;
  if (!field) return 0;
  const long previous = static_cast<long>(*field);
  *field = static_cast<DWORD>(value);
  return previous;
}

BOOL SetForegroundWindow(HWND window) {
  if (!IsLiveWindow(window) || !OnVideoThread()) return FALSE;
  SDL_RaiseWindow(window->sdl);
  return TRUE;
}

BOOL BringWindowToTop(HWND window) { return SetForegroundWindow(window); }
