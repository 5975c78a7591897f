// Stream sounds' operations: claiming the ring, play, stop, seek,
// position and loop point.
#include "engine/core/api.h"
#include "engine/core/library/log.h"
#include "engine/core/sound/sound_operations.h"
#include "engine/core/sound/sound_stream.h"
#include "engine/core/sound/sound_texts.h"
#include "engine/core/window/message_pump.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPlayTypeLoopBit = 2;  // of the play types (engine/core/api.h)

bool RingPlaying(SoundRecord* owner) {
  DWORD status = 0;
  return GetSoundBufferStatus(owner, 0, &status) == 0 && (status & DSBSTATUS_PLAYING);
}

// Back to the start of the first source.
void ResetToStart(StreamState& s) {
  s.completed = 0;
  s.taken = 0;
  s.played = 0;
  s.loopRestartPending = 0;
  s.repeat = 0;
  s.current = 0;
  s.primed = 0;
  DiscardStreamCarry(s);
}

// PCM bytes of a source without the decoder's allowance past the end of an
// Ogg Vorbis stream.
int64_t SourcePcmBytes(StreamSource& source) {
  SoundDecoder& d = source.decoder;
  if (d.kind == kDecoderOgg) return d.dataSize;
  return GetDecoderPcmSize(&d);
}

// A normal sound becomes a stream sound of one kind-0 source under the same
// handle: 0, or -1 (logged, the handle deleted).
int RebuildAsStream(int handle, SoundRecord* record) {
  uint8_t* image = nullptr;
  size_t imageSize = 0;
  WAVEFORMATEX format = record->format;
  format.cbSize = 0;
  if (BuildWaveImage(&format, sizeof format, record->pcm, static_cast<uint32_t>(record->pcmSize), &image, &imageSize) !=
      0) {
    DeleteSound(handle);
    return WriteLogText(kLogStreamHandleFailed);
  }
  StopSoundPlayback(handle);
  ResetSoundRecord(handle);
  const int added = AddStreamFromMemory(image, imageSize, 0, handle, 0, -1);
  std::free(image);
  if (added != 0) {
    DeleteSound(handle);
    return WriteLogText(kLogStreamHandleFailed);
  }
  return 0;
}

}  // namespace

SoundRecord* ClaimStreamBuffer(int handle, SoundRecord* record, int force) {
  SoundRecord* owner = StreamRingOwner(record);
  if (!owner) return nullptr;
  const int user = owner->s.currentUser;
  if (user != -1 && user != handle) {
    if (!force) return nullptr;
    StopStreamSound(user);
    YieldStreamRing(user);
  }
  owner->s.currentUser = handle;
  return owner;
}

int PlayStreamSound(int handle, int playType, int fromTop) {
  SoundRecord* record = FindSound(handle);
  if (!record || !record->stream) return -1;
  SoundRecord* owner = ClaimStreamBuffer(handle, record, 1);
  if (!owner) return -1;
  if (!fromTop && RingPlaying(owner)) return 0;
  StopStreamSound(handle);
  StreamState& s = record->s;
  if (((playType ^ record->streamPlayType) & kPlayTypeLoopBit) && s.completed) ResetToStart(s);
  if (fromTop) {
    s.completed = 0;
    if (s.played != 0) ResetToStart(s);
  }
  record->streamPlayType = playType;
  StartStreamSound(handle);
  if (PlaySoundBufferSlot(owner, 0, 1) != 0) return -1;
  if (playType == kPlayOnceWaiting)
    while (ProcessMessage() == 0 && IsSoundPlaying(handle) == 1) Sleep(1);
  return 0;
}

int StopStreamSound(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record || !record->stream) return -1;
  UpdateStreamPlayedBytes(handle, record);
  SoundRecord* owner = ClaimStreamBuffer(handle, record, 0);
  if (!owner) return 0;
  if (owner != record) owner->s.currentUser = -1;
  if (RingPlaying(owner)) StopSoundBufferSlot(owner, 0);
  return 0;
}

int IsStreamPlaying(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record || !record->stream) return -1;
  SoundRecord* owner = StreamRingOwner(record);
  if (!owner || owner->s.currentUser != handle) return 0;
  return RingPlaying(owner) ? 1 : 0;
}

int SeekStreamSoundMs(int ms, int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record || !record->stream) return -1;
  // The ring plays what was written from the old position: a move now
  // would leave it looping stale data, so a playing sound refuses it.
  if (IsStreamPlaying(handle) == 1) return -1;
  StreamState& s = record->s;
  const WAVEFORMATEX& f = record->format;
  const int64_t at = std::max(ms, 0);
  int64_t remaining = at;
  int found = -1;
  for (int i = 0; i < s.sourceCount && found < 0; ++i) {
    const int64_t length = SourcePcmBytes(s.sources[i]) * 1000 / (int64_t{f.nBlockAlign} * f.nSamplesPerSec);
    if (length > remaining)
      found = i;
    else
      remaining -= length;
  }
  if (found < 0) return -1;
  s.repeat = 0;
  s.loopRestartPending = 0;
  s.current = found;
  s.played = int64_t{f.nAvgBytesPerSec} * at / 1000;
  s.taken = int64_t{f.nSamplesPerSec} * remaining / 1000 * f.nBlockAlign;
  s.primed = 0;
  DiscardStreamCarry(s);
  return 0;
}

int QueryStreamPlayPositionMs(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record || !record->stream) return -1;
  UpdateStreamPlayedBytes(handle, record);
  const int64_t length = record->s.totalSamples * 1000 / record->format.nSamplesPerSec;
  return static_cast<int>(std::min(length, record->s.played * 1000 / record->format.nAvgBytesPerSec));
}

int SetStreamLoopPoint(int64_t sample, int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record || sample < 0 || sample >= QuerySoundLengthSamples(handle)) return -1;
  if (!record->stream && RebuildAsStream(handle, record) != 0) return -1;
  StreamState& s = record->s;
  if (s.sourceCount >= 2) return WriteLogText(kLogLoopPointManySources);
  StreamSource& source = s.sources[0];
  source.loopStart = sample;
  source.repeatCount = -1;
  source.decoder.lookAheadTarget = sample * record->format.nBlockAlign;
  // A sound that ended while it was primed starts again with its loop.
  if (s.completed && IsStreamPlaying(handle) != 1) ResetToStart(s);
  return 0;
}
