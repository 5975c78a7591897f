// The window record behind an HWND and what the other stand-ins of platform/
// (the display output, the IME) reach of the window stand-in: whether a
// window lives, the thread that runs SDL video, the logical area of a
// full-screen window, and key-downs posted to a window.
#pragma once

#include "platform/window/window.h"

#include <SDL.h>

#include <string>
#include <vector>

// The lock file a window holds while it lives (window_lock.cpp); fd -1: none.
struct WindowClassLock {
  int fd = -1;
  std::string path;
  bool inTemporaryFolder = false;  // in "karu-player-<uid>", made for the locks
};

// The input method's candidate list for a window (Shift-JIS texts).
struct ImeCandidates {
  bool open = false;
  std::vector<std::string> texts;
  DWORD selection = 0;
  DWORD pageStart = 0;
  DWORD pageSize = 1;
};

struct PlatformWindow {
  SDL_Window* sdl = nullptr;
  Uint32 sdlId = 0;
  WNDPROC procedure = nullptr;
  std::string className;
  DWORD owner = 0;  // thread that created it; its queue gets the messages
  DWORD style = 0;
  DWORD exStyle = 0;
  bool fullScreen = false;
  int x = 0, y = 0;                     // window position (windowed)
  int width = 0, height = 0;            // size given by the caller; the logical size in full screen
  int knownWidth = 0, knownHeight = 0;  // the SDL size we last set or were told
  bool paintDue = false;
  POINT mouse{};                          // cursor inside the window, in SDL window pixels
  RECT sizingRect{};                      // WM_SIZING's rectangle, taken back after dispatch
  std::string composition;                // IME composition, Shift-JIS
  int compositionCursor = 0;              // in Shift-JIS bytes
  std::vector<DWORD> compositionClauses;  // byte offsets, from 0 to the length
  ImeCandidates imeCandidates;
  std::string imeResult;      // committed, not yet read (GCS_RESULTSTR)
  bool imeOnBus = false;      // the IME runs over the IBus adapter, not SDL's text input
  bool imeOpen = false;       // over the bus: its open status
  RECT candidateArea{};       // ImmSetCandidateWindow's area, client coordinates
  HDROP openDrop = nullptr;   // files gathered since SDL_DROPBEGIN
  WindowClassLock classLock;  // tells other processes that a window of the class lives
};

// True while the window is in the window list: made and not yet destroyed
// (window_list.cpp).
bool IsLiveWindow(HWND window);

// --- SDL video (window_video.cpp). Video runs on one thread: the first that
// needs it. True when it runs and the calling thread is that thread.
bool EnsureVideo();
bool OnVideoThread();
// The offscreen or dummy driver of headless runs (false for null).
bool IsHeadlessVideoDriver(const char* driver);
// Ends SDL video once no window is left.
void EndVideoWhenUnused();

// Window-pixel position inside the logical area of a full-screen window
// (window_geometry.cpp).
POINT WindowPixelsToLogical(const PlatformWindow& window, POINT pixels);
POINT LogicalToWindowPixels(const PlatformWindow& window, POINT logical);

// A key-down as WM_KEYDOWN (WM_SYSKEYDOWN with Alt), sdl_event_translation.cpp.
void PostKeyDown(PlatformWindow& window, const SDL_KeyboardEvent& key);
