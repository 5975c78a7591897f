// The sound buffers: their calls change the voice the mixer plays, with
// the mixer locked.
#include "platform/sound/dsound_internal.h"
#include "platform/sound/sound_output.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Locks from this size on take their copy in a block of at least half a
// huge page, which is mapped in whole huge pages and kept when freed
// (platform/kept_dense_blocks.h): a stream's refills and primings then reuse
// pages already mapped in instead of faulting in fresh small pages each
// time, a first touch that costs far more than the copy.
constexpr DWORD kDenseCopyFrom = 64 * 1024;
constexpr size_t kDenseCopyBytes = 512 * 1024;

// A store that holds only silence, that no voice plays and that no other
// buffer shares can be lent to a lock: nothing reads it before the lock
// ends, and the copy in and out (and the fresh pages of the copy) are saved.
bool CanLendStore(const SoundBufferState& s) {
  const SampleStore& store = *s.voice.samples;
  return store.silent && !store.lent && !s.voice.playing && s.voice.samples.use_count() == 1;
}

// A voice is about to read a store that a lock is writing into: the lock
// keeps the block it writes into, and the store takes a fresh block of the
// silence it held before the lock. The lock's end copies its bytes in, as
// from a copy. With the mixer locked; throws std::bad_alloc.
void TakeBackLentStore(SampleStore& store, uint8_t silence) {
  if (!store.lent || !store.lentBlock.empty()) return;
  store.lentBlock = std::exchange(store.words, SampleStore::SilentWords(store.size, silence));
}

// Ends the lock in progress, the bytes declared written taken into the
// store: from the copy, or, written in place, the rest of the locked bytes
// put back to silence. With the mixer locked.
void EndLock(SoundBufferState& s, DWORD written1, DWORD written2) {
  SampleStore& store = *s.voice.samples;
  uint8_t* bytes = store.Bytes();
  const DWORD second = s.lockBytes - s.lockFirst;
  if (s.lentLock && store.lentBlock.empty()) {
    const uint8_t silence = SilenceOf(s.format);
    std::fill(bytes + s.lockOffset + written1, bytes + s.lockOffset + s.lockFirst, silence);
    std::fill(bytes + written2, bytes + second, silence);
  } else {
    std::memcpy(bytes + s.lockOffset, s.region1, written1);
    if (written2 > 0) std::memcpy(bytes, s.region2, written2);
  }
  if (s.lentLock) {
    store.lent = false;
    store.lentBlock = {};
  }
  store.silent = false;
  s.locked = false;
  s.lentLock = false;
  s.region1 = s.region2 = nullptr;
  s.staging = {};
}

}  // namespace

bool IsPlayableFormat(const WAVEFORMATEX& format) {
  return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
         (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) && format.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         format.nSamplesPerSec <= DSBFREQUENCY_MAX &&
         format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8;
}

IDirectSoundBuffer::IDirectSoundBuffer() : state_(std::make_unique<SoundBufferState>()) {}

IDirectSoundBuffer::~IDirectSoundBuffer() {
  if (state_->primary) return;
  const auto lock = LockSoundMixer();
  if (state_->locked) EndLock(*state_, 0, 0);
  TheSoundMixer().Detach(&state_->voice);
}

ULONG IDirectSoundBuffer::AddRef() { return ++state_->references; }

ULONG IDirectSoundBuffer::Release() {
  const ULONG left = --state_->references;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (!format) return DSERR_INVALIDPARAM;
  if (!state_->primary) return DSERR_INVALIDCALL;
  if (!IsPlayableFormat(*format)) return DSERR_BADFORMAT;
  state_->format = *format;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2,
                                 DWORD* bytes2, DWORD flags) {
  SoundBufferState& s = *state_;
  if (!region1 || !bytes1) return DSERR_INVALIDPARAM;
  if (flags == DSBLOCK_ENTIREBUFFER) {
    offset = 0;
    bytes = s.size;
  } else if (flags != 0) {
    return DSERR_INVALIDPARAM;
  }
  const auto lock = LockSoundMixer();
  if (s.primary || s.locked) return DSERR_INVALIDCALL;
  if (offset >= s.size || bytes == 0 || bytes > s.size) return DSERR_INVALIDPARAM;
  const DWORD first = std::min(bytes, s.size - offset);
  const DWORD second = bytes - first;
  if (second > 0 && (!region2 || !bytes2)) return DSERR_INVALIDPARAM;
  SampleStore& store = *s.voice.samples;
  try {
    TakeBackLentStore(store, SilenceOf(s.format));  // a duplicate's lock holds it
    s.lentLock = CanLendStore(s);
    if (!s.lentLock) {
      s.staging =
          ZeroedBytes(bytes >= kDenseCopyFrom ? std::max<size_t>(bytes, kDenseCopyBytes) : bytes, PageUse::Dense);
    }
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  if (s.lentLock) {
    store.lent = true;
    s.region1 = store.Bytes() + offset;
    s.region2 = store.Bytes();
  } else {
    std::memcpy(s.staging.data(), store.Bytes() + offset, first);
    std::memcpy(s.staging.data() + first, store.Bytes(), second);
    s.region1 = s.staging.data();
    s.region2 = s.staging.data() + first;
  }
  if (second == 0) s.region2 = nullptr;
  s.locked = true;
  s.lockOffset = offset;
  s.lockFirst = first;
  s.lockBytes = bytes;
  *region1 = s.region1;
  *bytes1 = first;
  if (region2) *region2 = s.region2;
  if (bytes2) *bytes2 = second;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2) {
  SoundBufferState& s = *state_;
  const auto lock = LockSoundMixer();
  if (!s.locked) return DSERR_INVALIDCALL;
  if (region1 != s.region1 || (region2 && (!s.region2 || region2 != s.region2))) return DSERR_INVALIDPARAM;
  EndLock(s, std::min(bytes1, s.lockFirst), region2 ? std::min(bytes2, s.lockBytes - s.lockFirst) : 0);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (flags & ~DSBPLAY_LOOPING) return DSERR_INVALIDPARAM;
  const auto lock = LockSoundMixer();
  if (state_->primary) return DSERR_INVALIDCALL;
  try {
    TakeBackLentStore(*state_->voice.samples, SilenceOf(state_->format));
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  state_->voice.playing = true;
  state_->voice.looping = (flags & DSBPLAY_LOOPING) != 0;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
  const auto lock = LockSoundMixer();
  state_->voice.playing = false;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  const auto lock = LockSoundMixer();
  if (state_->primary) return DSERR_INVALIDCALL;
  const DWORD cursor = state_->voice.CursorBytes();
  if (play) *play = cursor;
  if (write) *write = cursor;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD offset) {
  const auto lock = LockSoundMixer();
  if (state_->primary) return DSERR_INVALIDCALL;
  if (offset >= state_->size) return DSERR_INVALIDPARAM;
  state_->voice.SetCursorBytes(offset);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
  if (state_->primary || !(state_->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  const auto lock = LockSoundMixer();
  state_->voice.gain = GainOfVolume(volume);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency) {
  if (state_->primary || !(state_->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = state_->format.nSamplesPerSec;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  const auto lock = LockSoundMixer();
  state_->voice.step = StepOfRate(frequency);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  const auto lock = LockSoundMixer();
  const MixVoice& voice = state_->voice;
  *status = voice.playing ? DSBSTATUS_PLAYING | (voice.looping ? DSBSTATUS_LOOPING : 0) : 0;
  return DS_OK;
}
