/*
 * Loads a sound file's bytes into a handle and then plays, stops, adjusts, seeks and measures it.
 * With load type 0 the file is decoded whole, buffers are made to its size and the PCM is copied
 * in; the other types build a stream sound. Later calls look the record up by handle and, where
 * the two kinds differ, pass stream sounds on to the stream functions and work through the buffer
 * slots for normal ones. The record's lastPlayed ties these together: playing moves it on, and the
 * position query reads the slot it names.
 */
#include "engine/core/sound/sound_operations.h"

#include "engine/core/api.h"
#include "engine/core/library/log.h"
#include "engine/core/sound/sound_decoder.h"
#include "engine/core/sound/sound_device.h"
#include "engine/core/sound/sound_stream.h"
#include "engine/core/sound/sound_texts.h"
#include "engine/core/window/message_pump.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Decodes the image into the record's PCM and format: 0, or -1 (logged).
int DecodeImage(const void* image, size_t size, SoundRecord* record) {
  // The decoder reads through this stream, so the stream is closed after the decoder, and on every
  // way out.
  MemoryStream* stream = OpenMemoryStream(image, size);
  if (!stream) return WriteLogText(kLogSoundToPcmFailed);
  SoundDecoder decoder;
  if (OpenSoundDecoder(*GetMemoryStreamOps(), stream, &decoder) != 0) {
    CloseMemoryStream(stream);
    return WriteLogText(kLogSoundToPcmFailed);
  }
  // The result is checked only after both closes, so success and failure release the same things.
  // PCM already stored in the record is freed by DeleteSound when the load fails.
  const int decoded = DecodeWholeSound(&decoder, &record->pcm, &record->pcmSize, &record->format);
  CloseSoundDecoder(&decoder);
  CloseMemoryStream(stream);
  if (decoded != 0) return WriteLogText(kLogSoundPcmNoMemory);
  // No buffer holds a sound without one whole sample frame: such a file is
  // refused here instead of failing the buffer's creation.
  if (record->pcmSize < record->format.nBlockAlign || record->pcmSize > DSBSIZE_MAX)
    return WriteLogText(kLogSoundToPcmFailed);
  return 0;
}

// The size fits a DWORD because DecodeImage refused anything above DSBSIZE_MAX. The second region,
// if there is one, continues in the PCM where the first stopped.
int CopyPcmIntoBuffers(SoundRecord* record) {
  const auto bytes = static_cast<DWORD>(record->pcmSize);
  for (int slot = 0; slot < record->bufferCount; ++slot) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    if (LockSoundBufferSlot(record, slot, 0, bytes, &first, &firstBytes, &second, &secondBytes) != 0)
      return WriteLogText(kLogSoundTransferFailed1);
    std::memcpy(first, record->pcm, firstBytes);
    if (second) std::memcpy(second, record->pcm + firstBytes, secondBytes);
    if (UnlockSoundBufferSlot(record, slot, first, firstBytes, second, secondBytes) != 0)
      return WriteLogText(kLogSoundTransferFailed2);
  }
  return 0;
}

// The buffers a volume or frequency applies to: a normal sound's own, a
// stream sound's ring (which a sharing sound borrows).
template <typename Apply>
void ForEachBuffer(SoundRecord* record, Apply apply) {
  // A sound that borrows a ring changes its owner's buffer, so the new setting is heard on
  // whatever plays through that ring. Without an owner nothing is applied.
  if (record->stream) {
    if (SoundRecord* owner = StreamRingOwner(record)) apply(owner, 0);
    return;
  }
  for (int slot = 0; slot < record->bufferCount; ++slot) apply(record, slot);
}

// Load types 1-3: a stream sound of one source, primed. Load type 1 streams
// the file decoded whole, 2 and 3 keep the file's bytes and decode them as
// it plays.
int LoadStreamSound(const void* image, size_t size, int shareHandle, int handle) {
  const int kind = TheSoundDevice().loadType == 1 ? 0 : 2;
  if (AddStreamFromMemory(image, size, 0, handle, kind, shareHandle) != 0) return -1;
  StartStreamSound(handle);
  return 0;
}

}  // namespace

int LoadSoundFile(const void* image, size_t size, int bufferCount, int shareHandle) {
  // Only the upper limit is tested: a count of 0 or less still gives one buffer in
  // CreateSoundBuffers.
  if (!TheSoundDevice().device || bufferCount > kSoundBuffersPerHandle) return -1;
  const int handle = AddSoundData(-1);
  if (handle < 0) return -1;
  if (TheSoundDevice().loadType != 0) {
    if (LoadStreamSound(image, size, shareHandle, handle) == 0) return handle;
    DeleteSound(handle);
    return -1;
  }
  SoundRecord* record = FindSound(handle);
  // The order is fixed: decoding supplies the format and size for the buffers, and the buffers
  // must exist before the copy. The first failure skips the rest, and DeleteSound frees whatever
  // was made.
  if (DecodeImage(image, size, record) != 0 ||
      CreateSoundBuffers(record->format, static_cast<DWORD>(record->pcmSize), kSoundKindNormal, bufferCount, handle) !=
          0 ||
      CopyPcmIntoBuffers(record) != 0) {
    DeleteSound(handle);
    return -1;
  }
  return handle;
}

// Normal sounds take their slots in turn, so a new play can overlap earlier ones. With 3 buffers
// and lastPlayed at 2 the next slot is 0; with one buffer it is always slot 0.
int PlaySoundHandle(int handle, int playType, int fromTop) {
  SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  if (record->stream) return PlayStreamSound(handle, playType, fromTop);
  // Read before lastPlayed moves on: without fromTop the next slot starts where the previous one
  // stands. If the read fails the cursor stays 0, the top.
  DWORD cursor = 0;
  GetSoundBufferPosition(record, record->lastPlayed, &cursor);
  const int next = record->lastPlayed + 1 >= record->bufferCount ? 0 : record->lastPlayed + 1;
  record->lastPlayed = next;
  DWORD status = 0;
  if (GetSoundBufferStatus(record, next, &status) != 0) return -1;
  // All slots have had their turn and this one is still sounding. It is either cut off and
  // restarted or, without fromTop, left running, and the call returns without waiting.
  if (status & DSBSTATUS_PLAYING) {
    if (!fromTop) return 0;
    StopSoundBufferSlot(record, next);
  }
  SetSoundBufferPosition(record, next, fromTop ? 0 : cursor);
  if (PlaySoundBufferSlot(record, next, playType == kPlayLooping) != 0) return -1;
  // Messages are still handled during the wait. It ends when the sound stops, when ProcessMessage
  // returns nonzero, or when the handle dies, as IsSoundPlaying then gives -1.
  if (playType == kPlayOnceWaiting)
    while (ProcessMessage() == 0 && IsSoundPlaying(handle) == 1) Sleep(1);
  return 0;
}

int StopSoundPlayback(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  if (record->stream) return StopStreamSound(handle);
  // Stopping leaves each DirectSound cursor where it was, which is what lets a later play without
  // fromTop resume.
  for (int slot = 0; slot < record->bufferCount; ++slot) {
    DWORD status = 0;
    if (GetSoundBufferStatus(record, slot, &status) != 0) return -1;
    if (status & DSBSTATUS_PLAYING) StopSoundBufferSlot(record, slot);
  }
  return 0;
}

int IsSoundPlaying(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  if (record->stream) return IsStreamPlaying(handle);
  // One playing slot is enough. A slot whose status cannot be read counts as silent here, whereas
  // StopSoundPlayback gives up on it.
  for (int slot = 0; slot < record->bufferCount; ++slot) {
    DWORD status = 0;
    if (GetSoundBufferStatus(record, slot, &status) == 0 && (status & DSBSTATUS_PLAYING)) return 1;
  }
  return 0;
}

// 255 gives 0, 128 gives 1000 * log10(0.502), cut to -299 (about -3 dB), and 1 gives -2406. Zero
// and below return early because the logarithm has no finite value there; values above 255 count
// as 255.
long SoundVolumeToHundredthsDb(int volume) {
  if (volume <= 0) return DSBVOLUME_MIN;
  const double db = 1000.0 * std::log10(std::min(volume, 255) / 255.0);
  return std::max(static_cast<long>(db), static_cast<long>(DSBVOLUME_MIN));
}

int SetHandleVolume(int volume, int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  const LONG v = static_cast<LONG>(SoundVolumeToHundredthsDb(volume));
  ForEachBuffer(record, [v](SoundRecord* r, int slot) { SetSoundBufferVolume(r, slot, v); });
  return 0;
}

int ApplySoundFrequency(int frequency, int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  // -1 brings back the rate the buffer was created with.
  const DWORD f = frequency == -1 ? DSBFREQUENCY_ORIGINAL : static_cast<DWORD>(frequency);
  ForEachBuffer(record, [f](SoundRecord* r, int slot) { SetSoundBufferFrequency(r, slot, f); });
  return 0;
}

// Reports the rate of the decoded PCM, which ApplySoundFrequency does not change.
int QuerySoundFrequency(int handle) {
  const SoundRecord* record = FindSound(handle);
  return record ? static_cast<int>(record->format.nSamplesPerSec) : -1;
}

int SeekSoundMs(int ms, int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  if (record->stream) return SeekStreamSoundMs(ms, handle);
  // The position goes to the first slot that is not playing; when all are playing the result is
  // -1.
  for (int slot = 0; slot < record->bufferCount; ++slot) {
    DWORD status = 0;
    if (GetSoundBufferStatus(record, slot, &status) != 0) return -1;
    if (status & DSBSTATUS_PLAYING) continue;
    // 500 ms at 44100 Hz with 4-byte frames is 22050 frames, or 88200 bytes. The clamp below turns
    // negative times into 0 and keeps the conversion to DWORD within range.
    const double bytes = static_cast<double>(record->format.nSamplesPerSec) * ms * 0.001 * record->format.nBlockAlign;
    return SetSoundBufferPosition(record, slot, static_cast<DWORD>(std::clamp(bytes, 0.0, double{UINT32_MAX})));
  }
  return -1;
}

int QuerySoundPlayPositionMs(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  if (record->stream) return QueryStreamPlayPositionMs(handle);
  DWORD cursor = 0;
  if (GetSoundBufferPosition(record, record->lastPlayed, &cursor) != 0) cursor = 0;
  // 64-bit arithmetic is needed: a cursor above 4294967 times 1000 would overflow 32 bits. A
  // cursor of 88200 at 176400 bytes a second gives 500 ms.
  const uint64_t bytesPerSecond = uint64_t{record->format.nBlockAlign} * record->format.nSamplesPerSec;
  return static_cast<int>(uint64_t{cursor} * 1000 / bytesPerSecond);
}

int64_t QuerySoundLengthSamples(int handle) {
  const SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  if (record->stream) return record->s.totalSamples;
  // Counts whole frames, not single channel values: 1000 bytes of 16-bit stereo are 250 samples.
  return static_cast<int64_t>(record->pcmSize / record->format.nBlockAlign);
}

int QuerySoundLengthMs(int handle) {
  const SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  // Multiplied before dividing so that part seconds survive: 66150 samples at 44100 Hz give 1500
  // ms.
  return static_cast<int>(QuerySoundLengthSamples(handle) * 1000 / record->format.nSamplesPerSec);
}

int SetSoundLoopPointMs(int ms, int handle) {
  const SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  SetStreamLoopPoint(SoundLoopPointSample(ms, record->format.nSamplesPerSec), handle);
  return 0;
}

// 1500 ms at 44100 Hz is sample 66150, fractions are cut off, and a negative time means the start.
int64_t SoundLoopPointSample(int ms, uint32_t rate) { return int64_t{std::max(ms, 0)} * rate / 1000; }

int SelectSoundLoadType(int type) {
  if (type < 0 || type > 3) return -1;
  // Affects later loads only; a loaded sound keeps the kind stored in its record.
  TheSoundDevice().loadType = type;
  return 0;
}
