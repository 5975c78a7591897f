// Stand-in for CloseHandle and the invalid handle value until the kernel
// objects land; the kernel's own definitions replace this file.
#include "platform/kernel.h"
#include "platform/kernel_object.h"

#include <cstdint>

HANDLE InvalidHandleValue() {
  return reinterpret_cast<HANDLE>(~static_cast<uintptr_t>(0));
}

BOOL CloseHandle(HANDLE object) {
  if (!IsRealHandle(object)) return FALSE;
  delete object;
  return TRUE;
}
