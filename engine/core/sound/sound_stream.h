// Stream sounds: long sounds kept encoded in memory, up to three sources
// played one after another, decoded into a six-second ring buffer that the
// message pump tops up (StepStreamSounds) while it plays. A sound may play
// through another stream sound's ring; one sound at a time uses a ring.
#pragma once

#include "engine/core/files/streams.h"
#include "engine/core/sound/sound_device.h"

#include <cstddef>
#include <cstdint>

// The ring of a format: six seconds of its bytes.
DWORD StreamRingBytes(const WAVEFORMATEX& format);

// Adds a source to the handle's sound from a stream (read whole, the caller
// keeps the stream): kind 2 keeps the file's bytes and decodes them while
// playing, kind 0 decodes them whole and streams the PCM. repeatCount: the
// source plays repeatCount + 1 times, -1 forever. The first source makes
// the sound a stream sound, playing through shareHandle's ring when that
// names a stream sound with a ring of its own and the same format, else
// through a ring of its own. Refused, with a log line (-1): a handle that
// is no stream sound, whose ring plays, that holds three sources already, a
// file no decoder takes, a source of another format than the first.
int AddSreamSound(const StreamOps& ops, void* context, int repeatCount, int handle, int kind, int shareHandle);
// AddSreamSound over a file image that stays the caller's.
int AddStreamFromMemory(const void* image, size_t size, int repeatCount, int handle, int kind, int shareHandle);

// The sound whose ring the record plays through (itself, or the sound it
// shares), or null.
SoundRecord* StreamRingOwner(SoundRecord* record);
// Makes the handle the user of its ring: the ring's owner, or null when the
// ring is gone or another sound uses it and force is 0 (with force 1 that
// sound is stopped first and yields the ring).
SoundRecord* ClaimStreamBuffer(int handle, SoundRecord* record, int force);

// Primes the sound: the ring from its start holds the first four seconds
// from where the sound stands. Nothing for a sound that plays, is primed
// already or cannot claim its ring. 0, or -1 for no stream sound.
int StartStreamSound(int handle);
// Play types as for every sound (0 waits for the end, pumping; 3 loops the
// whole sequence; others play it once and drain). fromTop 0 leaves a
// playing sound alone and resumes a stopped one; fromTop 1 restarts a sound
// that has played from its first source.
int PlayStreamSound(int handle, int playType, int fromTop);
// Stops the ring when this sound is its user; 0, or -1 for a bad handle.
int StopStreamSound(int handle);
// 1 while this sound's ring plays for it, else 0; -1 for a bad handle.
int IsStreamPlaying(int handle);
// Moves to ms (negative as 0) across the sources: takes effect at the next
// play. -1 past the last source or while the sound plays.
int SeekStreamSoundMs(int ms, int handle);
// The played time in ms, at most the length.
int QueryStreamPlayPositionMs(int handle);
// From the next repeat on, the sound's only source plays from the sample
// forever. A normal sound is first rebuilt as a stream sound under the
// same handle. -1 for a sample not below the length, a sound of two or
// more sources (logged) or a rebuild that failed (logged; the handle is
// then deleted).
int SetStreamLoopPoint(int64_t sample, int handle);

// Tops up the ring of a sound that plays (three seconds queued, an eighth
// of a second more once they are), makes the first fill of a primed ring,
// and after the last source writes silence until the play cursor has passed
// the end, then stops the ring. -1 when the cursor has left the last four
// seconds written (nothing is written then), for a bad handle or one that
// cannot claim its ring.
int RefillStreamSound(int handle);
// Brings the count of bytes played up to the ring's cursor, when the ring
// holds this sound's data.
void UpdateStreamPlayedBytes(int handle, SoundRecord* record);
// The sound's data leaves the ring (another sound takes it): what it had
// queued and not yet heard is kept, and it is primed again at its next
// play from exactly where it was heard.
void YieldStreamRing(int handle);
// Forgets what a sound kept of its ring (its position changed).
void DiscardStreamCarry(StreamState& s);
// Refills every stream sound; 0, or -1 without a device.
int StepStreamSounds();

// The stream part of deleting a sound: 1 when other sounds still play
// through its ring (it is marked and goes when the last of them does), else
// 0 once its sources are closed and its ring released. A sound sharing a
// ring lets the owner go when it was waiting for that.
int ReleaseStreamSound(int handle, SoundRecord* record);
