// The kernel objects behind event and thread handles. Shared by the files that
// create them and by the waits and CloseHandle in kernel.cpp.
#pragma once

#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_object.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// Waits on the condition until ready() holds or the time-out (measured on the
// real steady clock; INFINITE waits for ever) passes. True when ready.
template <typename Ready>
bool WaitWithTimeout(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD milliseconds, Ready ready) {
  if (milliseconds == INFINITE) {
    cv.wait(lock, ready);
    return true;
  }
  if (milliseconds == 0) return ready();  // a poll never blocks
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  return cv.wait_until(lock, deadline, ready);
}

struct EventObject : KernelObject {
  EventObject(bool manual, bool initial) : KernelObject(Kind::Event), manualReset(manual), signalled(initial) {}
  const bool manualReset;
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled;  // guarded by mutex
};

// What a thread and its handle share: the thread may outlive its handle and
// the handle its thread, so each side holds a reference.
struct ThreadState {
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;          // guarded by mutex
  DWORD exitCode = STILL_ACTIVE;  // guarded by mutex
};

struct ThreadObject : KernelObject {
  explicit ThreadObject(std::shared_ptr<ThreadState> s) : KernelObject(Kind::Thread), state(std::move(s)) {}
  std::shared_ptr<ThreadState> state;
};

DWORD WaitForEvent(EventObject& event, DWORD milliseconds);
DWORD WaitForThread(ThreadObject& thread, DWORD milliseconds);
