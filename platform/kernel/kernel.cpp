// Waits and closing for every kind of kernel object, the invalid-handle
// sentinel and debugger output.
#include "platform/kernel/kernel.h"

#include "platform/hooks.h"
#include "platform/kernel/kernel_sync_objects.h"

HANDLE InvalidHandleValue() {
  // Never dereferenced: only its address is compared.
  struct Sentinel : KernelObject {
    Sentinel() : KernelObject(Kind::File) {}
  };
  static Sentinel sentinel;
  return &sentinel;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  if (!IsRealHandle(object)) return WAIT_FAILED;
  switch (object->kind) {
    case KernelObject::Kind::Event: return WaitForEvent(static_cast<EventObject&>(*object), milliseconds);
    case KernelObject::Kind::Thread: return WaitForThread(static_cast<ThreadObject&>(*object), milliseconds);
    default: return WAIT_FAILED;
  }
}

BOOL CloseHandle(HANDLE object) {
  if (!IsRealHandle(object)) return FALSE;
  const bool closed = object->Close();
  delete object;  // a thread keeps its shared state alive until it ends
  return closed ? TRUE : FALSE;
}

void OutputDebugStringA(const char* text) { PlatformHooksSeam->debugOutput(text ? text : ""); }

namespace {
thread_local DWORD lastError = 0;
}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }
