// The API entries of the library's start-up and end. They live with the
// graphics, the highest part of the engine library, so that the start-up
// gets its graphics steps before it runs.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/library/library_start.h"
#include "engine/graphics/library_graphics.h"

int ApiInitLibrary() {
  RegisterGraphicsLibraryLinks();
  ApiLockScope lock;
  return InitLibrary();
}

int ApiDoubleStartRefused() {
  ApiLockScope lock;
  return DoubleStartRefused();
}

int ApiEndLibrary() {
  int result;
  {
    ApiLockScope lock;
    result = EndLibrary();
  }
  DestroyApiLock();
  return result;
}
