// The sound buffers: their calls change the voice the mixer plays, with
// the mixer locked.
#include "platform/sound/dsound_internal.h"
#include "platform/sound/sound_output.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Locks from this size on take their copy in a block of at least half a
// huge page, which is mapped in whole huge pages and kept when freed
// (platform/kept_dense_blocks.h): a stream's refills and primings then reuse
// pages already mapped in instead of faulting in fresh small pages each
// time, a first touch that costs far more than the copy.
constexpr DWORD kDenseCopyFrom = 64 * 1024;
constexpr size_t kDenseCopyBytes = 512 * 1024;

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
  try {
    s.staging = ZeroedBytes(bytes >= kDenseCopyFrom ? std::max<size_t>(bytes, kDenseCopyBytes) : bytes, PageUse::Dense);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  const uint8_t* store = s.voice.samples->Bytes();
  std::memcpy(s.staging.data(), store + offset, first);
  std::memcpy(s.staging.data() + first, store, second);
  s.locked = true;
  s.lockOffset = offset;
  s.lockFirst = first;
  s.lockBytes = bytes;
  *region1 = s.staging.data();
  *bytes1 = first;
  if (region2) *region2 = second > 0 ? s.staging.data() + first : nullptr;
  if (bytes2) *bytes2 = second;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2) {
  SoundBufferState& s = *state_;
  const auto lock = LockSoundMixer();
  if (!s.locked) return DSERR_INVALIDCALL;
  uint8_t* staging = s.staging.data();
  const DWORD second = s.lockBytes - s.lockFirst;
  if (region1 != staging || (region2 && (second == 0 || region2 != staging + s.lockFirst))) {
    return DSERR_INVALIDPARAM;
  }
  uint8_t* store = s.voice.samples->Bytes();
  std::memcpy(store + s.lockOffset, staging, std::min(bytes1, s.lockFirst));
  if (region2) std::memcpy(store, staging + s.lockFirst, std::min(bytes2, second));
  s.locked = false;
  s.staging = {};
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (flags & ~DSBPLAY_LOOPING) return DSERR_INVALIDPARAM;
  const auto lock = LockSoundMixer();
  if (state_->primary) return DSERR_INVALIDCALL;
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
