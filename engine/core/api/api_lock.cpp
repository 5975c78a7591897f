#include "engine/core/api/api_lock.h"

#include "platform/kernel/kernel.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr DWORD kNoOwner = 0xFFFFFFFFu;  // the snapshot's owner of a free lock

// The lock word: the owner's thread id in the low half (0: free; thread ids
// are never 0), kQueuedBit while the queue is not empty, and kReservedBit
// while the lock is reserved for its owner (below).
constexpr uint64_t kQueuedBit = uint64_t{1} << 32;
constexpr uint64_t kReservedBit = uint64_t{1} << 33;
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
//
// Reservation: the lock stays reserved for one thread (the reserver: the
// first to take it in the main thread's form) between its turns, so that it
// enters and leaves with plain loads and stores, without a locked
// instruction. Reserved, the word keeps the reserver as owner with
// kReservedBit, and `inside` says whether it really holds the lock: the
// reserver sets it before it looks at the word on its way in and clears it
// before it looks again on its way out. Another thread that finds the lock
// reserved joins the queue (setting kQueuedBit), makes every thread pass a
// memory barrier (FlushProcessWriteBuffers), and then reads `inside`: 0
// means the reserver is out and will see the queued bit whenever it comes
// back, so the reservation is taken away (the lock becomes free, its head
// takes it); 1 means it is inside and will see the queued bit on its way out,
// where it takes the reservation away itself and signals the head. Either
// way the order of arrival is kept.
struct ApiLockRecord {
  std::atomic<int> created{0};  // read before the guard exists
  std::atomic<uint64_t> word{kFreeWord};
  std::atomic<int> count{0};       // recursion count; written by the owner only
  std::atomic<DWORD> reserver{0};  // set once, by the first main-form taker
  std::atomic<int> inside{0};      // written by the reserver only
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
  g_lock.reserver.store(0, std::memory_order_relaxed);
  g_lock.inside.store(0, std::memory_order_relaxed);
  g_lock.length = 0;
  g_lock.created.store(1, std::memory_order_release);
}

void EnsureCreated() {
  if (!g_lock.created.load(std::memory_order_acquire)) CreateLock();
}

bool IsCreated() { return g_lock.created.load(std::memory_order_acquire) != 0; }

// Removes the entry at index (guard held): the entries behind it move forward
// and its event goes to the position freed at the end. The word is left to
// the caller: clearing the queued bit of a word with no owner would free the
// lock for a newcomer's compare-exchange.
void RemoveQueueEntry(int index) {
  QueueEntry* q = g_lock.queue;
  const HANDLE event = q[index].event;
  const int last = g_lock.length - 1;
  std::memmove(&q[index], &q[index + 1], sizeof(QueueEntry) * static_cast<size_t>(last - index));
  q[last] = {0, event};
  g_lock.length = last;
}

enum class Decision { Taken, Wait, QueueFull };

// Takes the reservation away (guard held, the reserver not inside): the lock
// is free, and the head of the queue, unless it is the caller, is signalled
// to take it.
void EndReservation(DWORD me) {
  g_lock.word.store(g_lock.length > 0 ? kQueuedBit : kFreeWord, std::memory_order_release);
  if (g_lock.length > 0 && g_lock.queue[0].threadId != me) SetEvent(g_lock.queue[0].event);
}

// Joins the queue (guard held), marking the word first; false when the word
// changed meanwhile and must be looked at again.
bool JoinQueue(DWORD me, uint64_t word, HANDLE& event) {
  if ((word & kQueuedBit) == 0 &&
      !g_lock.word.compare_exchange_strong(word, word | kQueuedBit, std::memory_order_relaxed)) {
    return false;
  }
  QueueEntry& entry = g_lock.queue[g_lock.length++];
  entry.threadId = me;
  event = entry.event;
  ResetEvent(event);  // drop a late signal meant for an earlier holder of the event
  return true;
}

// One decision under the guard, for a thread that does not own the lock. A
// thread that is already queued keeps its entry (and so its event) until it
// is head of a free lock: a wake-up that finds the lock still taken sends it
// back to the same event rather than queueing it a second time.
Decision Decide(DWORD me, bool& queued, HANDLE& event) {
  EnterCriticalSection(&g_lock.guard);
  Decision decision;
  for (;;) {
    uint64_t word = g_lock.word.load(std::memory_order_acquire);
    if (word & kReservedBit) {
      if (OwnerOf(word) == me) {  // the reserver, out, on its slow way in: others wait
        EndReservation(me);
        continue;
      }
      if (!queued) {
        if (g_lock.length == kApiLockQueueCapacity) {
          decision = Decision::QueueFull;
          break;
        }
        if (!JoinQueue(me, word, event)) continue;
        queued = true;
      }
      FlushProcessWriteBuffers();
      if (g_lock.inside.load(std::memory_order_seq_cst) == 0) {
        EndReservation(me);
        continue;
      }
      decision = Decision::Wait;  // the reserver signals the head on its way out
      break;
    }
    if (word == kFreeWord) {
      // Free and nobody queued; a newcomer's compare-exchange may come first.
      if (!g_lock.word.compare_exchange_strong(word, me, std::memory_order_acquire)) continue;
      g_lock.count.store(1, std::memory_order_relaxed);
      decision = Decision::Taken;
      break;
    }
    if (OwnerOf(word) == 0 && g_lock.queue[0].threadId == me) {
      // Nobody else changes the word now: the queued bit keeps newcomers out
      // until the one store below makes this thread the owner, so the bit
      // must not be cleared on its own first, even when the queue empties.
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
    if (!JoinQueue(me, word, event)) continue;
    queued = true;
    decision = Decision::Wait;
    break;
  }
  LeaveCriticalSection(&g_lock.guard);
  return decision;
}

bool EndRequested(int* endRequest) { return std::atomic_ref<int>(*endRequest).load(std::memory_order_acquire) == 1; }

// Waits in the queue for the lock. endRequest is null for the main thread's
// form (waits without time-out); the pump thread's form gives up when the end
// is requested. Kept out of line, so the fast paths stay short.
[[gnu::noinline]] bool WaitForLock(DWORD me, int* endRequest) {
  bool queued = false;
  HANDLE event = nullptr;
  for (;;) {
    switch (Decide(me, queued, event)) {
      case Decision::Taken: return true;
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

// True for the reserver, which the first main-form taker becomes.
bool IsReserver(DWORD me) {
  DWORD reserver = g_lock.reserver.load(std::memory_order_relaxed);
  if (reserver == 0) g_lock.reserver.compare_exchange_strong(reserver, me, std::memory_order_relaxed);
  return g_lock.reserver.load(std::memory_order_relaxed) == me;
}

// The reserver's way in while the lock is reserved for it: no locked
// instruction. False when a waiter came meanwhile.
bool EnterReserved(DWORD me) {
  g_lock.inside.store(1, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the waiter's process-wide barrier does the rest
  if (g_lock.word.load(std::memory_order_acquire) == (me | kReservedBit)) {
    g_lock.count.store(1, std::memory_order_relaxed);
    return true;
  }
  g_lock.inside.store(0, std::memory_order_relaxed);
  return false;
}

bool Acquire(int* endRequest) {
  EnsureCreated();
  const DWORD me = CurrentThread();
  uint64_t word = g_lock.word.load(std::memory_order_relaxed);
  if (OwnerOf(word) == me) {
    // Reserved and out, this thread does not hold the lock, and another may
    // have taken the reservation away since the word was read and be
    // counting its own turn: the count is only this thread's once it is in.
    if ((word & kReservedBit) && g_lock.inside.load(std::memory_order_relaxed) == 0) {
      if (EnterReserved(me)) return true;
      return WaitForLock(me, endRequest);
    }
    // Held: nobody else writes the word's owner or the count now.
    const int count = g_lock.count.load(std::memory_order_relaxed);
    if (count > 0) {
      g_lock.count.store(count + 1, std::memory_order_relaxed);
      return true;
    }
    if (EnterReserved(me)) return true;
    return WaitForLock(me, endRequest);
  }
  if (word == kFreeWord) {
    // The reserver takes a free lock reserved, marked inside before the
    // word shows it (the exchange orders the two).
    const bool reserve = endRequest == nullptr && IsReserver(me);
    if (reserve) g_lock.inside.store(1, std::memory_order_relaxed);
    if (g_lock.word.compare_exchange_strong(word, me | (reserve ? kReservedBit : 0), std::memory_order_acquire)) {
      g_lock.count.store(1, std::memory_order_relaxed);
      return true;
    }
    if (reserve) g_lock.inside.store(0, std::memory_order_relaxed);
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

// The reserver's last level with a waiter queued: the reservation goes and
// the head is signalled, unless the waiter took it away already.
[[gnu::noinline]] void ReleaseReservedToQueue(DWORD me, bool yieldAfterHandOver) {
  EnterCriticalSection(&g_lock.guard);
  const uint64_t word = g_lock.word.load(std::memory_order_relaxed);
  const bool stillReserved = (word & kReservedBit) && OwnerOf(word) == me;
  if (stillReserved) EndReservation(me);
  LeaveCriticalSection(&g_lock.guard);
  if (stillReserved && yieldAfterHandOver) Sleep(0);
}

// A release by a thread that does not hold the lock changes nothing.
void Release(bool yieldAfterHandOver) {
  if (!IsCreated()) return;
  const DWORD me = CurrentThread();
  uint64_t word = g_lock.word.load(std::memory_order_relaxed);
  if (OwnerOf(word) != me) return;
  // Reserved for this thread but not held: the count may be another's.
  if ((word & kReservedBit) && g_lock.inside.load(std::memory_order_relaxed) == 0) return;
  const int count = g_lock.count.load(std::memory_order_relaxed);
  if (count == 0) return;
  g_lock.count.store(count - 1, std::memory_order_relaxed);
  if (count > 1) return;
  if (word & kReservedBit) {
    // Out before looking: a waiter that queued meanwhile either sees this
    // or is seen here (its process-wide barrier).
    g_lock.inside.store(0, std::memory_order_release);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (g_lock.word.load(std::memory_order_relaxed) == (me | kReservedBit)) return;
    ReleaseReservedToQueue(me, yieldAfterHandOver);
    return;
  }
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
    if (g_lock.length == 0) g_lock.word.fetch_and(~kQueuedBit, std::memory_order_relaxed);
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
  g_lock.reserver.store(0, std::memory_order_relaxed);
  g_lock.inside.store(0, std::memory_order_relaxed);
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
  const uint64_t word = g_lock.word.load(std::memory_order_acquire);
  snapshot.count = g_lock.count.load(std::memory_order_relaxed);
  // Reserved for a thread that is not inside: free.
  const DWORD owner = (word & kReservedBit) && snapshot.count == 0 ? 0 : OwnerOf(word);
  snapshot.held = owner != 0;
  snapshot.owner = owner != 0 ? owner : kNoOwner;
  for (int i = 0; i < g_lock.length; ++i) snapshot.waiting.push_back(g_lock.queue[i].threadId);
  for (const QueueEntry& entry : g_lock.queue) {
    if (entry.event && WaitForSingleObject(entry.event, 0) == WAIT_OBJECT_0) ++snapshot.signalledEvents;
  }
  LeaveCriticalSection(&g_lock.guard);
  return snapshot;
}
