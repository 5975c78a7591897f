// Shared inside the window stand-in only: the window list, the message
// queues, the lock files and classes of windows, SDL events into messages.
// The window record and what other stand-ins reach are in platform_window.h.
#pragma once

#include "platform/window/platform_window.h"
#include "platform/window/window.h"

#include <SDL.h>

#include <mutex>
#include <string>
#include <vector>

// --- Window list (window_list.cpp).
void AddWindow(PlatformWindow* window);
void RemoveWindow(PlatformWindow* window);
// Null when no live window has that SDL id; id 0 gives the first window.
PlatformWindow* FindWindowBySdlId(Uint32 id);
PlatformWindow* FindWindowOfClass(const std::string& className);
std::vector<PlatformWindow*> WindowsOfThread(DWORD thread);
size_t WindowCount();

// --- Message queues (message_queue.cpp).
void PostToThread(DWORD thread, const MSG& message, bool atFront = false);
// Removes the window's queued messages, freeing the drop lists they carry.
void DropQueuedMessages(HWND window);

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
HDROP NewDropList();
void AddDroppedFile(HDROP drop, const char* utf8Path);
void ApplyCursorVisibility();  // video thread: shows or hides the SDL cursor
void ApplyClassIcon(PlatformWindow& window);
void ForgetMouseWindow(PlatformWindow* window);
void NoteMouseWindow(PlatformWindow* window);
bool IsFullScreenStyle(DWORD style, DWORD exStyle);
