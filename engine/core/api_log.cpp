// API entries of the log.
#include "engine/core/api.h"

#include "engine/core/log.h"

int ApiEnableLogOutput(int flag) {
  EnterApiLock();
  const int result = EnableLogOutput(flag);
  LeaveApiLock();
  return result;
}
