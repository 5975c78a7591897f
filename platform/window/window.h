// The window stand-in: windows, their message queues, the cursor, dropped
// files and the IME composition, over SDL2, under the names the engine's
// window code uses.
//
// Threads: a window belongs to the thread that created it, and its messages
// go to that thread's queue, as on Windows. SDL's own events are read only on
// the thread that started SDL video (the thread of the main window): its
// PeekMessageA first turns every waiting SDL event into messages. A thread
// that owns no window sees only the messages posted to it (WM_QUIT), so the
// library's pump thread never touches SDL video.
//
// Text crosses this boundary as Shift-JIS: captions, dropped file names,
// typed characters (one WM_CHAR per byte) and the IME composition.
//
// Geometry: a window's frame is drawn by the desktop outside its rectangle,
// so window rectangle and client rectangle are the same (AdjustWindowRectEx
// changes nothing). A full-screen window (a popup without caption that is
// topmost) fills the desktop, keeps the size it was given as its logical
// size and shows it letter-boxed; its client rectangle, the cursor
// position and SetCursorPos are in that logical size.
#pragma once

#include "platform/window/window_types.h"

#include <string>

// --- Window classes.
struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  void* hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  HICON hIconSm;
};
// 0 when the class has no name or procedure, or the name is taken.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

// The project's own icon, whatever the id (there are no resources here).
HICON LoadIconA(HINSTANCE instance, uintptr_t id);
HCURSOR LoadCursorA(HINSTANCE instance, uintptr_t id);
// GCL_HICON only: sets the class icon and the icon of its windows.
uintptr_t SetClassLongA(HWND window, int index, intptr_t value);

// --- Windows. Created and changed on their owner thread only.
// Starts SDL video on first use (that thread becomes the video thread). The
// window procedure gets WM_CREATE before this returns. Null on failure.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowText, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, void* parameter);
// Sends WM_DESTROY, closes the SDL window and drops the window's queued
// messages (freeing their dropped-file lists).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// A live window of the class: one of this process, else, when a window of
// the class lives in another process, a handle that names no window here
// (IsWindow gives FALSE); null when there is none. The window name is not
// compared. Other processes' windows are seen through lock files: while a
// window lives it holds an exclusive lock (flock) on a file named after its
// class in the user's run-time folder (XDG_RUNTIME_DIR, else
// "karu-player-<uid>" in the temporary folder, removed with its last lock
// when nothing else is in it), removed with the window.
HWND FindWindowA(const char* className, const char* windowName);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);  // a paint is due
// Text in Shift-JIS, shown as UTF-8.
BOOL SetWindowTextA(HWND window, const char* text);
long GetWindowLongA(HWND window, int index);
// GWL_STYLE and GWL_EXSTYLE; takes effect at the next SetWindowPos.
long SetWindowLongA(HWND window, int index, long value);
// Applies the styles (full screen or not), then the position and size unless
// SWP_NOMOVE / SWP_NOSIZE. Entering or leaving full screen posts
// WM_DISPLAYCHANGE (32 bits, desktop size): here that switch stands for the
// display-mode change that follows a full-screen switch on Windows.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL SetForegroundWindow(HWND window);
BOOL BringWindowToTop(HWND window);
// Desktop width and height; 0 when video cannot be started on this thread.
int GetSystemMetrics(int index);
// SPI_SETSCREENSAVEACTIVE only: value 0 keeps the screen saver away while
// video runs (SDL's own default), anything else lets it come. FALSE for
// other actions.
BOOL SystemParametersInfoA(UINT action, UINT value, void* parameter, UINT winIni);

// --- The display.
// SDL_VIDEODRIVER names the offscreen or dummy driver: a headless run,
// windows with no screen on purpose.
bool HeadlessVideoDriverNamed();
// Whether windows will be seen: a headless driver is named on purpose, or
// SDL's video starts on a driver with a screen. Where no display opens, SDL
// falls back to its offscreen driver by itself, and a game would run where
// nobody sees it. Asked on the thread that will own the windows, before any
// exists: video starts for the question (that thread becomes the video
// thread) and keeps running where a screen is found, so the windows meet
// the same connection; without one it ends again.
bool DisplayFound();

// --- Messages.
// Posts to the queue of the window's owner thread (a null window: the
// calling thread's). FALSE for a window that does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Takes the next message of the calling thread's queue that matches the
// window filter (null: any; HWND_THREAD_MESSAGES: thread messages only) and
// range (0, 0: all). WM_PAINT comes only when nothing else waits, once per
// due paint. On the video thread, waiting SDL events are read first.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Makes WM_CHAR from WM_KEYDOWN for Backspace, Tab, Return, Escape,
// Control + letter (1-26) and Control + Return (10), and WM_SYSCHAR 13 from
// Alt + Return; the character is the next message taken.
BOOL TranslateMessage(const MSG* message);
// Calls the window procedure. After WM_SIZING the window takes the rectangle
// the procedure left in lParam.
LRESULT DispatchMessageA(const MSG* message);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE destroys the window; WM_DROPFILES frees the list; others give 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- Cursor. ShowCursor keeps a display count (shown while >= 0).
int ShowCursor(BOOL show);
HCURSOR SetCursor(HCURSOR cursor);
// Screen coordinates: the window's client origin plus the position inside
// it (logical size in full screen), as last reported by SDL or set here.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// --- Lock files of window classes, for tests and the headless runner.
// Puts the lock files into that folder instead of the run-time folder
// (null: the run-time folder again).
void SetWindowLockFolder(const char* folder);
// The folder set, "" while the run-time folder is in force.
std::string WindowLockFolder();
// The lock file of a class; empty when no folder can be had.
std::string WindowClassLockPath(const char* className);

// --- Dropped files (WM_DROPFILES): index 0xFFFFFFFF gives the count; else
// the length of the name (Shift-JIS, or the raw UTF-8 bytes when it does not
// convert), copied NUL-terminated and cut to the buffer when one is given.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);

// --- IME composition (SDL text editing, or the IBus adapter, ime_bus.h).
// The context is the window's.
using HIMC = HWND;
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
// GCS_COMPSTR: the composition in Shift-JIS (length in bytes; copied when
// size allows); GCS_CURSORPOS: the cursor in Shift-JIS bytes; GCS_COMPCLAUSE:
// the clause offsets (DWORD byte offsets from 0 to the length; over SDL the
// span the input method has selected is a clause of its own);
// GCS_RESULTSTR: the result not yet read (over the bus; a copying read takes
// it). -1 otherwise.
// The IME's controls are in platform/input/ime.h.
long ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD size);
