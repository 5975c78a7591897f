// Threads and thread ids.
#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_sync_objects.h"

#include <atomic>
#include <new>
#include <thread>

namespace {

// Runs detached threads and reports their end through a handle. CreateThread makes a ThreadState
// held by both the handle and the new thread; the thread stores its exit code there and notifies,
// and GetExitCodeThread and WaitForThread read it under the same mutex. Ids come from one counter
// that starts at 1, so 0 can mark a thread that has none yet.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

DWORD TakeThreadId() { return g_nextThreadId.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = TakeThreadId();
  return t_threadId;
}

HANDLE CreateThread(ThreadStart start, void* argument, DWORD* threadId) {
  if (!start) return nullptr;
  auto state = std::make_shared<ThreadState>();
  auto* handle = new (std::nothrow) ThreadObject(state);
  if (!handle) return nullptr;
  // Taken before the thread starts, so the caller and the new thread hold the same id.
  const DWORD id = TakeThreadId();
  try {
    // The lambda copies the shared pointer, which keeps the state alive when the handle is
    // destroyed first.
    std::thread([state, start, argument, id] {
      t_threadId = id;
      const DWORD code = start(argument);
      {
        std::lock_guard lock(state->mutex);
        state->exitCode = code;
        state->finished = true;
      }
      state->ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    delete handle;
    return nullptr;
  }
  if (threadId) *threadId = id;
  return handle;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
  auto* thread = HandleAs<ThreadObject>(handle, KernelObject::Kind::Thread);
  if (!thread || !exitCode) return FALSE;
  std::lock_guard lock(thread->state->mutex);
  *exitCode = thread->state->exitCode;
  return TRUE;
}

DWORD WaitForThread(ThreadObject& thread, DWORD milliseconds) {
  ThreadState& state = *thread.state;
  std::unique_lock lock(state.mutex);
  return WaitWithTimeout(lock, state.ended, milliseconds, [&] { return state.finished; }) ? WAIT_OBJECT_0
                                                                                          : WAIT_TIMEOUT;
}
