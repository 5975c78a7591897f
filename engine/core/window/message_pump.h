// The library's heartbeat: ProcessMessage drains the main window's messages,
// keeps the background work going and reports whether the program should
// end; ProcessMessageThread calls it every 17 ms under ApiLock.
//
// Window messages belong to the main thread (the thread that made the
// window, as platform/window/window.h keeps them): the pump thread's pass finds no
// window message and only does the background work, so SDL video is only
// ever touched on the main thread.
#pragma once

#include "platform/win_types.h"

constexpr int kMessagesPerPass = 5;
constexpr DWORD kPumpThreadPeriodMs = 17;

// 0 while the program runs, -1 once the end was requested. On the main
// thread with the window inactive (and not running while inactive) it
// returns only once the window is active again or the end is requested.
int ProcessMessage();
int SetRunWhileInactive(int flag);  // returns 0
// Sets the end-request flag for good and wakes the pump thread if it waits
// for the library lock.
void RequestLibraryEnd();
// Pumps until the window is active again, when the caller must wait; 0.
int WaitWhileInactive();
// The pump thread: takes the lock, runs ProcessMessage, releases it and
// sleeps 17 ms, until the end is requested; then sets its finished flag.
DWORD ProcessMessageThread(void* ignored);
// Starts the pump thread; -1 after the log line when it cannot start.
int StartProcessMessageThread();
// Waits with 1 ms sleeps until the pump thread has finished; closes its handle.
void WaitForProcessMessageThread();
// The body of ApiWaitMilliseconds: sleeps ms in 1 ms steps while pumping;
// returns 0, early when the pump reports the end.
int WaitMilliseconds(int ms);
