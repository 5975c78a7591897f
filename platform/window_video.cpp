// SDL video belongs to one thread: the first that needs it (the thread of
// the main window). It ends when the last window is gone.
#include "platform/ime_bus.h"
#include "platform/input_record.h"
#include "platform/kernel.h"
#include "platform/window_internal.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::mutex g_mutex;
std::atomic<DWORD> g_videoThread{0};  // 0 while video is not running

}  // namespace

bool EnsureVideo() {
  const DWORD me = GetCurrentThreadId();
  std::lock_guard lock(g_mutex);
  if (const DWORD owner = g_videoThread.load()) return owner == me;
  // Long compositions come whole (SDL_TEXTEDITING_EXT) instead of cut.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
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
