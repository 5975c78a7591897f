#include "engine/core/api_lock.h"

#include "platform/kernel.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr DWORD kNoOwner = 0xFFFFFFFFu;  // the snapshot's owner of a free lock

// The lock word: the owner's thread id in the low half (0: free; thread ids
// are never 0) and kQueuedBit while the queue is not empty.
constexpr uint64_t kQueuedBit = uint64_t{1} << 32;
constexpr uint64_t kFreeWord = 0;

DWORD OwnerOf(uint64_t word) { return static_cast<DWORD>(word); }

struct QueueEntry {
  DWORD threadId;  // 0 in unused positions
  HANDLE event;    // manual reset; travels with the entry
};

// A free lock with an empty queue is taken with one compare-exchange of the
// word, and the owner enters again and leaves without the guard. The queued
// bit changes only under the guard, and a thread that finds the lock taken
// sets it against the word it read before queueing: an owner's release that
// sees it goes through the guard and signals the head, and a newcomer that
// sees it goes through the guard and queues behind the waiters.
struct ApiLockRecord {
  std::atomic<int> created{0};  // read before the guard exists
  std::atomic<uint64_t> word{kFreeWord};
  std::atomic<int> count{0};    // recursion count; written by the owner only
  CRITICAL_SECTION guard;
  // Everything below is guarded.
  int length = 0;
  QueueEntry queue[kApiLockQueueCapacity] = {};
};

ApiLockRecord g_lock;
std::mutex g_lifecycle;  // orders creation against tear-down

[[gnu::noinline, gnu::cold]] void CreateLock() {
  std::lock_guard lifecycle(g_lifecycle);
  if (g_lock.created.load(std::memory_order_relaxed)) return;
  for (QueueEntry& entry : g_lock.queue) entry = {0, CreateEventA(TRUE, FALSE)};
  InitializeCriticalSection(&g_lock.guard);
  g_lock.word.store(kFreeWord, std::memory_order_relaxed);
  g_lock.count.store(0, std::memory_order_relaxed);
  g_lock.length = 0;
  g_lock.created.store(1, std::memory_order_release);
}

void EnsureCreated() {
  if (!g_lock.created.load(std::memory_order_acquire)) CreateLock();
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
  if (last == 0) g_lock.word.fetch_and(~kQueuedBit, std::memory_order_relaxed);
}

enum class Decision { Taken, Wait, QueueFull };

// One decision under the guard, for a thread that does not own the lock. A
// thread that is already queued keeps its entry (and so its event) until it
// is head of a free lock: a wake-up that finds the lock still taken sends it
// back to the same event rather than queueing it a second time.
Decision Decide(DWORD me, bool& queued, HANDLE& event) {
  EnterCriticalSection(&g_lock.guard);
  Decision decision;
  for (;;) {
    uint64_t word = g_lock.word.load(std::memory_order_acquire);
    if (word == kFreeWord) {
      // Free and nobody queued; a newcomer's compare-exchange may come first.
      if (!g_lock.word.compare_exchange_strong(word, me, std::memory_order_acquire)) continue;
      g_lock.count.store(1, std::memory_order_relaxed);
      decision = Decision::Taken;
      break;
    }
    if (OwnerOf(word) == 0 && g_lock.queue[0].threadId == me) {
      // Nobody else changes the word now: the queued bit keeps newcomers out.
      RemoveQueueEntry(0);
      queued = false;
      g_lock.word.store(me | (g_lock.length > 0 ? kQueuedBit : 0), std::memory_order_relaxed);
      g_lock.count.store(1, std::memory_order_relaxed);
      decision = Decision::Taken;
      break;
    }
    if (queued) {
      decision = Decision::Wait;
      break;
    }
    if (g_lock.length == kApiLockQueueCapacity) {
      decision = Decision::QueueFull;
      break;
    }
    // Mark the queue before joining it; an owner that released meanwhile
    // makes this fail, and the lock is looked at again.
    if ((word & kQueuedBit) == 0 &&
        !g_lock.word.compare_exchange_strong(word, word | kQueuedBit, std::memory_order_relaxed)) {
      continue;
    }
    QueueEntry& entry = g_lock.queue[g_lock.length++];
    entry.threadId = me;
    event = entry.event;
    ResetEvent(event);  // drop a late signal meant for an earlier holder of the event
    queued = true;
    decision = Decision::Wait;
    break;
  }
  LeaveCriticalSection(&g_lock.guard);
  return decision;
}

bool EndRequested(int* endRequest) {
  return std::atomic_ref<int>(*endRequest).load(std::memory_order_acquire) == 1;
}

// Waits in the queue for the lock. endRequest is null for the main thread's
// form (waits without time-out); the pump thread's form gives up when the end
// is requested. Kept out of line, so the fast paths stay short.
[[gnu::noinline]] bool WaitForLock(DWORD me, int* endRequest) {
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

// The calling thread's id, kept at hand for the lock's fast paths.
thread_local DWORD t_threadId = 0;

[[gnu::noinline, gnu::cold]] DWORD NoteCurrentThread() { return t_threadId = GetCurrentThreadId(); }

DWORD CurrentThread() { return t_threadId != 0 ? t_threadId : NoteCurrentThread(); }

bool Acquire(int* endRequest) {
  EnsureCreated();
  const DWORD me = CurrentThread();
  uint64_t word = g_lock.word.load(std::memory_order_relaxed);
  if (OwnerOf(word) == me) {  // only this thread writes its own id in or out
    g_lock.count.store(g_lock.count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return true;
  }
  if (word == kFreeWord && g_lock.word.compare_exchange_strong(word, me, std::memory_order_acquire)) {
    g_lock.count.store(1, std::memory_order_relaxed);
    return true;
  }
  return WaitForLock(me, endRequest);
}

// The owner's last level, with waiters queued: frees the lock under the
// guard and signals the head.
[[gnu::noinline]] void ReleaseToQueue(bool yieldAfterHandOver) {
  EnterCriticalSection(&g_lock.guard);
  g_lock.word.fetch_and(kQueuedBit, std::memory_order_release);
  const HANDLE handOver = g_lock.length > 0 ? g_lock.queue[0].event : nullptr;
  LeaveCriticalSection(&g_lock.guard);
  if (handOver) {
    SetEvent(handOver);
    // Let the woken head take the lock before this thread comes back for it.
    if (yieldAfterHandOver) Sleep(0);
  }
}

// A release by a thread that does not own the lock changes nothing.
void Release(bool yieldAfterHandOver) {
  if (!IsCreated()) return;
  const DWORD me = CurrentThread();
  uint64_t word = g_lock.word.load(std::memory_order_relaxed);
  if (OwnerOf(word) != me) return;
  const int count = g_lock.count.load(std::memory_order_relaxed);
  g_lock.count.store(count - 1, std::memory_order_relaxed);
  if (count > 1) return;
  if (word == me && g_lock.word.compare_exchange_strong(word, kFreeWord, std::memory_order_release)) return;
  ReleaseToQueue(yieldAfterHandOver);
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
    const bool free = OwnerOf(g_lock.word.load(std::memory_order_relaxed)) == 0;
    if (i == 0 && g_lock.length > 0 && free) wake = g_lock.queue[0].event;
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
  g_lock.word.store(kFreeWord, std::memory_order_relaxed);
  g_lock.count.store(0, std::memory_order_relaxed);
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
  const DWORD owner = OwnerOf(g_lock.word.load(std::memory_order_acquire));
  snapshot.count = g_lock.count.load(std::memory_order_relaxed);
  snapshot.held = owner != 0;
  snapshot.owner = owner != 0 ? owner : kNoOwner;
  for (int i = 0; i < g_lock.length; ++i) snapshot.waiting.push_back(g_lock.queue[i].threadId);
  for (const QueueEntry& entry : g_lock.queue) {
    if (entry.event && WaitForSingleObject(entry.event, 0) == WAIT_OBJECT_0) ++snapshot.signalledEvents;
  }
  LeaveCriticalSection(&g_lock.guard);
  return snapshot;
}
