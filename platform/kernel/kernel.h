// Kernel stand-ins: clocks, sleeping, thread ids, local time, critical
// sections, events and threads, built on the C++ standard library and POSIX.
#pragma once

#include "platform/win_types.h"

#include <mutex>

// --- Clocks. Every one of them reads the replaceable clock of platform/kernel/clock.h.
DWORD timeGetTime();  // milliseconds, wrapping at 2^32
BOOL QueryPerformanceCounter(int64_t* count);
BOOL QueryPerformanceFrequency(int64_t* frequency);
DWORD timeBeginPeriod(DWORD ms);  // accepted and ignored; returns 0
DWORD timeEndPeriod(DWORD ms);
// The periods the millisecond timer takes: 1 ms to 1,000,000 ms. 0 (no
// error), or 97 when caps is null or size too small.
struct TIMECAPS {
  uint32_t wPeriodMin;
  uint32_t wPeriodMax;
};
DWORD timeGetDevCaps(TIMECAPS* caps, uint32_t size);

// Sleep(0) yields the processor; any other value sleeps that many ms of the
// replaceable clock (a fake clock advances instead of sleeping).
void Sleep(DWORD ms);

// Small ids, unique for every thread of the process, never 0 and never -1.
DWORD GetCurrentThreadId();
// The real local date and time (wall clock and time zone of the machine).
void GetLocalTime(SYSTEMTIME* time);
// A file time (UTC) as local date and time; FALSE when it does not convert.
BOOL FileTimeToLocalSystemTime(const FILETIME* fileTime, SYSTEMTIME* local);

// --- The calling thread's last error: the internet stand-ins (wininet.h)
// leave the reason of a failure here; the other stand-ins do not set it.
DWORD GetLastError();
void SetLastError(DWORD error);

// --- Critical sections: recursive, so the owning thread may enter again.
struct CRITICAL_SECTION {
  std::recursive_mutex* mutex = nullptr;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

// --- Process-wide memory barrier: every thread of the process has passed a
// full barrier when it returns, so a thread whose own fast path uses plain
// loads and stores (ordered only by the compiler) is seen consistently by
// the caller (membarrier; without it, a page-protection change, whose
// shoot-down interrupts every processor running a thread of the process).
void FlushProcessWriteBuffers();

// --- Events and threads. Waits return WAIT_OBJECT_0 or WAIT_TIMEOUT, and
// WAIT_FAILED for a handle that cannot be waited on. Time-outs run on the real
// steady clock, not on the replaceable one: they bound how long a thread
// blocks, and a fake clock never advances while a thread is blocked.
constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

HANDLE CreateEventA(BOOL manualReset, BOOL initialState);  // null on failure
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);  // events and threads

using ThreadStart = DWORD (*)(void* argument);
// Starts a thread at once; null on failure. The exit code is the start
// function's result, STILL_ACTIVE while it runs.
HANDLE CreateThread(ThreadStart start, void* argument, DWORD* threadId);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// Closes an event, a thread handle (the thread goes on), a file or a search;
// FALSE for null and INVALID_HANDLE_VALUE, and for a file whose close
// reported an error (the handle is gone either way).
BOOL CloseHandle(HANDLE object);

// Debugger output: goes to the hook of platform/hooks.h.
void OutputDebugStringA(const char* text);

// --- Memory mapped fresh from the system: zeroed, read-write, its pages
// mapped in only when first used (nothing is written to clear it). Null
// for size 0 or when the system has no memory.
void* VirtualAlloc(size_t size);
// Releases a block VirtualAlloc gave; FALSE, and nothing done, for any
// other address.
BOOL VirtualFree(void* block);
