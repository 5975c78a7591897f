// Shared inside the DirectSound stand-in only: the buffer record.
#pragma once

#include "platform/sound/dsound.h"
#include "platform/sound/sound_mixer.h"
#include "platform/zeroed_bytes.h"

struct SoundBufferState {
  ULONG references = 1;
  bool primary = false;
  DWORD flags = 0;
  WAVEFORMATEX format{};
  DWORD size = 0;  // bytes
  // Secondary buffers: the voice the mixer plays, attached while the buffer
  // exists; read and changed with the mixer locked.
  MixVoice voice;
  // The lock in progress: the locked bytes are handed out as a copy and
  // written back at Unlock, so that the output never reads bytes a caller
  // is writing. The copy is a dense block: the next lock of its size reuses
  // its pages. It may be larger than the lock. A store that holds only
  // silence and that nothing can play during the lock is lent instead: the
  // caller writes into the store itself (lentLock).
  bool locked = false;
  bool lentLock = false;
  DWORD lockOffset = 0;
  DWORD lockFirst = 0;         // bytes of the first region; the second starts at 0
  DWORD lockBytes = 0;         // both regions
  uint8_t* region1 = nullptr;  // the regions handed out
  uint8_t* region2 = nullptr;
  ZeroedBytes staging;
};

// A format a secondary buffer can hold: PCM, 1 or 2 channels of 8 or 16
// bits, a rate the buffers accept, the block align of those.
bool IsPlayableFormat(const WAVEFORMATEX& format);
// The byte a buffer of the format holds as silence: 0x80 for 8-bit samples,
// 0 for 16-bit ones.
inline uint8_t SilenceOf(const WAVEFORMATEX& format) { return format.wBitsPerSample == 8 ? 0x80 : 0; }
