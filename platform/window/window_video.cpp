// SDL video belongs to one thread: the first that needs it (the thread of
// the main window). It ends when the last window is gone.
#include "platform/input/ime_bus.h"
#include "platform/input/input_record.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window_internal.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::mutex g_mutex;
std::atomic<DWORD> g_videoThread{0};  // 0 while video is not running

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The Wayland library connects only through an absolute XDG_RUNTIME_DIR, a
// display named by an absolute path, or a socket handed over; without any of
// them a try only prints "error: XDG_RUNTIME_DIR is invalid or not set in the
// environment." and fails.
bool WaylandUnreachable() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return !Set("WAYLAND_SOCKET") && !(runtime && runtime[0] == '/') && !(display && display[0] == '/');
}

// The drivers SDL tries, in its own order, all of them but Wayland where
// Wayland cannot be reached: its library's complaint would stand on stderr
// before the player's own words of a missing display. A driver named in
// SDL_VIDEODRIVER is taken as named (the environment outranks this hint).
void ChooseVideoDrivers() {
  std::string drivers;
  if (WaylandUnreachable()) {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const char* name = SDL_GetVideoDriver(i);
      if (!name || std::strcmp(name, "wayland") == 0) continue;
      if (!drivers.empty()) drivers += ',';
      drivers += name;
    }
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());  // empty: every driver, as SDL chooses
}

}  // namespace

bool EnsureVideo() {
  const DWORD me = GetCurrentThreadId();
  std::lock_guard lock(g_mutex);
  if (const DWORD owner = g_videoThread.load()) return owner == me;
  // Long compositions come whole (SDL_TEXTEDITING_EXT) instead of cut.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  ChooseVideoDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  g_videoThread = me;
  ApplyCursorVisibility();
  // A desktop's IBus daemon, where there is one, is the IME; headless runs
  // keep SDL's text input whatever bus the environment names.
  if (!IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver())) StartImeBus();
  return true;
}

bool IsHeadlessVideoDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool HeadlessVideoDriverNamed() { return IsHeadlessVideoDriver(std::getenv("SDL_VIDEODRIVER")); }

bool DisplayFound() {
  if (HeadlessVideoDriverNamed()) return true;
  if (!EnsureVideo()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !IsHeadlessVideoDriver(driver)) return true;
  EndVideoWhenUnused();
  return false;
}

bool OnVideoThread() { return g_videoThread.load() == GetCurrentThreadId(); }

void EndVideoWhenUnused() {
  std::lock_guard lock(g_mutex);
  if (!OnVideoThread() || WindowCount() != 0) return;
  EndImeBus();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_videoThread = 0;
  ReleaseHeldInput();  // no window is left to report a release
}

BOOL SystemParametersInfoA(UINT action, UINT value, void*, UINT) {
  if (action != SPI_SETSCREENSAVEACTIVE) return FALSE;
  // The hint is read when video starts; a running video is told at once.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, value ? "1" : "0");
  if (OnVideoThread()) value ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
  return TRUE;
}
