// The DirectSound object: start-up, capabilities and buffer creation.
#include "platform/sound/dsound_internal.h"
#include "platform/sound/sound_output.h"

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

// Each object opens the sound output in Initialize and closes it in its destructor; until then
// SetCooperativeLevel, GetCaps and both buffer calls refuse with DSERR_UNINITIALIZED. A new
// secondary buffer gets a sample store filled with silence and a voice describing it, which is
// attached to the mixer under its lock. A duplicate copies the original's voice, store pointer
// included. The atomics below let a caller force start-up to fail or change the rates GetCaps
// reports.
std::atomic<bool> g_failStart{false};
std::atomic<DWORD> g_minimumRate{DSBFREQUENCY_MIN};
std::atomic<DWORD> g_maximumRate{DSBFREQUENCY_MAX};

// CreateSoundBuffer refuses a description with any flag outside this set.
constexpr DWORD kKnownBufferFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                    DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;

// What the primary buffer reports until its format is set: the output's.
WAVEFORMATEX OutputFormat() {
  return WAVEFORMATEX{.wFormatTag = WAVE_FORMAT_PCM,
                      .nChannels = kMixChannels,
                      .nSamplesPerSec = kMixRate,
                      .nAvgBytesPerSec = kMixRate * kMixChannels * 2,
                      .nBlockAlign = kMixChannels * 2,
                      .wBitsPerSample = 16,
                      .cbSize = 0};
}

}  // namespace

// Read only by Initialize, so an object already initialised keeps running.
void FailDirectSoundStart(bool fail) { g_failStart = fail; }

// Changes what GetCaps reports; CreateSoundBuffer does not consult these limits itself.
void SetDirectSoundReportedRates(DWORD minimum, DWORD maximum) {
  g_minimumRate = minimum;
  g_maximumRate = maximum;
}

void ResetDirectSoundCaps() { SetDirectSoundReportedRates(DSBFREQUENCY_MIN, DSBFREQUENCY_MAX); }

HRESULT CoCreateDirectSound(IDirectSound** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = new IDirectSound();
  return DS_OK;
}

HRESULT DirectSoundEnumerateA(DirectSoundEnumCallback callback, void* context) {
  if (!callback) return DSERR_INVALIDPARAM;
  const std::string description = SoundOutputDescription();
  // One device is reported, with a null GUID, so the callback's result has no further enumeration
  // to stop. The description is a local string: a callback that wants it later must copy it.
  callback(nullptr, description.c_str(), "karu-mixer", context);
  return DS_OK;
}

ULONG IDirectSound::AddRef() { return ++references_; }

ULONG IDirectSound::Release() {
  // The count is kept in a local because the member is gone once the object deletes itself.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

IDirectSound::~IDirectSound() {
  // Closes only what this object opened, so a failed or missing Initialize does not unbalance the
  // output.
  if (initialized_) CloseSoundOutput();
}

HRESULT IDirectSound::Initialize(const void*) {
  if (initialized_) return DSERR_ALREADYINITIALIZED;
  // The forced failure is tested first, so the output is not opened then. After either failure the
  // object stays uninitialised and Initialize may be called again.
  if (g_failStart || !OpenSoundOutput()) return DSERR_NODRIVER;
  initialized_ = true;
  return DS_OK;
}

HRESULT IDirectSound::SetCooperativeLevel(HWND, DWORD level) {
  if (!initialized_) return DSERR_UNINITIALIZED;
  // The level is only checked for range; nothing is stored or changed by it.
  if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  return DS_OK;
}

HRESULT IDirectSound::GetCaps(DSCAPS* caps) {
  // The caller must set dwSize before the call. Fields not assigned below keep the caller's
  // values.
  if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
  if (!initialized_) return DSERR_UNINITIALIZED;
  caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
                  DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY8BIT |
                  DSCAPS_SECONDARY16BIT;
  caps->dwMinSecondarySampleRate = g_minimumRate;
  caps->dwMaxSecondarySampleRate = g_maximumRate;
  caps->dwTotalHwMemBytes = 0;
  caps->dwFreeHwMemBytes = 0;
  return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void*) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (!desc || desc->dwSize != sizeof(DSBUFFERDESC) || (desc->dwFlags & ~kKnownBufferFlags)) {
    return DSERR_INVALIDPARAM;
  }
  if (!initialized_) return DSERR_UNINITIALIZED;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    // A primary buffer takes no size or format from its description: it starts with the output's
    // format, a size of 0 and no voice attached here.
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    auto* buffer = new IDirectSoundBuffer();
    buffer->state_->primary = true;
    buffer->state_->flags = desc->dwFlags;
    buffer->state_->format = OutputFormat();
    *out = buffer;
    return DS_OK;
  }
  if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
  const WAVEFORMATEX& format = *desc->lpwfxFormat;
  if (!IsPlayableFormat(format)) return DSERR_BADFORMAT;
  // DSBSIZE_MIN holds a frame of any format.
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  std::shared_ptr<SampleStore> samples;
  try {
    // Allocated before the buffer object, so running out of memory here leaves nothing to undo.
    samples = std::make_shared<SampleStore>(desc->dwBufferBytes, SilenceOf(format));
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  auto* buffer = new IDirectSoundBuffer();
  SoundBufferState& s = *buffer->state_;
  s.flags = desc->dwFlags;
  s.format = format;
  s.size = desc->dwBufferBytes;
  s.voice.samples = std::move(samples);
  // Whole frames only: 1001 bytes at a block align of 4 give 250 frames, and the odd byte lies
  // outside what the voice counts.
  s.voice.frames = s.size / format.nBlockAlign;
  s.voice.channels = format.nChannels;
  s.voice.bits = format.wBitsPerSample;
  s.voice.blockAlign = format.nBlockAlign;
  s.voice.step = StepOfRate(format.nSamplesPerSec);
  {
    // The voice is complete before the mixer gets its address, so mixing cannot meet a half-filled
    // one.
    const auto lock = LockSoundMixer();
    TheSoundMixer().Attach(&s.voice);
  }
  *out = buffer;
  return DS_OK;
}

HRESULT IDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (!original) return DSERR_INVALIDPARAM;
  if (!initialized_) return DSERR_UNINITIALIZED;
  const SoundBufferState& from = *original->state_;
  if (from.primary) return DSERR_INVALIDCALL;
  auto* buffer = new IDirectSoundBuffer();
  SoundBufferState& s = *buffer->state_;
  s.flags = from.flags;
  s.format = from.format;
  s.size = from.size;
  {
    const auto lock = LockSoundMixer();
    // Copied under the lock because the mixer may be moving the original's position. Both voices
    // then refer to the same samples, so a change to the store reaches both.
    s.voice = from.voice;
    // The duplicate starts stopped at frame 0 whatever the original is doing; this must come
    // before Attach, or it could sound at once.
    s.voice.playing = false;
    s.voice.looping = false;
    s.voice.position = 0;
    TheSoundMixer().Attach(&s.voice);
  }
  *out = buffer;
  return DS_OK;
}
