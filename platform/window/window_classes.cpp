// Window classes, the project's icon and the arrow cursor.
#include "platform/window/window_icon.h"
#include "platform/window/window_internal.h"

#include <map>

struct PlatformIcon {
  const uint32_t* pixels;
};
struct PlatformCursor {};

namespace {

struct WindowClass {
  WNDPROC procedure;
  HICON icon;
  HCURSOR cursor;
};

// Guards g_classes and g_nextAtom. It is not recursive, so no function here may call another that
// takes it while still holding it.
std::mutex g_mutex;
std::map<std::string, WindowClass> g_classes;
ATOM g_nextAtom = 0xC000;
PlatformCursor g_arrow;

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName || !windowClass->lpfnWndProc)
    return 0;
  std::lock_guard lock(g_mutex);
  // A name already in the map keeps its first procedure, icon and cursor; the second registration
  // changes nothing and gets 0.
  auto [it, added] = g_classes.emplace(windowClass->lpszClassName,
                                       WindowClass{windowClass->lpfnWndProc, windowClass->hIcon, windowClass->hCursor});
  if (!added) return 0;
  return g_nextAtom++;
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
  if (!className) return FALSE;
  std::lock_guard lock(g_mutex);
  return g_classes.erase(className) ? TRUE : FALSE;
}

// Copies the procedure out under the lock, so the caller holds no reference into the map. For an
// unknown name the output is left untouched.
bool LookUpWindowClass(const std::string& name, WNDPROC* procedure) {
  std::lock_guard lock(g_mutex);
  auto it = g_classes.find(name);
  if (it == g_classes.end()) return false;
  *procedure = it->second.procedure;
  return true;
}

HICON LoadIconA(HINSTANCE, uintptr_t) {
  static PlatformIcon icon{ProjectIconPixels()};
  return &icon;
}

HCURSOR LoadCursorA(HINSTANCE, uintptr_t) { return &g_arrow; }

void ApplyClassIcon(PlatformWindow& window) {
  HICON icon = nullptr;
  {
    std::lock_guard lock(g_mutex);
    auto it = g_classes.find(window.className);
    if (it != g_classes.end()) icon = it->second.icon;
  }
  if (!icon || !window.sdl) return;
  // The surface borrows the icon's pixels without copying them, with a row pitch of 32 * 4 = 128
  // bytes. SDL_SetWindowIcon makes its own copy, so the surface can be freed straight after.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon->pixels), kProjectIconSize, kProjectIconSize, 32,
                                         kProjectIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window.sdl, surface);
  SDL_FreeSurface(surface);
}

uintptr_t SetClassLongA(HWND window, int index, intptr_t value) {
  if (index != GCL_HICON || !IsLiveWindow(window)) return 0;
  HICON previous = nullptr;
  {
    std::lock_guard lock(g_mutex);
    auto it = g_classes.find(window->className);
    if (it == g_classes.end()) return 0;
    previous = it->second.icon;
    // Stored before the windows are visited, because ApplyClassIcon reads the icon back from the
    // class. The lock ends with this block, since ApplyClassIcon takes it again.
    it->second.icon = reinterpret_cast<HICON>(value);
  }
  for (PlatformWindow* each : WindowsOfThread(window->owner)) {
    // Off the video thread only the class entry changes; the windows keep the icon they show.
    if (each->className == window->className && OnVideoThread()) ApplyClassIcon(*each);
  }
  return reinterpret_cast<uintptr_t>(previous);
}
