// The list of live windows.
#include "platform/window/window_internal.h"

#include <algorithm>

namespace {

// Holds the pointers of windows from AddWindow until RemoveWindow, so other window code can test a
// handle or find a window by SDL id, class or thread. One mutex guards the list during each call
// only; a returned pointer is not kept alive by it.
std::mutex g_mutex;
std::vector<PlatformWindow*> g_windows;

}  // namespace

void AddWindow(PlatformWindow* window) {
  std::lock_guard lock(g_mutex);
  g_windows.push_back(window);
}

void RemoveWindow(PlatformWindow* window) {
  std::lock_guard lock(g_mutex);
  g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), window), g_windows.end());
}

// Compares pointer values without reading through them, so a handle whose window was already
// deleted can still be tested.
bool IsLiveWindow(HWND window) {
  if (!window) return false;
  std::lock_guard lock(g_mutex);
  return std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

PlatformWindow* FindWindowBySdlId(Uint32 id) {
  std::lock_guard lock(g_mutex);
  if (g_windows.empty()) return nullptr;
  if (id == 0) return g_windows.front();
  for (PlatformWindow* window : g_windows) {
    if (window->sdlId == id) return window;
  }
  return nullptr;
}

PlatformWindow* FindWindowOfClass(const std::string& className) {
  std::lock_guard lock(g_mutex);
  for (PlatformWindow* window : g_windows) {
    if (window->className == className) return window;
  }
  return nullptr;
}

// Gives a copy in order of creation, so the list may change while a caller walks it.
std::vector<PlatformWindow*> WindowsOfThread(DWORD thread) {
  std::lock_guard lock(g_mutex);
  std::vector<PlatformWindow*> result;
  for (PlatformWindow* window : g_windows) {
    if (window->owner == thread) result.push_back(window);
  }
  return result;
}

size_t WindowCount() {
  std::lock_guard lock(g_mutex);
  return g_windows.size();
}
