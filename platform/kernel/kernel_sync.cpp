// Critical sections and events.
#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_sync_objects.h"

#include <new>

// Critical sections are heap-allocated recursive mutexes: a thread may enter one it already holds
// and must leave it once for each entry. An event is a flag with a mutex and a condition variable.
// SetEvent raises the flag and then notifies, and WaitForEvent blocks until the flag is up,
// lowering it again for an auto-reset event.
void InitializeCriticalSection(CRITICAL_SECTION* section) { section->mutex = new std::recursive_mutex; }

void EnterCriticalSection(CRITICAL_SECTION* section) { section->mutex->lock(); }

void LeaveCriticalSection(CRITICAL_SECTION* section) { section->mutex->unlock(); }

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  delete section->mutex;
  section->mutex = nullptr;
}

HANDLE CreateEventA(BOOL manualReset, BOOL initialState) {
  return new (std::nothrow) EventObject(manualReset != FALSE, initialState != FALSE);
}

BOOL SetEvent(HANDLE handle) {
  auto* event = HandleAs<EventObject>(handle, KernelObject::Kind::Event);
  if (!event) return FALSE;
  {
    // Raised under the mutex, so a waiter that has just found the flag down is already blocked
    // when the notification comes and cannot miss it.
    std::lock_guard lock(event->mutex);
    event->signalled = true;
  }
  // A manual-reset event releases every waiter, an auto-reset event one.
  if (event->manualReset) {
    event->changed.notify_all();
  } else {
    event->changed.notify_one();
  }
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto* event = HandleAs<EventObject>(handle, KernelObject::Kind::Event);
  if (!event) return FALSE;
  std::lock_guard lock(event->mutex);
  event->signalled = false;
  return TRUE;
}

DWORD WaitForEvent(EventObject& event, DWORD milliseconds) {
  std::unique_lock lock(event.mutex);
  if (!WaitWithTimeout(lock, event.changed, milliseconds, [&] { return event.signalled; })) {
    return WAIT_TIMEOUT;
  }
  if (!event.manualReset) event.signalled = false;  // the waiter consumes the signal
  return WAIT_OBJECT_0;
}
