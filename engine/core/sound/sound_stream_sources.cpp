// Stream sounds' sources: adding them, sharing a ring, and letting them go.
#include "engine/core/library/log.h"
#include "engine/core/sound/sound_stream.h"
#include "engine/core/sound/sound_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSourceDecodedWhole = 0;

// Closes in the reverse of the order OpenSource builds: the decoder reads through the stream, and
// the stream reads the image, so the image is freed last. The checks let it clean up a source that
// was only partly opened.
void CloseSource(StreamSource& source) {
  if (source.decoder.open) CloseSoundDecoder(&source.decoder);
  if (source.stream) CloseMemoryStream(source.stream);
  std::free(source.image);
  source = StreamSource{};
}

// Kind 0: the file decoded whole, kept as a WAVE image of its PCM.
int DecodeIntoWaveImage(const uint8_t* file, size_t fileSize, StreamSource& source) {
  MemoryStream* stream = OpenMemoryStream(file, fileSize);
  if (!stream) return -1;
  SoundDecoder decoder;
  uint8_t* pcm = nullptr;
  size_t pcmSize = 0;
  WAVEFORMATEX format{};
  int result = -1;
  if (OpenSoundDecoder(*GetMemoryStreamOps(), stream, &decoder) == 0) {
    // The size limit also keeps the cast to 32 bits below from cutting the length short; longer
    // PCM leaves result at -1.
    if (DecodeWholeSound(&decoder, &pcm, &pcmSize, &format) == 0 && pcmSize <= DSBSIZE_MAX) {
      format.cbSize = 0;
      result =
          BuildWaveImage(&format, sizeof format, pcm, static_cast<uint32_t>(pcmSize), &source.image, &source.imageSize);
    }
    std::free(pcm);
    CloseSoundDecoder(&decoder);
  }
  CloseMemoryStream(stream);
  return result;
}

// Reads the source's input into its image and opens its decoder over it:
// 0, or -1 (logged, nothing kept).
int OpenSource(const StreamOps& ops, void* context, StreamSource& source) {
  uint8_t* file = nullptr;
  size_t fileSize = 0;
  if (ReadWholeStream(ops, context, &file, &fileSize) != 0) return WriteLogText(kLogStreamReadFailed);
  if (source.kind == kSourceDecodedWhole) {
    const int decoded = DecodeIntoWaveImage(file, fileSize, source);
    std::free(file);
    if (decoded != 0) return WriteLogText(kLogStreamConvertFailed);
  } else {
    // The source takes over the buffer here and CloseSource frees it. The stream keeps reading
    // from it, so it must live as long as the decoder.
    source.image = file;
    source.imageSize = fileSize;
  }
  source.stream = OpenMemoryStream(source.image, source.imageSize);
  if (!source.stream || OpenSoundDecoder(*GetMemoryStreamOps(), source.stream, &source.decoder) != 0) {
    CloseSource(source);
    return WriteLogText(kLogStreamOpenFailed);
  }
  return 0;
}

// Compares every byte of the header, cbSize included, which is why AddSreamSound zeroes cbSize
// before it stores or compares a format.
bool SameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// True whichever sound the ring is playing for, so a sound sharing a ring takes no further source
// while another sound is heard through it.
bool RingPlays(SoundRecord* record) {
  SoundRecord* owner = StreamRingOwner(record);
  DWORD status = 0;
  return owner && GetSoundBufferStatus(owner, 0, &status) == 0 && (status & DSBSTATUS_PLAYING);
}

// The first source gives the sound its format and its ring: another
// sound's of the same format, or its own.
void SetUpRing(int handle, SoundRecord* record, int shareHandle) {
  StreamState& s = record->s;
  SoundRecord* other = shareHandle != handle ? FindSound(shareHandle) : nullptr;
  // Only a sound with a ring of its own can lend it, so sharing is one step deep and
  // StreamRingOwner never has to follow a chain.
  if (other && other->stream && other->s.shareHandle == -1 && SameFormat(other->format, record->format)) {
    record->stream = kSoundKindStream;
    record->bufferCount = 1;
    AddToHandleList(&TheSoundDevice().streamHead, &s.node, handle, record);
    s.shareHandle = shareHandle;
    s.ringSize = other->s.ringSize;
    // Balanced by the decrement in ReleaseStreamSound; while it is above zero the owner cannot go.
    ++other->s.shareCount;
  } else {
    CreateSoundBuffers(record->format, 0, kSoundKindStream, 1, handle);
    s.shareHandle = -1;
    s.ringSize = StreamRingBytes(record->format);
  }
  s.shareCount = 0;
  s.currentUser = -1;
  s.dataHolder = -1;
  s.pendingDelete = 0;
  // Makes the next RefillStreamSound of a primed ring do the first fill, from offset 0.
  s.write = kStreamRingUnfilled;
  s.limit = -1;
}

}  // namespace

// At 44100 Hz, 16-bit stereo, 176400 bytes a second give a ring of 1058400 bytes. The product is
// taken in 64 bits so that the limit is applied before the cast to DWORD.
DWORD StreamRingBytes(const WAVEFORMATEX& format) {
  // A ring past what a buffer may hold is asked for as one byte too many,
  // so its creation fails instead of wrapping to a small size.
  return static_cast<DWORD>(std::min<uint64_t>(6 * uint64_t{format.nAvgBytesPerSec}, uint64_t{DSBSIZE_MAX} + 1));
}

int AddSreamSound(const StreamOps& ops, void* context, int repeatCount, int handle, int kind, int shareHandle) {
  SoundRecord* record = FindSound(handle);
  if (!record) return -1;
  StreamState& s = record->s;
  if (s.sourceCount > 0) {
    if (!record->stream) return WriteLogText(kLogNotAStreamSound);
    if (RingPlays(record)) return WriteLogText(kLogStreamAlreadyPlaying);
    if (s.sourceCount >= kStreamSourcesPerSound) return WriteLogText(kLogStreamSourcesFull);
  }
  // The slot just past the counted sources is filled in place, and sourceCount rises only once
  // everything has succeeded, so a refused source leaves the sound's sequence as it was.
  StreamSource& source = s.sources[s.sourceCount];
  source = StreamSource{};
  source.kind = kind;
  ops.seek(context, 0, 0);
  if (OpenSource(ops, context, source) != 0) return -1;
  WAVEFORMATEX format = GetDecoderFormat(source.decoder);
  format.cbSize = 0;
  if (s.sourceCount == 0) {
    // Must come before SetUpRing, which compares this format with the other sound's and sizes the
    // ring from it.
    record->format = format;
    SetUpRing(handle, record, shareHandle);
  } else if (!SameFormat(format, record->format)) {
    CloseSource(source);
    return WriteLogText(kLogStreamFormatDiffers);
  }
  source.repeatCount = repeatCount;
  ++s.sourceCount;
  // A ring primed (and perhaps drained) without this source is stale: the
  // next play starts the longer sequence from its start.
  s.primed = s.completed = s.draining = s.loopRestartPending = 0;
  s.current = s.repeat = 0;
  s.taken = s.played = 0;
  // Kept bytes come from the sequence before this source was added, and the next first fill would
  // write them ahead of the new start.
  DiscardStreamCarry(s);
  s.totalSamples = 0;
  // Each source counts once, whatever its repeatCount: two sources of 44100 samples give 88200
  // even when both play twice. QueryStreamPlayPositionMs caps the position at this length.
  for (int i = 0; i < s.sourceCount; ++i)
    s.totalSamples += GetDecoderPcmSize(&s.sources[i].decoder) / record->format.nBlockAlign;
  return 0;
}

int AddStreamFromMemory(const void* image, size_t size, int repeatCount, int handle, int kind, int shareHandle) {
  MemoryStream* stream = OpenMemoryStream(image, size);
  if (!stream) return WriteLogText(kLogStreamImageHandleFailed);
  // The stream is needed only during this call, because OpenSource reads the file into a buffer of
  // its own.
  const int added = AddSreamSound(*GetMemoryStreamOps(), stream, repeatCount, handle, kind, shareHandle);
  CloseMemoryStream(stream);
  if (added != 0) return WriteLogText(kLogStreamImageSetupFailed);
  return 0;
}

SoundRecord* StreamRingOwner(SoundRecord* record) {
  if (!record || !record->stream) return nullptr;
  SoundRecord* owner = record->s.shareHandle == -1 ? record : FindSound(record->s.shareHandle);
  // A sharer whose owner has lost its buffer gets null here, and so ClaimStreamBuffer fails for
  // it.
  return owner && owner->buffers[0].inUse ? owner : nullptr;
}

// Lets go of a borrowed ring first, then checks whether its own is lent out. If A's ring is shared
// by B and C, deleting A only marks it; deleting B lowers the count to 1, and deleting C brings it
// to 0 and deletes A too.
int ReleaseStreamSound(int handle, SoundRecord* record) {
  StreamState& s = record->s;
  int ownerToDelete = -1;
  if (s.shareHandle != -1) {
    if (SoundRecord* owner = FindSound(s.shareHandle)) {
      --owner->s.shareCount;
      if (owner->s.currentUser == handle) owner->s.currentUser = -1;
      // Otherwise the ring would still name a deleted handle as the source of its data.
      if (owner->s.dataHolder == handle) owner->s.dataHolder = -1;
      if (owner->s.pendingDelete && owner->s.shareCount <= 0) ownerToDelete = s.shareHandle;
    }
    s.shareHandle = -1;
  }
  if (s.shareCount > 0) {
    s.pendingDelete = 1;
    return 1;
  }
  RemoveFromHandleList(&s.node);
  DiscardStreamCarry(s);
  for (int i = 0; i < s.sourceCount; ++i) CloseSource(s.sources[i]);
  s.sourceCount = 0;
  ReleaseSoundBufferSlot(record, 0);
  // Left until this sound's own node, sources and buffer slot are released.
  if (ownerToDelete != -1) DeleteSound(ownerToDelete);
  return 0;
}
