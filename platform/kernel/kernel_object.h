// The object behind a HANDLE. Each kind (event, thread, open file, folder
// search) derives from it in the file that implements it; CloseHandle
// destroys it through the virtual destructor.
#pragma once

#include "platform/win_types.h"

struct KernelObject {
  enum class Kind { Event, Thread, File, Search };
  explicit KernelObject(Kind k) : kind(k) {}
  virtual ~KernelObject() = default;
  // Lets go of what the object holds before it is destroyed; false when that
  // failed (an open file whose close reported an error).
  virtual bool Close() { return true; }
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  const Kind kind;
};

// Null and INVALID_HANDLE_VALUE are not objects.
inline bool IsRealHandle(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The object as its kind, or null when the handle is not a live object of it.
template <typename T>
T* HandleAs(HANDLE handle, KernelObject::Kind kind) {
  if (!IsRealHandle(handle) || handle->kind != kind) return nullptr;
  return static_cast<T*>(handle);
}
