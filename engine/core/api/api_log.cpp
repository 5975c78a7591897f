// API entries of the log.
#include "engine/core/api.h"

#include "engine/core/library/log.h"

int ApiEnableLogOutput(int flag) {
  // The same thread may already hold the lock; these calls then only add and remove one level.
  EnterApiLock();
  const int result = EnableLogOutput(flag);
  LeaveApiLock();
  return result;
}

int ApiWriteLogText(const char* text) {
  EnterApiLock();
  const int result = WriteLogText(text);
  LeaveApiLock();
  return result;
}
