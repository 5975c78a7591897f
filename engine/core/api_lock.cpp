#include "engine/core/api_lock.h"

#include "platform/kernel.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr DWORD kNoOwner = 0xFFFFFFFFu;

struct QueueEntry {
  DWORD threadId;  // 0 in unused positions
  HANDLE event;    // manual reset; travels with the entry
};

struct ApiLockRecord {
  std::atomic<int> created{0};  // read before the guard exists
  CRITICAL_SECTION guard;
  // Everything below is guarded.
  int count = 0;
  int held = 0;
  DWORD owner = kNoOwner;
  int length = 0;
  QueueEntry queue[kApiLockQueueCapacity] = {};
};

ApiLockRecord g_lock;
std::mutex g_lifecycle;  // orders creation against tear-down

void EnsureCreated() {
  if (g_lock.created.load(std::memory_order_acquire)) return;
  std::lock_guard lifecycle(g_lifecycle);
  if (g_lock.created.load(std::memory_order_relaxed)) return;
  for (QueueEntry& entry : g_lock.queue) entry = {0, CreateEventA(TRUE, FALSE)};
  InitializeCriticalSection(&g_lock.guard);
  g_lock.count = 0;
  g_lock.held = 0;
  g_lock.owner = kNoOwner;
  g_lock.length = 0;
  g_lock.created.store(1, std::memory_order_release);
}

bool IsCreated() { return g_lock.created.load(std::memory_order_acquire) != 0; }

// Removes the entry at index (guard held): the entries behind it move forward
// and its event goes to the position freed at the end.
void RemoveQueueEntry(int index) {
  QueueEntry* q = g_lock.queue;
  const HANDLE event = q[index].event;
  const int last = g_lock.length - 1;
  std::memmove(&q[index], &q[index + 1], sizeof(QueueEntry) * static_cast<size_t>(last - index));
  q[last] = {0, event};
  g_lock.length = last;
}

enum class Decision { Taken, Wait, QueueFull };

// One decision under the guard. A thread that is already queued keeps its
// entry (and so its event) until it is head of a free lock: a wake-up that
// finds the lock still taken sends it back to the same event rather than
// queueing it a second time.
Decision Decide(DWORD me, bool& queued, HANDLE& event) {
  EnterCriticalSection(&g_lock.guard);
  bool take;
  if (g_lock.held) {
    take = g_lock.owner == me;
  } else if (g_lock.length == 0) {
    take = true;
  } else if (g_lock.queue[0].threadId == me) {
    RemoveQueueEntry(0);
    queued = false;
    take = true;
  } else {
    take = false;
  }
  Decision decision = Decision::Taken;
  if (take) {
    ++g_lock.count;
    g_lock.held = 1;
    g_lock.owner = me;
  } else if (queued) {
    decision = Decision::Wait;
  } else if (g_lock.length == kApiLockQueueCapacity) {
    decision = Decision::QueueFull;
  } else {
    QueueEntry& entry = g_lock.queue[g_lock.length++];
    entry.threadId = me;
    event = entry.event;
    ResetEvent(event);  // drop a late signal meant for an earlier holder of the event
    queued = true;
    decision = Decision::Wait;
  }
  LeaveCriticalSection(&g_lock.guard);
  return decision;
}

bool EndRequested(int* endRequest) {
  return std::atomic_ref<int>(*endRequest).load(std::memory_order_acquire) == 1;
}

// Waits for the lock. endRequest is null for the main thread's form (waits
// without time-out); the pump thread's form gives up when the end is requested.
bool Acquire(int* endRequest) {
  EnsureCreated();
  const DWORD me = GetCurrentThreadId();
  bool queued = false;
  HANDLE event = nullptr;
  for (;;) {
    switch (Decide(me, queued, event)) {
      case Decision::Taken:
        return true;
      case Decision::QueueFull:
        if (endRequest && EndRequested(endRequest)) return false;
        Sleep(1);
        break;
      case Decision::Wait:
        if (!endRequest) {
          WaitForSingleObject(event, INFINITE);
          ResetEvent(event);
          break;
        }
        bool signalled = WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
        while (!signalled && !EndRequested(endRequest)) {
          signalled = WaitForSingleObject(event, 1000) == WAIT_OBJECT_0;
        }
        ResetEvent(event);
        if (EndRequested(endRequest)) return false;
        break;
    }
  }
}

void Release(bool yieldAfterHandOver) {
  if (!IsCreated()) return;
  HANDLE handOver = nullptr;
  EnterCriticalSection(&g_lock.guard);
  if (g_lock.count > 0) {  // an unpaired release changes nothing
    if (g_lock.count == 1) {
      g_lock.held = 0;
      g_lock.owner = kNoOwner;
      if (g_lock.length > 0) handOver = g_lock.queue[0].event;
    }
    --g_lock.count;
  }
  LeaveCriticalSection(&g_lock.guard);
  if (handOver) {
    SetEvent(handOver);
    // Let the woken head take the lock before this thread comes back for it.
    if (yieldAfterHandOver) Sleep(0);
  }
}

}  // namespace

void EnterApiLock() { Acquire(nullptr); }

void LeaveApiLock() { Release(true); }

bool EnterApiLockOnPumpThread(int* endRequest) { return Acquire(endRequest); }

void LeaveApiLockOnPumpThread() { Release(false); }

void ExitApiLockQueueOnPumpThread() {
  if (!IsCreated()) return;
  const DWORD me = GetCurrentThreadId();
  HANDLE wake = nullptr;
  EnterCriticalSection(&g_lock.guard);
  for (int i = 0; i < g_lock.length; ++i) {
    if (g_lock.queue[i].threadId != me) continue;
    RemoveQueueEntry(i);
    // A hand-over may have been meant for this thread: pass it on.
    if (i == 0 && g_lock.length > 0 && !g_lock.held) wake = g_lock.queue[0].event;
    break;
  }
  LeaveCriticalSection(&g_lock.guard);
  if (wake) SetEvent(wake);
}

void WakeApiLockWaiter(DWORD threadId) {
  if (!IsCreated()) return;
  HANDLE wake = nullptr;
  EnterCriticalSection(&g_lock.guard);
  for (int i = 0; i < g_lock.length; ++i) {
    if (g_lock.queue[i].threadId == threadId) wake = g_lock.queue[i].event;
  }
  LeaveCriticalSection(&g_lock.guard);
  if (wake) SetEvent(wake);
}

void DestroyApiLock() {
  std::lock_guard lifecycle(g_lifecycle);
  if (!g_lock.created.load(std::memory_order_relaxed)) return;
  g_lock.created.store(0, std::memory_order_release);
  for (QueueEntry& entry : g_lock.queue) {
    if (entry.event) CloseHandle(entry.event);
    entry = {0, nullptr};
  }
  DeleteCriticalSection(&g_lock.guard);
}

ApiLockSnapshot InspectApiLock() {
  ApiLockSnapshot snapshot;
  if (!IsCreated()) return snapshot;
  snapshot.created = true;
  EnterCriticalSection(&g_lock.guard);
  snapshot.count = g_lock.count;
  snapshot.held = g_lock.held != 0;
  snapshot.owner = g_lock.owner;
  for (int i = 0; i < g_lock.length; ++i) snapshot.waiting.push_back(g_lock.queue[i].threadId);
  for (const QueueEntry& entry : g_lock.queue) {
    if (entry.event && WaitForSingleObject(entry.event, 0) == WAIT_OBJECT_0) ++snapshot.signalledEvents;
  }
  LeaveCriticalSection(&g_lock.guard);
  return snapshot;
}
