// The locked entries that belong with the lock itself.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "platform/kernel/kernel.h"

int ApiNoOperation() {
  ApiLockScope lock;
  return 0;
}

int ApiReadMillisecondClock(int) {
  ApiLockScope lock;
  return static_cast<int>(timeGetTime());
}
