// API entries of the input devices.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/input/input_devices.h"
#include "platform/hooks.h"

int ApiReadAllKeyStates(unsigned char* buffer) {
  ApiLockScope lock;
  return ReadAllKeyStates(buffer);
}

int ApiReadPadButtons(int pad) {
  ApiLockScope lock;
  return ReadPadButtons(pad);
}

int ApiReadMouseButtons() {
  ApiLockScope lock;
  return ReadMouseButtons();
}

int ApiTestAnyInput(int mask) {
  ApiLockScope lock;
  return TestAnyInput(mask);
}

// Hands WaitForAnyKey to the platform hook as a callback and takes no ApiLock here: a wait under
// the lock would keep other threads out until a key came.
int ApiWaitForAnyKey() { return PlatformHooksSeam->waitForKey(WaitForAnyKey); }
