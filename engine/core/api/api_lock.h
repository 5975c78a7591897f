// The library-wide lock ApiLock: recursive and strictly first come, first
// served. Every API entry and every pass of the pump thread runs under it.
//
// Uncontended, the lock costs one compare-exchange to take and one to give
// back, and an owner's inner levels touch no shared state but the count.
// Otherwise a guard (critical section), held only while a thread decides
// whether it may take the lock and updates the queue, orders the waiters. A
// thread that must wait appends itself to a queue of up to 4096 entries, each
// owning one manual-reset event, and sleeps on its entry's event; a release
// that frees the lock signals the head entry, and only the head may take a
// free lock. Events travel with their entries and are created once, on first
// entry. A release by a thread that does not hold the lock changes nothing.
//
// EnterApiLock and LeaveApiLock (engine/core/api.h) are the main thread's
// forms; the pump thread uses the forms below.
#pragma once

#include "engine/core/api.h"
#include "platform/win_types.h"

#include <vector>

constexpr int kApiLockQueueCapacity = 4096;

// Takes the lock for the pump thread. While waiting it re-reads *endRequest
// at least once a second (the flag is read atomically: writers must store it
// with std::atomic_ref or an atomic store). Returns true when the lock was
// taken, false when the end was requested (*endRequest == 1) while waiting;
// the thread is then still queued and must call ExitApiLockQueueOnPumpThread.
bool EnterApiLockOnPumpThread(int* endRequest);
// Releases one level; a hand-over signals the next waiter without yielding.
void LeaveApiLockOnPumpThread();
// The pump thread's way out: removes its own queue entry, if any, and when it
// stood at the head of a free lock passes the hand-over on to the next waiter.
void ExitApiLockQueueOnPumpThread();

// Wakes the thread's wait in the queue, if it waits there, so that it reads
// its end request at once (a waiter that is not at the head of a free lock
// goes back to waiting).
void WakeApiLockWaiter(DWORD threadId);

// Tears the lock down (library end, fatal end): closes the events and the
// guard. The next entry creates it afresh. No thread may be inside or waiting.
void DestroyApiLock();

// Read-only view of the record, for tests and diagnostics.
struct ApiLockSnapshot {
  bool created = false;
  int count = 0;  // recursion count of the owner
  bool held = false;
  DWORD owner = 0xFFFFFFFFu;   // -1 when free
  std::vector<DWORD> waiting;  // thread ids in queue order, head first
  int signalledEvents = 0;     // queue events left signalled (0 at rest)
};
ApiLockSnapshot InspectApiLock();

// Holds the lock for a scope (main-thread form).
class ApiLockScope {
public:
  ApiLockScope() { EnterApiLock(); }
  ~ApiLockScope() { LeaveApiLock(); }
  ApiLockScope(const ApiLockScope&) = delete;
  ApiLockScope& operator=(const ApiLockScope&) = delete;
};
