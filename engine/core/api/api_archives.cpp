// The API entries for resource archives: each runs under ApiLock.
#include "engine/core/api.h"
#include "engine/core/archive/archive_manager.h"

int ApiSetArchiveExtension(const char* extension) {
  EnterApiLock();
  int result = SetArchiveExtension(extension);
  LeaveApiLock();
  return result;
}

int ApiSetArchiveKey(const char* key) {
  EnterApiLock();
  int result = SetArchiveKey(key);
  LeaveApiLock();
  return result;
}
