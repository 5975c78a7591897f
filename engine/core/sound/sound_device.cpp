/*
 * Runs the DirectSound device and the table of sound handles that the other sound code works
 * through. Start-up makes the device, the primary buffer and a silent loop, then links the stream
 * refills into the message pump; shutdown deletes the sounds first and the device last. A sound
 * begins as a zeroed record from AddSoundData, gets its buffers from CreateSoundBuffers and ends
 * in DeleteSound. The device pointer in g_device doubles as the started flag: while it is null,
 * FindSound finds nothing. The slot functions check that a slot is in use before they touch its
 * buffer.
 */
#include "engine/core/sound/sound_device.h"

#include "engine/core/library/library_handle.h"
#include "engine/core/library/library_start.h"
#include "engine/core/library/log.h"
#include "engine/core/sound/sound_stream.h"
#include "engine/core/sound/sound_texts.h"
#include "engine/core/window/window_links.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Zeroed at load, so the device pointer starts out null, which InitSoundSystem, EndSoundSystem and
// FindSound read as "not started".
SoundDevice g_device{};
// A handle is built from the type, the slot and the record's check value, so a record's check must
// stay the same for as long as its handle is to be found.
LibraryHandleTable<SoundRecord> g_sounds(kHandleTypeSound, kSoundSlots);

// The pointer is cleared as well as released: InitSoundSystem refuses to run while it is set, so a
// failed start can be tried again.
void ReleaseDevice() {
  if (g_device.device) g_device.device->Release();
  g_device.device = nullptr;
}

const char* OkOrNo(DWORD flags, DWORD flag) { return (flags & flag) ? "OK" : "NO"; }

// DirectSound calls this once per output device; returning TRUE asks for the next one, FALSE would
// end the listing.
BOOL LogSoundDevice(void*, const char* description, const char* module, void*) {
  WriteLogFormatOpen(kLogSoundDevice, module, description);
  return TRUE;
}

// The primary buffer's format: the device's best within 44.1 kHz.
void SetPrimaryFormat() {
  DSCAPS caps{};
  // DirectSound requires the structure's size to be filled in before GetCaps.
  caps.dwSize = sizeof caps;
  g_device.device->GetCaps(&caps);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = (caps.dwFlags & DSCAPS_PRIMARYSTEREO) ? 2 : 1;
  format.wBitsPerSample = (caps.dwFlags & DSCAPS_PRIMARY16BIT) ? 16 : 8;
  // A device that reports 192000 Hz gets 44100, one that reports 22050 keeps 22050. With 16-bit
  // stereo the frame is 16 / 8 * 2 = 4 bytes, so 44100 Hz gives 176400 bytes a second.
  format.nSamplesPerSec = std::min<DWORD>(caps.dwMaxSecondarySampleRate, 44100);
  format.nBlockAlign = static_cast<WORD>(format.wBitsPerSample / 8 * format.nChannels);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  // A refusal is only logged; start-up carries on with the primary format left as it was.
  if (g_device.primary->SetFormat(&format) != DS_OK) WriteLogText(kLogSoundPrimaryFormatFailed);
}

// A short looping buffer of silence that keeps the output running; start-up
// goes on without it.
void StartSilentBuffer() {
  // 16-bit stereo at 44100 Hz has 4-byte frames, so the 400 bytes below are 100 frames, a little
  // over 2 ms of sound.
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  const DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_GLOBALFOCUS | DSBCAPS_STATIC, 400, 0, &format};
  IDirectSoundBuffer* buffer = nullptr;
  if (g_device.device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) {
    WriteLogText(kLogSilentBufferFailed);
    return;
  }
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0, secondBytes = 0;
  if (buffer->Lock(0, 400, &first, &firstBytes, &second, &secondBytes, 0) != DS_OK) {
    WriteLogText(kLogSilentBufferLockFailed);
    buffer->Release();
    return;
  }
  // Zero is silence because the samples are 16-bit and signed; 8-bit PCM is unsigned and has its
  // silence at 128.
  std::fill_n(static_cast<uint8_t*>(first), firstBytes, 0);
  if (second) std::fill_n(static_cast<uint8_t*>(second), secondBytes, 0);
  buffer->Unlock(first, firstBytes, second, secondBytes);
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  // Stored only once everything has worked. After a failure g_device.silent stays null, which
  // StopAndRelease skips at shutdown.
  g_device.silent = buffer;
}

void LogDeviceReport() {
  DSCAPS caps{};
  caps.dwSize = sizeof caps;
  g_device.device->GetCaps(&caps);
  WriteLogText(kLogSoundEnumerate);
  IncreaseLogIndent();
  DirectSoundEnumerateA(LogSoundDevice, nullptr);
  DecreaseLogIndent();
  // The caps hold Hz and bytes; the log gets kHz (44100 becomes 44.1) and, on the next line, units
  // of 1024 bytes.
  WriteLogFormatOpen(kLogSoundRates, caps.dwMaxSecondarySampleRate * 0.001, caps.dwMinSecondarySampleRate * 0.001);
  WriteLogFormatOpen(kLogSoundMemory, caps.dwTotalHwMemBytes / 1024.0, caps.dwFreeHwMemBytes / 1024.0);
  WriteLogText(kLogSoundPrecisions);
  IncreaseLogIndent();
  WriteLogFormatOpen(kLogSoundPrimaryBits, OkOrNo(caps.dwFlags, DSCAPS_PRIMARY16BIT),
                     OkOrNo(caps.dwFlags, DSCAPS_PRIMARY8BIT));
  WriteLogFormatOpen(kLogSoundSecondaryBits, OkOrNo(caps.dwFlags, DSCAPS_SECONDARY16BIT),
                     OkOrNo(caps.dwFlags, DSCAPS_SECONDARY8BIT));
  DecreaseLogIndent();
  WriteLogText(kLogSoundChannels);
  IncreaseLogIndent();
  WriteLogFormatOpen(kLogSoundPrimaryChannels, OkOrNo(caps.dwFlags, DSCAPS_PRIMARYMONO),
                     OkOrNo(caps.dwFlags, DSCAPS_PRIMARYSTEREO));
  WriteLogFormatOpen(kLogSoundSecondaryChannels, OkOrNo(caps.dwFlags, DSCAPS_SECONDARYMONO),
                     OkOrNo(caps.dwFlags, DSCAPS_SECONDARYSTEREO));
  DecreaseLogIndent();
}

// Takes the pointer by reference so that the caller's own copy becomes null, and a second call
// does nothing.
void StopAndRelease(IDirectSoundBuffer*& buffer) {
  if (!buffer) return;
  buffer->Stop();
  buffer->Release();
  buffer = nullptr;
}

// The tests run left to right, so the slot's range is known before the array is indexed. A null
// record simply counts as not in use.
bool SlotInUse(const SoundRecord* record, int slot) {
  return record && slot >= 0 && slot < kSoundBuffersPerHandle && record->buffers[slot].inUse;
}

// Only DS_OK counts as success; other codes, even informational ones, become -1.
int Result(HRESULT hr) { return hr == DS_OK ? 0 : -1; }

void RunStreamRefills() { StepStreamSounds(); }

// The message pump refills the stream sounds while the device lives.
void LinkStreamRefills(bool on) {
  // Reads the whole set of links, changes one and writes the set back, so links set by other parts
  // of the library survive.
  WindowPumpParts links = WindowPumpLinks.Get();
  links.stepStreamSounds = on ? RunStreamRefills : nullptr;
  WindowPumpLinks.Set(links);
}

// Also works on a half-built record: with no buffers made the count is 0 and the loop is skipped,
// and freeing a null PCM pointer does nothing.
void ReleaseNormalSound(SoundRecord* record) {
  for (int slot = 0; slot < record->bufferCount; ++slot) {
    StopSoundBufferSlot(record, slot);
    ReleaseSoundBufferSlot(record, slot);
  }
  std::free(record->pcm);
  record->pcm = nullptr;
}

}  // namespace

SoundDevice& TheSoundDevice() { return g_device; }

// Each failure before the primary buffer exists releases the device again. Later steps, the
// primary format and the silent loop, may fail without failing the start.
int InitSoundSystem() {
  if (g_device.device) return -1;
  WriteLogText(kLogSoundInit);
  WriteLogText(kLogSoundGetInterface);
  if (CoCreateDirectSound(&g_device.device) != DS_OK) {
    g_device.device = nullptr;
    return WriteLogText(kLogSoundCreateFailed);
  }
  WriteLogText(kLogSoundSuccess);
  WriteLogText(kLogSoundInitInterface);
  if (g_device.device->Initialize(nullptr) != DS_OK) {
    WriteLogText(kLogSoundInitFailed);
    ReleaseDevice();
    return -1;
  }
  WriteLogText(kLogSoundSuccess);
  // Priority level is what lets SetPrimaryFormat change the primary buffer's format further down.
  if (g_device.device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY) != DS_OK) {
    WriteLogText(kLogSoundCooperativeFailed);
    ReleaseDevice();
    return -1;
  }
  // DirectSound wants a size of 0 and no format when the primary buffer is created; the format is
  // set afterwards.
  const DSBUFFERDESC primary{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  if (g_device.device->CreateSoundBuffer(&primary, &g_device.primary, nullptr) != DS_OK) {
    WriteLogText(kLogSoundPrimaryFailed);
    g_device.primary = nullptr;
    ReleaseDevice();
    return -1;
  }
  SetPrimaryFormat();
  StartSilentBuffer();
  // Load type 0 makes LoadSoundFile decode sounds whole into normal buffers until
  // SelectSoundLoadType chooses otherwise.
  g_device.loadType = 0;
  g_device.sampleWidth = 2;
  // The list must be ready before the refills are linked, since the pump may step the stream
  // sounds from then on.
  InitHandleList(&g_device.streamHead, &g_device.streamTail);
  LinkStreamRefills(true);
  LogDeviceReport();
  WriteLogText(kLogSoundInitDone);
  DeleteAllSounds();
  return 0;
}

// The order matters: DeleteAllSounds and FindSound both give up without a device, so deleting the
// sounds after releasing it would leave their records and PCM allocated.
int EndSoundSystem() {
  if (!g_device.device) return -1;
  DeleteAllSounds();
  LinkStreamRefills(false);
  StopAndRelease(g_device.primary);
  StopAndRelease(g_device.silent);
  ReleaseDevice();
  WriteLogText(kLogSoundEndDone);
  return 0;
}

SoundRecord* FindSound(int handle) { return g_device.device ? g_sounds.Find(handle) : nullptr; }

int AddSoundData(int handle) {
  if (handle != -1) return -1;  // rebuilding a record in place is for stream sounds
  if (g_sounds.Count() >= kSoundSlots) return WriteLogText(kLogTooManySounds);
  const int slot = g_sounds.FindFreeSlot();
  if (slot < 0) return WriteLogText(kLogTooManySounds);
  // The zeroing is relied on: no slot is in use, the PCM pointer is null and the buffer count is
  // 0, so DeleteSound can clean up after a load that fails at any step.
  auto* record = static_cast<SoundRecord*>(std::calloc(1, sizeof(SoundRecord)));
  if (!record) return WriteLogText(kLogSoundRecordNoMemory);
  return g_sounds.Occupy(slot, record, &record->check);
}

// The check value is carried over the memset because it is part of the handle; with it zeroed, the
// caller's handle would no longer match its record.
int ResetSoundRecord(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record || record->stream) return -1;
  ReleaseNormalSound(record);
  const int32_t check = record->check;
  std::memset(static_cast<void*>(record), 0, sizeof *record);
  record->check = check;
  return 0;
}

int DeleteSound(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  if (record->stream) {
    StopStreamSound(handle);
    // Other sounds still playing through its ring keep it until they go.
    if (ReleaseStreamSound(handle, record) != 0) return 0;
  } else {
    ReleaseNormalSound(record);
  }
  std::free(record);
  // The slot comes from the handle, not from the record, which is already freed here.
  g_sounds.Vacate(LibraryHandleSlot(handle));
  return 0;
}

int DeleteAllSounds() {
  if (!g_device.device) return -1;
  for (int slot = 0; slot < kSoundSlots; ++slot) {
    // The table gives only records, so the handle is rebuilt from the check value and slot to go
    // through the normal DeleteSound path.
    const SoundRecord* record = g_sounds.At(slot);
    if (record) DeleteSound(MakeLibraryHandle(kHandleTypeSound, record->check, slot));
  }
  return 0;
}

int CreateSoundBuffers(const WAVEFORMATEX& format, DWORD bytes, int kind, int count, int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record || (kind != kSoundKindNormal && kind != kSoundKindStream)) return -1;
  // DSBUFFERDESC takes a pointer to a format it may not treat as const, hence the local copy.
  WAVEFORMATEX f = format;
  if (kind == kSoundKindStream) {
    const DSBUFFERDESC ring{sizeof(DSBUFFERDESC),
                            DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN |
                                DSBCAPS_CTRLFREQUENCY | DSBCAPS_STATIC,
                            StreamRingBytes(format), 0, &f};
    if (CreateSoundBufferSlot(record, 0, ring) != 0) EndWithError(kErrorStreamBufferCreate);
    record->bufferCount = 1;
    record->stream = kind;
    // The list node lies inside the record, so the record must leave the list before it is freed.
    AddToHandleList(&g_device.streamHead, &record->s.node, handle, record);
    return 0;
  }
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC),
                    DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_STATIC,
                    bytes, 0, &f};
  // The second try drops global focus and frequency control. A buffer made that way falls silent
  // when another program has the focus, and setting its frequency fails.
  if (CreateSoundBufferSlot(record, 0, desc) != 0) {
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_STATIC;
    if (CreateSoundBufferSlot(record, 0, desc) != 0) EndWithError(kErrorSoundBufferCreate);
  }
  // One buffer exists by now, so a count of 0 still gives one. With a count of 3 and a failing
  // second duplicate, made stops at 2; a count of 50 stops at 10.
  int made = 1;
  while (made < std::min(count, kSoundBuffersPerHandle) && DuplicateSoundBufferSlot(record, made, 0) == 0) ++made;
  record->bufferCount = made;
  record->stream = kind;
  return 0;
}

// A slot in use is refused, since overwriting it would lose the only pointer to its buffer.
int CreateSoundBufferSlot(SoundRecord* record, int slot, const DSBUFFERDESC& desc) {
  if (!record || slot < 0 || slot >= kSoundBuffersPerHandle || record->buffers[slot].inUse) return -1;
  IDirectSoundBuffer* buffer = nullptr;
  if (g_device.device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return -1;
  record->buffers[slot] = SoundBuffer{1, buffer};
  return 0;
}

// A DirectSound duplicate shares the original's sample memory but has its own play cursor, which
// lets one sound overlap itself.
int DuplicateSoundBufferSlot(SoundRecord* record, int slot, int original) {
  if (!SlotInUse(record, original) || slot < 0 || slot >= kSoundBuffersPerHandle || record->buffers[slot].inUse)
    return -1;
  IDirectSoundBuffer* buffer = nullptr;
  if (g_device.device->DuplicateSoundBuffer(record->buffers[original].buffer, &buffer) != DS_OK) return -1;
  record->buffers[slot] = SoundBuffer{1, buffer};
  return 0;
}

int ReleaseSoundBufferSlot(SoundRecord* record, int slot) {
  if (!SlotInUse(record, slot)) return -1;
  record->buffers[slot].buffer->Release();
  record->buffers[slot] = SoundBuffer{0, nullptr};
  return 0;
}

// Starts at the buffer's current cursor, not at the top; callers set the position first.
int PlaySoundBufferSlot(SoundRecord* record, int slot, int loop) {
  if (!SlotInUse(record, slot)) return -1;
  return Result(record->buffers[slot].buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0));
}

int StopSoundBufferSlot(SoundRecord* record, int slot) {
  if (!SlotInUse(record, slot)) return -1;
  return Result(record->buffers[slot].buffer->Stop());
}

// The status is left untouched when the slot is not in use, so callers set it to 0 beforehand.
int GetSoundBufferStatus(SoundRecord* record, int slot, DWORD* status) {
  if (!SlotInUse(record, slot)) return -1;
  return Result(record->buffers[slot].buffer->GetStatus(status));
}

int GetSoundBufferPosition(SoundRecord* record, int slot, DWORD* play) {
  if (!SlotInUse(record, slot)) return -1;
  DWORD write = 0;
  return Result(record->buffers[slot].buffer->GetCurrentPosition(play, &write));
}

// The second region is filled only when the range runs past the buffer's end: 300 bytes at offset
// 900 of a 1000-byte buffer give 100 bytes, then 200 from the start.
int LockSoundBufferSlot(SoundRecord* record, int slot, DWORD offset, DWORD bytes, void** region1, DWORD* bytes1,
                        void** region2, DWORD* bytes2) {
  if (!SlotInUse(record, slot)) return -1;
  return Result(record->buffers[slot].buffer->Lock(offset, bytes, region1, bytes1, region2, bytes2, 0));
}

// Takes the same region pointers that the lock returned.
int UnlockSoundBufferSlot(SoundRecord* record, int slot, void* region1, DWORD bytes1, void* region2, DWORD bytes2) {
  if (!SlotInUse(record, slot)) return -1;
  return Result(record->buffers[slot].buffer->Unlock(region1, bytes1, region2, bytes2));
}

int SetSoundBufferFrequency(SoundRecord* record, int slot, DWORD frequency) {
  if (!SlotInUse(record, slot)) return -1;
  return Result(record->buffers[slot].buffer->SetFrequency(frequency));
}

// The volume is in hundredths of a decibel, from -10000 (silent) to 0 (full).
int SetSoundBufferVolume(SoundRecord* record, int slot, LONG volume) {
  if (!SlotInUse(record, slot)) return -1;
  return Result(record->buffers[slot].buffer->SetVolume(volume));
}

// The offset is in bytes, not samples.
int SetSoundBufferPosition(SoundRecord* record, int slot, DWORD offset) {
  if (!SlotInUse(record, slot)) return -1;
  return Result(record->buffers[slot].buffer->SetCurrentPosition(offset));
}
