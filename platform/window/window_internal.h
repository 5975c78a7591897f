// Shared inside the window stand-in only: the window object, the window list,
// the message queues and SDL video ownership.
#pragma once

#include "platform/window/window.h"

#include <SDL.h>

#include <mutex>
#include <string>
#include <string_view>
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

// --- Window list (window_list.cpp).
void AddWindow(PlatformWindow* window);
void RemoveWindow(PlatformWindow* window);
bool IsLiveWindow(HWND window);
// Null when no live window has that SDL id; id 0 gives the first window.
PlatformWindow* FindWindowBySdlId(Uint32 id);
PlatformWindow* FindWindowOfClass(const std::string& className);
std::vector<PlatformWindow*> WindowsOfThread(DWORD thread);
size_t WindowCount();

// --- Message queues (message_queue.cpp).
void PostToThread(DWORD thread, const MSG& message, bool atFront = false);
// Removes the window's queued messages, freeing the drop lists they carry.
void DropQueuedMessages(HWND window);

// --- SDL video (window_video.cpp). Video runs on one thread: the first that
// needs it. True when it runs and the calling thread is that thread.
bool EnsureVideo();
bool OnVideoThread();
// The offscreen or dummy driver of headless runs (false for null).
bool IsHeadlessVideoDriver(const char* driver);
// Ends SDL video once no window is left.
void EndVideoWhenUnused();

// --- SDL events into messages (sdl_event_translation.cpp), video thread only.
void TranslateWaitingSdlEvents();

// --- Lock files of window classes (window_lock.cpp).
// Locks the class's lock file for a new window; none when another window of
// the class holds it or the run-time folder cannot be had.
WindowClassLock TakeWindowClassLock(const std::string& className);
// Removes the file and lets go of the lock.
void ReleaseWindowClassLock(WindowClassLock& lock);
// True when an open file description other than the caller's holds the lock.
bool WindowClassLockedElsewhere(const std::string& className);

// --- Window classes (window_classes.cpp).
bool LookUpWindowClass(const std::string& name, WNDPROC* procedure);

// --- Pieces used across files.
// A window that became visible gets the focus when the test hook of
// window_injection.h asks for it.
void FocusIfShownWindowsGetIt(HWND window);
// Window-pixel position inside the logical area of a full-screen window.
POINT WindowPixelsToLogical(const PlatformWindow& window, POINT pixels);
POINT LogicalToWindowPixels(const PlatformWindow& window, POINT logical);
HDROP NewDropList();
void AddDroppedFile(HDROP drop, const char* utf8Path);
void ApplyCursorVisibility();  // video thread: shows or hides the SDL cursor
void ApplyClassIcon(PlatformWindow& window);
void ForgetMouseWindow(PlatformWindow* window);
void NoteMouseWindow(PlatformWindow* window);
// --- The composition source (ime_composition.cpp), video thread: the input
// method's reports stored and posted as WM_IME_* messages. Positions are in
// characters of the UTF-8 text; clause starts need not be sorted.
void SetComposition(PlatformWindow& window, std::string_view utf8, int cursorCharacters,
                    const std::vector<int>& clauseStartCharacters);
// Also closes the candidate list.
void EndComposition(PlatformWindow& window);
// The result, read once with GCS_RESULTSTR.
void CommitComposition(PlatformWindow& window, std::string_view utf8);
// An empty list closes it.
void SetCandidates(PlatformWindow& window, const std::vector<std::string>& utf8Candidates, int selection, int pageSize);
void CloseCandidates(PlatformWindow& window);
// A key-down as WM_KEYDOWN (WM_SYSKEYDOWN with Alt), sdl_event_translation.cpp.
void PostKeyDown(PlatformWindow& window, const SDL_KeyboardEvent& key);
// Typed UTF-8 text in Shift-JIS; characters without a Shift-JIS form are
// dropped. offsets, when given, gets the Shift-JIS offset where each UTF-8
// character starts (a dropped one: where the next starts), then the length.
std::string TypedTextToSjis(std::string_view utf8, std::vector<int>* offsets = nullptr);
bool IsFullScreenStyle(DWORD style, DWORD exStyle);
