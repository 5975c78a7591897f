// Stream sounds' ring: priming, the refills the message pump runs, the
// sources' sequence and the count of bytes played.
#include "engine/core/api.h"
#include "engine/core/sound/sound_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t kQueuedTarget = 384;  // three seconds, in 1/128 s

int64_t Distance(int64_t from, int64_t to, int64_t ring) { return ((to - from) % ring + ring) % ring; }

int64_t Aligned(int64_t bytes, int blockAlign) { return bytes / blockAlign * blockAlign; }

uint8_t SilenceByte(const WAVEFORMATEX& f) { return f.wBitsPerSample == 8 ? 0x80 : 0; }

// One refill's writing: the sound, where in the ring it started, the cursor
// read at its start, the bytes written so far and the sources ended in a
// row without a byte from any of them.
struct Fill {
  SoundRecord* record;
  int64_t start;
  int64_t cursor;
  int64_t written;
  int emptyEnds;
  const uint8_t* carry;  // the kept bytes a first fill writes before all else
  int64_t carryLeft;
};

int64_t WritePoint(const Fill& fill) { return (fill.start + fill.written) % fill.record->s.ringSize; }

// The ends that make one pass over the sequence: every play of every
// source, a source repeated forever counted once.
int PassLength(const StreamState& s) {
  int ends = 0;
  for (int i = 0; i < s.sourceCount; ++i) ends += s.sources[i].repeatCount < 0 ? 1 : s.sources[i].repeatCount + 1;
  return ends;
}

// The data has ended: silence follows until the cursor passes this point.
// The sequence stands at its start again for the next play.
void BeginDraining(Fill& fill) {
  StreamState& s = fill.record->s;
  s.completed = 1;
  s.draining = 1;
  s.endPosition = WritePoint(fill);
  s.cursorAtEnd = fill.cursor;
  s.current = 0;
  s.repeat = 0;
  s.taken = 0;
}

// Past the queue's room the oldest restart goes: the position is then
// counted from a later one.
void QueueRestart(StreamState& s, int64_t position) {
  if (s.loopRestartPending == kStreamRestartsQueued) {
    std::copy(s.loopRestartPosition + 1, s.loopRestartPosition + kStreamRestartsQueued, s.loopRestartPosition);
    --s.loopRestartPending;
  }
  s.loopRestartPosition[s.loopRestartPending++] = position;
}

// The current source has ended: its next repeat from the loop start, the
// next source, or the sequence's end (wrapping at play type 3, else
// draining).
void AdvanceStreamSource(Fill& fill) {
  SoundRecord* record = fill.record;
  StreamState& s = record->s;
  ++s.repeat;
  const int repeatCount = s.sources[s.current].repeatCount;
  if (repeatCount != -1 && s.repeat > repeatCount) {
    s.repeat = 0;
    if (++s.current >= s.sourceCount) {
      s.completed = 1;
      s.current = 0;
      if (record->streamPlayType != kPlayLooping) {
        BeginDraining(fill);
        return;
      }
      QueueRestart(s, WritePoint(fill));
    }
  }
  StreamSource& next = s.sources[s.current];
  s.taken = s.repeat > 0 ? next.loopStart * record->format.nBlockAlign : 0;
  SeekSoundDecoder(&next.decoder, s.taken / record->format.nBlockAlign);
}

void FillRegion(Fill& fill, uint8_t* to, int64_t bytes) {
  StreamState& s = fill.record->s;
  if (fill.carryLeft > 0) {
    const int64_t n = std::min(bytes, fill.carryLeft);
    std::memcpy(to, fill.carry, static_cast<size_t>(n));
    fill.carry += n;
    fill.carryLeft -= n;
    fill.written += n;
    to += n;
    bytes -= n;
  }
  while (bytes > 0) {
    if (s.draining) {
      std::memset(to, SilenceByte(fill.record->format), static_cast<size_t>(bytes));
      fill.written += bytes;
      return;
    }
    const int got = ReadDecodedPcm(&s.sources[s.current].decoder, to, static_cast<size_t>(bytes));
    if (got > 0) {
      to += got;
      bytes -= got;
      s.taken += got;
      fill.written += got;
      fill.emptyEnds = 0;
      continue;
    }
    // A whole pass over the sources gave nothing (empty sources, a loop
    // start past the data): the sound ends here instead of going round
    // for ever.
    if (++fill.emptyEnds > PassLength(s))
      BeginDraining(fill);
    else
      AdvanceStreamSource(fill);
  }
}

// Writes bytes at the ring offset: PCM from the sources, silence once the
// data has ended. 0, or -1 when the ring cannot be locked.
int WriteRing(SoundRecord* owner, Fill& fill, int64_t bytes) {
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0, secondBytes = 0;
  if (LockSoundBufferSlot(owner, 0, static_cast<DWORD>(fill.start), static_cast<DWORD>(bytes), &first, &firstBytes,
                          &second, &secondBytes) != 0)
    return -1;
  FillRegion(fill, static_cast<uint8_t*>(first), firstBytes);
  if (second) FillRegion(fill, static_cast<uint8_t*>(second), secondBytes);
  UnlockSoundBufferSlot(owner, 0, first, firstBytes, second, secondBytes);
  return 0;
}

void CountPlayedBytes(SoundRecord* record, int64_t cursor) {
  StreamState& s = record->s;
  if (cursor == s.lastCursor) return;
  const int64_t moved = Distance(s.lastCursor, cursor, s.ringSize);
  int passed = 0;
  while (passed < s.loopRestartPending && Distance(s.lastCursor, s.loopRestartPosition[passed], s.ringSize) <= moved)
    ++passed;
  if (passed > 0) {
    s.played = Distance(s.loopRestartPosition[passed - 1], cursor, s.ringSize);
    std::copy(s.loopRestartPosition + passed, s.loopRestartPosition + s.loopRestartPending, s.loopRestartPosition);
    s.loopRestartPending -= passed;
  } else {
    s.played += moved;
  }
  s.lastCursor = cursor;
}

bool HoldsRing(int handle, SoundRecord* owner) { return owner->s.dataHolder == handle; }

}  // namespace

void UpdateStreamPlayedBytes(int handle, SoundRecord* record) {
  SoundRecord* owner = StreamRingOwner(record);
  DWORD cursor = 0;
  if (!owner || !HoldsRing(handle, owner) || GetSoundBufferPosition(owner, 0, &cursor) != 0) return;
  CountPlayedBytes(record, cursor);
}

int StartStreamSound(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record || !record->stream) return -1;
  SoundRecord* owner = ClaimStreamBuffer(handle, record, 0);
  DWORD status = 0;
  if (!owner || GetSoundBufferStatus(owner, 0, &status) != 0 || (status & DSBSTATUS_PLAYING)) return 0;
  StreamState& s = record->s;
  // A ring that another sound has written since must be filled again.
  if (s.primed && HoldsRing(handle, owner)) return 0;
  if (owner->s.dataHolder != -1 && owner->s.dataHolder != handle) YieldStreamRing(owner->s.dataHolder);
  SetSoundBufferPosition(owner, 0, 0);
  s.write = kStreamRingUnfilled;
  s.limit = -1;
  if (!s.carry) s.draining = 0;  // a kept drain goes on after the kept bytes
  s.lastCursor = 0;
  // From the very start of the sequence nothing has been heard yet: a sound
  // that ended stands there again and counts anew.
  if (s.current == 0 && s.repeat == 0 && s.taken == 0 && !s.carry) s.played = 0;
  SeekSoundDecoder(&s.sources[s.current].decoder, s.taken / record->format.nBlockAlign);
  s.primed = 1;
  owner->s.dataHolder = handle;
  RefillStreamSound(handle);
  return 0;
}

int RefillStreamSound(int handle) {
  SoundRecord* record = FindSound(handle);
  if (!record || !record->stream) return -1;
  SoundRecord* owner = ClaimStreamBuffer(handle, record, 0);
  if (!owner) return -1;
  StreamState& s = record->s;
  if (!s.primed || !HoldsRing(handle, owner)) return 0;
  DWORD cursor = 0, status = 0;
  if (GetSoundBufferPosition(owner, 0, &cursor) != 0 || GetSoundBufferStatus(owner, 0, &status) != 0) return -1;
  CountPlayedBytes(record, cursor);
  const int blockAlign = record->format.nBlockAlign;
  const int64_t second = record->format.nAvgBytesPerSec;
  const int64_t ring = s.ringSize;
  if (s.draining && Distance(s.cursorAtEnd, cursor, ring) > Distance(s.cursorAtEnd, s.endPosition, ring)) {
    StopSoundBufferSlot(owner, 0);
    s.draining = 0;
    s.primed = 0;  // the next play starts the sequence again
    return 0;
  }
  const bool first = s.write == kStreamRingUnfilled;
  int64_t bytes = 0;
  const bool playing = status & DSBSTATUS_PLAYING;
  if (first) {
    if (playing) return -1;
    // Four seconds, or all that was kept when it is more.
    bytes = std::max(Aligned(4 * second, blockAlign), s.carryBytes);
  } else if (!s.draining && !playing) {
    return 0;
  } else {
    // Only while the cursor is within the last four seconds written; then
    // up to three seconds queued, an eighth of a second more beyond that.
    if (Distance(s.limit, cursor, ring) > Distance(s.limit, s.write, ring)) return -1;
    const int64_t queued = Distance(cursor, s.write, ring) * 128 / second;
    bytes = queued >= kQueuedTarget ? Aligned(second / 8, blockAlign)
                                    : Aligned((kQueuedTarget - queued) * second / 128, blockAlign);
  }
  if (bytes <= 0) return 0;
  Fill fill{record, first ? 0 : s.write, static_cast<int64_t>(cursor), 0, 0, s.carry, first ? s.carryBytes : 0};
  const int written = WriteRing(owner, fill, bytes);
  if (first) DiscardStreamCarry(s);
  if (written != 0) return -1;
  s.write = ((first ? 0 : s.write) + bytes) % ring;
  s.limit = Distance(4 * second, s.write, ring);
  return 0;
}

void YieldStreamRing(int handle) {
  SoundRecord* record = FindSound(handle);
  SoundRecord* owner = StreamRingOwner(record);
  DWORD cursor = 0;
  if (!owner || !HoldsRing(handle, owner) || GetSoundBufferPosition(owner, 0, &cursor) != 0) return;
  StreamState& s = record->s;
  owner->s.dataHolder = -1;
  if (!s.primed) return;
  s.primed = 0;
  DiscardStreamCarry(s);
  const int64_t ring = s.ringSize;
  if (s.draining && Distance(s.cursorAtEnd, cursor, ring) > Distance(s.cursorAtEnd, s.endPosition, ring)) {
    s.draining = 0;  // all of it was heard: it stands at its start again
    return;
  }
  // The bytes between the cursor and the write point: at most a little
  // over four seconds; more means the cursor ran past the write point into
  // stale bytes, and nothing of the sound waits there.
  const int64_t ahead = s.write == kStreamRingUnfilled ? 0 : Distance(cursor, s.write, ring);
  const int64_t queued = ahead <= 5 * int64_t{record->format.nAvgBytesPerSec} ? ahead : 0;
  int kept = 0;
  for (int i = 0; i < s.loopRestartPending; ++i) {
    const int64_t at = Distance(cursor, s.loopRestartPosition[i], ring);
    if (at < queued) s.loopRestartPosition[kept++] = at;
  }
  s.loopRestartPending = kept;
  if (s.draining) {
    s.endPosition = Distance(cursor, s.endPosition, ring);
    s.cursorAtEnd = 0;
  }
  if (queued == 0) return;
  s.carry = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(queued)));
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0, secondBytes = 0;
  if (!s.carry || LockSoundBufferSlot(owner, 0, cursor, static_cast<DWORD>(queued), &first, &firstBytes, &second,
                                      &secondBytes) != 0) {
    DiscardStreamCarry(s);
    return;
  }
  std::memcpy(s.carry, first, firstBytes);
  if (second) std::memcpy(s.carry + firstBytes, second, secondBytes);
  UnlockSoundBufferSlot(owner, 0, first, firstBytes, second, secondBytes);
  s.carryBytes = firstBytes + (second ? secondBytes : 0);
}

void DiscardStreamCarry(StreamState& s) {
  std::free(s.carry);
  s.carry = nullptr;
  s.carryBytes = 0;
}

int StepStreamSounds() {
  SoundDevice& device = TheSoundDevice();
  if (!device.device) return -1;
  for (HandleListNode* node = device.streamHead.next; node && node != &device.streamTail; node = node->next)
    RefillStreamSound(node->handle);
  return 0;
}
