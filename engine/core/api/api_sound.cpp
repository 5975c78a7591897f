// API entries of the sounds.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/sound/sound_device.h"
#include "engine/core/sound/sound_operations.h"

#include <algorithm>

// The return expression runs before the scope object is destroyed, so the whole load happens under
// the lock.
int ApiLoadSoundFile(const void* image, int size, int bufferCount, int shareHandle) {
  ApiLockScope lock;
  // A negative size becomes 0 before the cast; cast directly, -1 would turn into the largest
  // size_t value.
  return LoadSoundFile(image, static_cast<size_t>(std::max(size, 0)), bufferCount, shareHandle);
}

int ApiLoadSoundFileSimple(const void* image, int size, int shareHandle) {
  ApiLockScope lock;
  // The buffer count is fixed at 1; otherwise this is the same call as ApiLoadSoundFile.
  return LoadSoundFile(image, static_cast<size_t>(std::max(size, 0)), 1, shareHandle);
}

int ApiDeleteSound(int handle) {
  ApiLockScope lock;
  return DeleteSound(handle);
}

int ApiDeleteAllSounds() {
  ApiLockScope lock;
  return DeleteAllSounds();
}

int ApiPlaySoundHandle(int handle, int playType, int fromTop) {
  ApiLockScope lock;
  return PlaySoundHandle(handle, playType, fromTop);
}

int ApiStopSoundPlayback(int handle) {
  ApiLockScope lock;
  return StopSoundPlayback(handle);
}

int ApiIsSoundPlaying(int handle) {
  ApiLockScope lock;
  return IsSoundPlaying(handle);
}

// The value comes first and the handle last, as in the frequency, seek and loop-point entries,
// while ApiPlaySoundHandle takes the handle first. All are plain ints, so swapped arguments
// compile without complaint.
int ApiSetHandleVolume(int volume, int handle) {
  ApiLockScope lock;
  return SetHandleVolume(volume, handle);
}

int ApiApplySoundFrequency(int frequency, int handle) {
  ApiLockScope lock;
  return ApplySoundFrequency(frequency, handle);
}

int ApiQuerySoundFrequency(int handle) {
  ApiLockScope lock;
  return QuerySoundFrequency(handle);
}

int ApiSeekSoundMs(int ms, int handle) {
  ApiLockScope lock;
  return SeekSoundMs(ms, handle);
}

int ApiQuerySoundPlayPositionMs(int handle) {
  ApiLockScope lock;
  return QuerySoundPlayPositionMs(handle);
}

int ApiQuerySoundLengthMs(int handle) {
  ApiLockScope lock;
  return QuerySoundLengthMs(handle);
}

int ApiSetSoundLoopPointMs(int ms, int handle) {
  ApiLockScope lock;
  return SetSoundLoopPointMs(ms, handle);
}

int ApiSelectSoundLoadType(int type) {
  ApiLockScope lock;
  return SelectSoundLoadType(type);
}
