// The DirectSound stand-in: the sound device object and its buffers, under
// the names the engine's sound code uses. Every constant and record here is
// our own definition.
//
// Buffers hold PCM of any rate, 8 or 16 bits, mono or stereo; our own mixer
// (platform/sound/sound_mixer.h) plays them into one output of 44.1 kHz, 16-bit
// stereo (platform/sound/sound_output.h): the SDL audio device, or, with SDL's
// dummy audio driver, an in-memory keeper advanced by the replaceable clock.
// A play cursor moves as that output takes samples; the write cursor is
// reported equal to it. Volume is in hundredths of a decibel (gain
// 10^(V/2000)), frequency changes play by linear interpolation, and a
// duplicate plays the same samples as its original. There is no pan and no
// position notice. The primary buffer only records its format: the output
// stays 44.1 kHz stereo 16-bit whatever it is set to.
#pragma once

#include "platform/sound/wave_format.h"
#include "platform/window/window_types.h"

#include <cstdint>
#include <memory>

using HRESULT = int32_t;
using ULONG = uint32_t;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88780082u);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);

// Cooperative levels: accepted and kept by no one (the output is shared
// whatever the level).
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer description flags.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;  // accepted; no pan is ever set
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;

// Buffer sizes in bytes.
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

// Sample rates a buffer accepts; 0 in SetFrequency is the format's own rate.
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;

// Volumes in hundredths of a decibel: 0 is the sample as it is, -10000 silence.
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBVOLUME_MIN = -10000;

constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;

// Device capabilities.
constexpr DWORD DSCAPS_PRIMARYMONO = 0x1;
constexpr DWORD DSCAPS_PRIMARYSTEREO = 0x2;
constexpr DWORD DSCAPS_PRIMARY8BIT = 0x4;
constexpr DWORD DSCAPS_PRIMARY16BIT = 0x8;
constexpr DWORD DSCAPS_CONTINUOUSRATE = 0x10;
constexpr DWORD DSCAPS_SECONDARYMONO = 0x100;
constexpr DWORD DSCAPS_SECONDARYSTEREO = 0x200;
constexpr DWORD DSCAPS_SECONDARY8BIT = 0x400;
constexpr DWORD DSCAPS_SECONDARY16BIT = 0x800;

struct DSCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMinSecondarySampleRate;
  DWORD dwMaxSecondarySampleRate;
  DWORD dwTotalHwMemBytes;  // 0: every buffer is mixed in software
  DWORD dwFreeHwMemBytes;
};

struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;  // 0 for the primary buffer
  DWORD dwReserved;
  WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
};

struct SoundBufferState;

class IDirectSoundBuffer {
public:
  ULONG AddRef();
  ULONG Release();
  // Primary buffer only: recorded, the output stays as it is.
  // DSERR_BADFORMAT for a format no buffer could hold.
  HRESULT SetFormat(const WAVEFORMATEX* format);
  // bytes at offset, in at most two regions: from offset to the buffer's
  // end, then from its start. Writes reach the buffer (and its duplicates)
  // at Unlock, which takes the pointers Lock gave. One lock at a time.
  HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2, DWORD* bytes2, DWORD flags);
  HRESULT Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2);
  // From the play cursor; DSBPLAY_LOOPING plays on from the start at the end,
  // otherwise the buffer stops there and its cursor returns to 0. Playing
  // a buffer that plays changes only its looping.
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT Stop();  // the cursor stays where it is
  // Byte offsets of the play cursor (the frame the output takes next, with
  // or without DSBCAPS_GETCURRENTPOSITION2); the write cursor is the same.
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
  HRESULT SetCurrentPosition(DWORD offset);  // rounded down to whole frames
  // DSBVOLUME_MIN..DSBVOLUME_MAX; needs DSBCAPS_CTRLVOLUME.
  HRESULT SetVolume(LONG volume);
  // DSBFREQUENCY_MIN..DSBFREQUENCY_MAX or DSBFREQUENCY_ORIGINAL; needs
  // DSBCAPS_CTRLFREQUENCY.
  HRESULT SetFrequency(DWORD frequency);
  HRESULT GetStatus(DWORD* status);

  ~IDirectSoundBuffer();

private:
  friend class IDirectSound;
  IDirectSoundBuffer();
  std::unique_ptr<SoundBufferState> state_;
};

class IDirectSound {
public:
  ULONG AddRef();
  ULONG Release();
  // Opens the output (null: the default device). DSERR_NODRIVER when SDL's
  // audio cannot start or its device cannot be opened.
  HRESULT Initialize(const void* device);
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  HRESULT GetCaps(DSCAPS* caps);
  // The primary buffer (DSBCAPS_PRIMARYBUFFER, no size or format), or a
  // buffer of PCM of the description's format and size, filled with silence.
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer);
  // A buffer that plays the original's samples, with its own cursor, state,
  // volume and frequency (taken from the original's), stopped at 0.
  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out);

  ~IDirectSound();

private:
  friend HRESULT CoCreateDirectSound(IDirectSound** out);
  IDirectSound() = default;
  ULONG references_ = 1;
  bool initialized_ = false;
};

// What CoCreateInstance gives for the DirectSound class: an object not yet
// initialised.
HRESULT CoCreateDirectSound(IDirectSound** out);

// Lists the one output device: a null device identifier, a description and
// a module name. The callback returns FALSE to stop.
using DirectSoundEnumCallback = BOOL (*)(void* device, const char* description, const char* module, void* context);
HRESULT DirectSoundEnumerateA(DirectSoundEnumCallback callback, void* context);

// --- Test hooks.
// While set, Initialize fails (DSERR_NODRIVER) as when no device opens.
void FailDirectSoundStart(bool fail);
// The secondary sample rates GetCaps reports (until ResetDirectSoundCaps).
void SetDirectSoundReportedRates(DWORD minimum, DWORD maximum);
void ResetDirectSoundCaps();
